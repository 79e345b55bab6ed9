// The real executable's message boxes under a Wayland compositor of the test's own (weston, shown
// in a window of an X server of the test's own) with no X display to fall back on: a start without
// its data and the notice of restored settings show their box, drawn as the program draws it, in a
// window with the game's app id and title; its button, clicked where it is drawn, answers it.
// Shown by the box program or, where that is missing, by the game itself.

#include "framework/util/ini.h"
#include "platform/files.h"
#include "platform/message_box/drawn_message_box.h"
#include "platform/system.h"
#include "tests/support/child_process.h"
#include "tests/support/nested_weston.h"
#include "tests/support/private_desktop.h"
#include "tests/support/processes.h"
#include "tests/support/temp_dir.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using platform::detail::TBoxLayout;
using platform::detail::TBoxPicture;
using testing_support::NestedWeston;
using testing_support::Process;
using testing_support::TempDir;
using testing_support::Within;

constexpr int OUTPUT_W = 1024, OUTPUT_H = 768;
constexpr const char* TITLE = "Pelorin Demo v1.0";
constexpr const char* BOX_PROGRAM = "pelorin-message-box";
// A bound on each wait for a process or a picture; none of them is needed to pass.
constexpr double SECONDS = 60;

// How far a shown pixel may be from the drawn one in each channel, and how many pixels may differ
// more where the compositor's pointer may stand over the box.
constexpr int TOLERANCE = 2;
constexpr int POINTER_PIXELS = 40 * 40;

bool Near(uint32_t a, uint32_t b) {
    for (int shift : {0, 8, 16}) {
        const int d = static_cast<int>((a >> shift) & 255) - static_cast<int>((b >> shift) & 255);
        if (d > TOLERANCE || d < -TOLERANCE)
            return false;
    }
    return true;
}

// The pixels of the picture that the output does not show at (x, y), counted up to one past most.
int Differences(const NestedWeston::Output& shown, const TBoxPicture& p, int x, int y, int most) {
    int off = 0;
    for (int row = 0; row < p.layout.height && off <= most; ++row)
        for (int col = 0; col < p.layout.width && off <= most; ++col)
            off += !Near(shown.At(x + col, y + row),
                         p.rgb[static_cast<size_t>(row * p.layout.width + col)]);
    return off;
}

struct Place {
    bool found = false;
    int x = 0, y = 0;
};

// Where the output shows the picture whole but for the pointer (inside whatever frame the
// compositor or SDL draws around it).
Place Find(const NestedWeston::Output& shown, const TBoxPicture& p) {
    const TBoxLayout& l = p.layout;
    // Pixels the picture has that a place must show before it is compared whole: two corners, the
    // button's middle and the first pixel of ink.
    std::vector<std::pair<int, int>> marks = {
        {0, 0},
        {l.width - 1, l.height - 1},
        {l.buttonX + l.buttonW / 2, l.buttonY + l.buttonH / 2}};
    const auto ink = std::find_if(p.rgb.begin(), p.rgb.end(),
                                  [&](uint32_t pixel) { return pixel != p.rgb.front(); });
    if (ink != p.rgb.end()) {
        const auto at = static_cast<int>(ink - p.rgb.begin());
        marks.emplace_back(at % l.width, at / l.width);
    }
    for (int y = 0; y + l.height <= shown.h; ++y)
        for (int x = 0; x + l.width <= shown.w; ++x) {
            int missing = 0;
            for (const auto& [mx, my] : marks)
                missing +=
                    !Near(shown.At(x + mx, y + my), p.rgb[static_cast<size_t>(my * l.width + mx)]);
            // The pointer may cover one of them.
            if (missing <= 1 && Differences(shown, p, x, y, POINTER_PIXELS) <= POINTER_PIXELS)
                return {true, x, y};
        }
    return {};
}

// The error log's message: its third line, after the date and the time.
std::string LoggedMessage(const std::string& log) {
    size_t at = 0;
    for (int line = 0; line < 2 && at != std::string::npos; ++line)
        at = log.find("\r\n", at) + 2;
    const size_t end = at < log.size() ? log.find("\r\n", at) : std::string::npos;
    return end == std::string::npos ? "" : log.substr(at, end - at);
}

// The game on its own desktop and compositor, with a home of its own, started from a folder of
// its own that holds the program, its data or not, and its box program or not. Nothing of it
// outlives the object.
class BoxOnWayland {
public:
    BoxOnWayland() : weston_(desktop_) {
        folder = home_.Path() + "Pelorin Demo/";
        log = folder + "ErrorLog.txt";
        settings = folder + "pelorin-demo.ini";
    }
    ~BoxOnWayland() {
        std::vector<Process> left = below;
        if (game.pid > 0 && !Ended()) {
            for (const Process& p : testing_support::Descendants(game.pid))
                left.push_back(p);
            kill(game.pid, SIGKILL);
            waitpid(game.pid, &status, 0);
            ended_ = true;
        }
        for (const Process& p : left)
            if (testing_support::Running(p))
                kill(p.pid, SIGKILL);
        if (game.errorOutput >= 0)
            close(game.errorOutput);
    }
    BoxOnWayland(const BoxOnWayland&) = delete;
    BoxOnWayland& operator=(const BoxOnWayland&) = delete;

    std::string Error() const {
        return !desktop_.Error().empty() ? desktop_.Error() : weston_.Error();
    }

    // The run before changed the settings and did not end in order: this one restores them and
    // says so.
    bool AfterAKilledRun() {
        return platform::CreateDir(folder, true) &&
               testing_support::WriteTextFile(settings,
                                              "MUSIC VOLUME=77\r\nPROFILE NAME=Ada\r\n") &&
               testing_support::WriteTextFile(folder + "inichanged.dat", "");
    }

    // Starts the program from a folder of its own, under Wayland alone; its standard error (the
    // Wayland library's trace among it) goes to a file.
    bool Start(bool withData, bool withBoxProgram) {
        const std::string built = platform::AppDir();
        const std::string exe = bin_.Path() + "pelorin-demo";
        if (!platform::CopyFile(built + "pelorin-demo", exe) || chmod(exe.c_str(), 0755) != 0)
            return false;
        std::vector<std::string> linked;
        if (withData)
            linked = {"data", "Data"};
        if (withBoxProgram)
            linked.push_back(BOX_PROGRAM);
        for (const std::string& name : linked)
            if (symlink((built + name).c_str(), (bin_.Path() + name).c_str()) != 0)
                return false;
        std::vector<std::pair<std::string, std::string>> environment = {
            {"HOME", home_.Path()},
            {"XDG_DATA_HOME", home_.Path()},
            {"PELORIN_HEADLESS", ""},
            {"WAYLAND_DEBUG", "1"}};
        for (const auto& v : weston_.ClientEnvironment())
            environment.push_back(v);
        game = testing_support::StartChild("/bin/sh", environment,
                                           {"-c", "exec \"$0\" 2>\"$1\"", exe, errors_});
        return game.pid > 0;
    }

    bool Ended() {
        ended_ = ended_ || waitpid(game.pid, &status, WNOHANG) == game.pid;
        return ended_;
    }
    bool AwaitEnd() {
        return Within(SECONDS, [this] { return Ended(); });
    }
    std::string Errors() const { return testing_support::ReadTextFile(errors_); }

    // Waits until the output shows the picture whole, nothing over it; where. The compositor's
    // pointer is moved off it once it is found.
    Place AwaitBox(const TBoxPicture& p) {
        Place place;
        bool pointerMoved = false;
        const bool shown = Within(SECONDS, [&] {
            if (Ended())
                return true;
            const NestedWeston::Output now = weston_.Shown();
            place = Find(now, p);
            if (!place.found)
                return false;
            if (Differences(now, p, place.x, place.y, 0) == 0)
                return true;
            if (!pointerMoved)
                PointAt(place.x > 40 ? 10 : OUTPUT_W - 10, place.y > 40 ? 10 : OUTPUT_H - 10);
            pointerMoved = true;
            return false;
        });
        place.found = shown && !ended_;
        if (place.found) {
            below = testing_support::Descendants(game.pid);
            const std::string suffix = std::string("/") + BOX_PROGRAM;
            for (const Process& p : below) {
                const std::string program = testing_support::ProgramOf(p.pid);
                if (program.size() >= suffix.size() &&
                    program.compare(program.size() - suffix.size(), suffix.size(), suffix) == 0)
                    shownBy.push_back(p);
            }
        }
        return place;
    }
    bool Shows(const TBoxPicture& p) { return Find(weston_.Shown(), p).found; }

    // Clicks the button where the box at place draws it.
    void ClickTheButton(const TBoxPicture& p, const Place& place) {
        PointAt(place.x + p.layout.buttonX + p.layout.buttonW / 2,
                place.y + p.layout.buttonY + p.layout.buttonH / 2);
        weston_.Click();
    }

    void Key(unsigned long keysym) { weston_.Key(keysym); }

    // Waits until the output shows a surface of the game's window size or larger.
    bool AwaitAWindow() {
        return Within(SECONDS, [&] {
            const NestedWeston::Output shown = weston_.Shown();
            int rows = 0;
            for (int y = 0; y < shown.h; ++y) {
                int across = 0;
                for (int x = 0; x < shown.w; ++x)
                    across += shown.At(x, y) != NestedWeston::BACKGROUND;
                rows += across >= 800;
            }
            return rows >= 600;
        });
    }

    std::string folder, log, settings;
    testing_support::ChildProcess game;
    int status = 0;
    // The processes below the game once the box showed, and of them the box program's (or none).
    // Others may be there: a decoration plugin's toolkit starts helpers of its own (GTK's image
    // loaders on Debian testing).
    std::vector<Process> below, shownBy;

private:
    // weston's X11 back end moves its pointer by the steps of the X server's, held at the output's
    // edges: from the far corner to the origin it is at the origin, whatever came before, and from
    // there it follows the X server's.
    void PointAt(int x, int y) {
        weston_.MovePointer(OUTPUT_W - 1, OUTPUT_H - 1);
        weston_.MovePointer(0, 0);
        weston_.MovePointer(x, y);
    }

    TempDir home_, bin_;
    const std::string errors_ = home_.Path() + "errors.txt";
    testing_support::PrivateDesktop desktop_{OUTPUT_W, OUTPUT_H, false};
    NestedWeston weston_;
    bool ended_ = false;
};

// Every app id that the trace says was asked for is the entry's, and one was; the title likewise.
void ExpectTheGamesIdentity(const std::string& trace) {
    const std::pair<std::string, std::string> requests[] = {{"set_app_id(", PELORIN_APP_ID},
                                                            {"set_title(", TITLE}};
    for (const auto& [request, value] : requests) {
        int seen = 0;
        for (size_t at = trace.find(request); at != std::string::npos;
             at = trace.find(request, at + 1), ++seen)
            EXPECT_EQ(trace.substr(at, trace.find('\n', at) - at), request + "\"" + value + "\")");
        EXPECT_GE(seen, 1) << "no " << request;
    }
}

// A start without its data ends with status 1, the error logged before the box shows: the box,
// whoever shows it, carries the message as the program draws it, and its button ends the game. A
// request to end at a box that the game shows itself ends the game at once, the log kept. Return
// answers the box as its button does.
TEST(WaylandBox, AStartWithoutDataShowsItsErrorInABoxWhoseButtonEndsTheGame) {
    struct Case {
        const char* name;
        bool boxProgram;   // else the game shows the box itself
        int signal;        // 0: the player answers
        unsigned long key; // the key the player answers with; 0: a click on the button
    };
    const Case cases[] = {
        {"box program, clicked", true, 0, 0},
        {"box program, Return", true, 0, XK_Return},
        {"in the game, clicked", false, 0, 0},
        {"in the game, SIGTERM", false, SIGTERM, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoxOnWayland run;
        ASSERT_EQ(run.Error(), "");
        ASSERT_TRUE(run.Start(false, c.boxProgram));
        ASSERT_TRUE(Within(SECONDS, [&] {
            return run.Ended() || !LoggedMessage(testing_support::ReadTextFile(run.log)).empty();
        }));
        ASSERT_FALSE(run.Ended()) << "ended before a box, status " << run.status << "\n"
                                  << run.Errors();
        const std::string message = LoggedMessage(testing_support::ReadTextFile(run.log));
        EXPECT_EQ(
            message.rfind("Cannot find the game's data: looked for the folder \"Data\" in /", 0),
            0u)
            << message;
        const TBoxPicture box = platform::detail::DrawBox(TITLE, platform::NotifyBoxText(message));
        const Place place = run.AwaitBox(box);
        ASSERT_TRUE(place.found) << "no box\n" << run.Errors();
        // Logged before it showed, and still shown.
        EXPECT_EQ(LoggedMessage(testing_support::ReadTextFile(run.log)), message);
        if (c.boxProgram) {
            ASSERT_EQ(run.shownBy.size(), 1u);
            EXPECT_EQ(testing_support::ProgramOf(run.shownBy[0].pid),
                      platform::AppDir() + BOX_PROGRAM);
        } else {
            EXPECT_EQ(run.shownBy.size(), 0u) << "another process shows the box";
        }

        if (c.signal != 0)
            kill(run.game.pid, c.signal);
        else if (c.key != 0)
            run.Key(c.key);
        else
            run.ClickTheButton(box, place);
        ASSERT_TRUE(run.AwaitEnd()) << "did not end\n" << run.Errors();
        if (c.signal != 0) {
            EXPECT_TRUE(WIFSIGNALED(run.status) && WTERMSIG(run.status) == c.signal) << run.status;
        } else {
            EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 1) << run.status;
        }
        EXPECT_TRUE(Within(SECONDS, [&] { return !run.Shows(box); })) << "the box stays";
        for (const Process& p : run.below)
            EXPECT_TRUE(Within(SECONDS, [&] { return !testing_support::Running(p); }))
                << testing_support::ProgramOf(p.pid) << " outlives the game";
        EXPECT_EQ(LoggedMessage(testing_support::ReadTextFile(run.log)), message);
        const std::string errors = run.Errors();
        EXPECT_NE(errors.find(message + "\n"), std::string::npos);
        ExpectTheGamesIdentity(errors);
    }
}

// After a run that changed the settings and did not end in order, the notice of their restore
// shows as a box before the game's window, whoever shows it; after its button the game goes on to
// its title, the settings restored, and ends in order when asked.
TEST(WaylandBox, TheRestoreNoticeShowsInABoxAndTheGameGoesOnAfterItsButton) {
    for (const bool boxProgram : {true, false}) {
        SCOPED_TRACE(boxProgram ? "box program" : "in the game");
        BoxOnWayland run;
        ASSERT_EQ(run.Error(), "");
        ASSERT_TRUE(run.AfterAKilledRun());
        ASSERT_TRUE(run.Start(true, boxProgram));
        const TBoxPicture box =
            platform::detail::DrawBox(TITLE, platform::NotifyBoxText("Default ini file restored!"));
        const Place place = run.AwaitBox(box);
        ASSERT_TRUE(place.found) << "no box\n" << run.Errors();
        EXPECT_EQ(run.shownBy.size(), boxProgram ? 1u : 0u);
        // Restored before the notice.
        EXPECT_EQ(ccReadIniLine(run.settings, "music volume"),
                  ccReadIniLine(platform::AppDir() + "data/Default.ini", "music volume"));

        run.ClickTheButton(box, place);
        EXPECT_TRUE(Within(SECONDS, [&] {
            return run.Ended() || platform::FileType(run.folder + "profiles/player.dat") ==
                                      platform::FILETYPE_FILE;
        }));
        ASSERT_FALSE(run.Ended()) << "ended, status " << run.status << "\n" << run.Errors();
        EXPECT_TRUE(run.AwaitAWindow()) << "no window of the game's";
        EXPECT_FALSE(run.Shows(box)) << "the box stays";
        kill(run.game.pid, SIGTERM);
        ASSERT_TRUE(run.AwaitEnd()) << "did not end\n" << run.Errors();
        EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.status;
        EXPECT_EQ(ccReadIniLine(run.settings, "profile name"), "Ada");
        EXPECT_NE(run.Errors().find("Default ini file restored!\n"), std::string::npos);
    }
}

} // namespace
