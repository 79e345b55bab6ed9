// The real executable under a Wayland compositor of the test's own (weston, shown in a window of
// an X server of the test's own), through SDL's Wayland driver: it asks for the desktop entry's ID
// as its app id, the title is drawn in a window, full screen and in a window again, keys typed
// into the compositor reach it, and Escape at the title ends it in order.

#include "framework/util/ini.h"
#include "platform/files.h"
#include "platform/system.h"
#include "tests/support/child_process.h"
#include "tests/support/nested_weston.h"
#include "tests/support/private_desktop.h"
#include "tests/support/processes.h"
#include "tests/support/temp_dir.h"

#include <SDL.h>
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <poll.h>
#include <set>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using testing_support::ChildProcess;
using testing_support::NestedWeston;
using testing_support::PrivateDesktop;
using testing_support::TempDir;

constexpr int OUTPUT_W = 1024, OUTPUT_H = 768; // the picture's shape: full screen fills it
constexpr int LOGICAL_W = 800, LOGICAL_H = 600;
// Bounds on waits for a process or a picture; none of them is needed to pass.
constexpr double START_SECONDS = 60, SWITCH_SECONDS = 60, END_SECONDS = 60;

// Looks every tenth of a second, up to seconds on the real clock, until done; true once it holds.
// A look reads the whole output back, which takes a while of its own.
bool Await(double seconds, const std::function<bool()>& done) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > limit)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return true;
}

int Channel(uint32_t rgb, int shift) {
    return static_cast<int>((rgb >> shift) & 255);
}

// The part of the output the game's surface covers: the rows and columns that are mostly not the
// compositor's background (its pointer is drawn over either).
struct Area {
    int x = 0, y = 0, w = 0, h = 0;
};

Area Covered(const NestedWeston::Output& shown) {
    std::vector<int> columns(static_cast<size_t>(shown.w)), rows(static_cast<size_t>(shown.h));
    for (int y = 0; y < shown.h; ++y)
        for (int x = 0; x < shown.w; ++x)
            if (shown.At(x, y) != NestedWeston::BACKGROUND) {
                ++columns[static_cast<size_t>(x)];
                ++rows[static_cast<size_t>(y)];
            }
    const auto span = [](const std::vector<int>& counts, int length, int& first, int& size) {
        first = -1;
        int last = -1;
        for (int i = 0; i < static_cast<int>(counts.size()); ++i)
            if (counts[static_cast<size_t>(i)] * 2 > length) {
                first = first < 0 ? i : first;
                last = i;
            }
        size = first < 0 ? 0 : last - first + 1;
    };
    Area a;
    span(columns, shown.h, a.x, a.w);
    span(rows, shown.w, a.y, a.h);
    return a;
}

std::string Describe(const Area& a) {
    return std::to_string(a.w) + "x" + std::to_string(a.h) + " at " + std::to_string(a.x) + "," +
           std::to_string(a.y);
}

// The logical frame as the output shows it in an area: 800 by 600, sampled at the centres of
// logical pixels (scaled as the game scales its frame to full screen).
struct Picture {
    std::vector<uint32_t> rgb; // row by row
};

Picture PictureIn(const NestedWeston::Output& shown, const Area& a) {
    Picture p;
    if (a.w <= 0 || a.h <= 0)
        return p;
    const double scale =
        std::min(static_cast<double>(a.w) / LOGICAL_W, static_cast<double>(a.h) / LOGICAL_H);
    for (int y = 0; y < LOGICAL_H; ++y)
        for (int x = 0; x < LOGICAL_W; ++x)
            p.rgb.push_back(shown.At(a.x + static_cast<int>(std::floor((x + 0.5) * scale)),
                                     a.y + static_cast<int>(std::floor((y + 0.5) * scale))));
    return p;
}

// A picture, not a black frame nor a plain fill: most of it lit and in many colours.
bool IsAPicture(const Picture& p) {
    if (p.rgb.empty())
        return false;
    int lit = 0;
    std::set<uint32_t> colours;
    for (uint32_t pixel : p.rgb) {
        lit += Channel(pixel, 16) + Channel(pixel, 8) + Channel(pixel, 0) > 48;
        colours.insert(pixel);
    }
    return lit * 2 > static_cast<int>(p.rgb.size()) && colours.size() > 100;
}

// The mean difference of a channel between two pictures (0 to 255), over every fourth pixel.
double Difference(const Picture& a, const Picture& b) {
    if (a.rgb.size() != b.rgb.size() || a.rgb.empty())
        return 255;
    double sum = 0;
    int samples = 0;
    for (size_t i = 0; i < a.rgb.size(); i += 4, ++samples)
        for (int shift : {0, 8, 16})
            sum += std::abs(Channel(a.rgb[i], shift) - Channel(b.rgb[i], shift)) / 3.0;
    return sum / samples;
}

// The scaling's filter mixes in at most a third of a neighbour, and the title moves a little
// (its pointer, its lights): the same title stays well under this on average, another picture or
// a cropped or shifted one does not.
constexpr double SAME_PICTURE = 12;

// Everything the game writes to standard error, read as it comes: the Wayland library's trace
// fills a pipe long before the game ends.
class ErrorOutput {
public:
    explicit ErrorOutput(ChildProcess& game) : game_(game) {
        reader_ = std::thread([this] {
            char buffer[4096];
            for (;;) {
                pollfd p{game_.errorOutput, POLLIN, 0};
                const int ready = poll(&p, 1, 100);
                // Once the game has ended, a pause says that all it wrote is in: a process it
                // started may hold the pipe open beyond it.
                if (ready == 0 && finishing_)
                    break;
                if (ready <= 0)
                    continue;
                const ssize_t n = read(game_.errorOutput, buffer, sizeof buffer);
                if (n <= 0)
                    break;
                text_.append(buffer, static_cast<size_t>(n));
            }
        });
    }
    // Once the game has ended.
    std::string All() {
        Finish();
        return text_;
    }
    ~ErrorOutput() {
        Finish();
        close(game_.errorOutput);
        game_.errorOutput = -1;
    }

private:
    void Finish() {
        finishing_ = true;
        if (reader_.joinable())
            reader_.join();
    }

    ChildProcess& game_;
    std::atomic<bool> finishing_{false};
    std::string text_;
    std::thread reader_;
};

// The game on its own desktop and compositor, with a home of its own; nothing of it outlives the
// object, whatever the test did meanwhile.
class GameOnWayland : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(desktop_.Error(), "");
        weston_ = std::make_unique<NestedWeston>(desktop_);
        ASSERT_EQ(weston_->Error(), "");
        folder_ = home_.Path() + "Pelorin Demo/";
    }

    void TearDown() override {
        if (game_.pid > 0 && !ended_) {
            const std::vector<testing_support::Process> started =
                testing_support::Descendants(game_.pid);
            int status = 0;
            testing_support::WaitChild(game_, 0, status); // kills it
            for (const testing_support::Process& p : started)
                if (testing_support::Running(p))
                    kill(p.pid, SIGKILL);
        }
        output_.reset();
        // Nothing of the compositor is left: its processes, its socket, its runtime folder.
        std::vector<testing_support::Process> compositor;
        if (weston_ && weston_->Pid() > 0) {
            compositor = testing_support::Descendants(weston_->Pid());
            compositor.push_back(testing_support::ProcessNow(weston_->Pid()));
        }
        const std::string runtime = weston_ ? weston_->RuntimeDir() : "";
        weston_.reset();
        for (const testing_support::Process& p : compositor)
            EXPECT_FALSE(testing_support::Running(p)) << "left running: " << p.pid;
        if (!runtime.empty()) {
            EXPECT_NE(platform::FileType(runtime), platform::FILETYPE_DIR) << runtime;
        }
    }

    void StartGame(const std::vector<std::pair<std::string, std::string>>& more = {}) {
        std::vector<std::pair<std::string, std::string>> environment = {
            {"HOME", home_.Path()}, {"XDG_DATA_HOME", home_.Path()}, {"PELORIN_HEADLESS", ""}};
        for (const auto& v : weston_->ClientEnvironment())
            environment.push_back(v);
        environment.insert(environment.end(), more.begin(), more.end());
        game_ = testing_support::StartChild(platform::AppDir() + "pelorin-demo", environment);
        ASSERT_GT(game_.pid, 0);
        output_ = std::make_unique<ErrorOutput>(game_);
    }

    bool Ended() {
        ended_ = ended_ || waitpid(game_.pid, &status_, WNOHANG) == game_.pid;
        return ended_;
    }

    std::string EndedEarly() {
        return "the game ended, status " + std::to_string(status_) + "\n" + output_->All();
    }

    // Waits until the title shows in a window of the logical size and has settled (no fade
    // running); its picture.
    Picture AwaitTitleInAWindow(double seconds) {
        const std::string profile = folder_ + "profiles/player.dat";
        Picture last, settled;
        Area area;
        Await(seconds, [&] {
            if (Ended())
                return true;
            const NestedWeston::Output shown = weston_->Shown();
            area = Covered(shown);
            const Picture now = PictureIn(shown, area);
            const bool window = area.w == LOGICAL_W && area.h == LOGICAL_H;
            if (window && platform::FileType(profile) == platform::FILETYPE_FILE &&
                IsAPicture(now) && Difference(now, last) < 2)
                settled = now;
            last = now;
            return !settled.rgb.empty();
        });
        if (settled.rgb.empty())
            ADD_FAILURE() << (ended_ ? EndedEarly()
                                     : "no title in a window; the game's surface covers " +
                                           Describe(area));
        return settled;
    }

    // Waits until the output shows the title: whole (full screen) or in a window of the logical
    // size; how far it is from it.
    double AwaitTitle(const Picture& title, bool fullScreen, double seconds, Area& area) {
        double difference = 255;
        Await(seconds, [&] {
            if (Ended())
                return true;
            const NestedWeston::Output shown = weston_->Shown();
            area = Covered(shown);
            const bool placed =
                fullScreen ? area.x == 0 && area.y == 0 && area.w == OUTPUT_W && area.h == OUTPUT_H
                           : area.w == LOGICAL_W && area.h == LOGICAL_H;
            difference = placed ? Difference(PictureIn(shown, area), title) : 255;
            return difference < SAME_PICTURE;
        });
        return difference;
    }

    // Escape at the title ends the game: in order, status 0. Repeated, it is pressed until the game
    // ends, for a game that may not have the keyboard yet.
    void EscapeEndsTheGame(bool repeated = false) {
        const int presses = repeated ? 30 : 1;
        for (int i = 0; i < presses && !Ended(); ++i) {
            weston_->Key(XK_Escape);
            Await(END_SECONDS / presses, [this] { return Ended(); });
        }
        if (!Ended()) {
            int status = 0;
            testing_support::WaitChild(game_, 0, status); // kills it
            ended_ = true;
            FAIL() << "no end on Escape\n" << output_->All();
        }
        ASSERT_TRUE(WIFEXITED(status_)) << status_ << "\n" << output_->All();
        EXPECT_EQ(WEXITSTATUS(status_), 0) << output_->All();
    }

    std::string Settings() const { return folder_ + "pelorin-demo.ini"; }

    TempDir home_;
    PrivateDesktop desktop_{OUTPUT_W, OUTPUT_H, false};
    std::unique_ptr<NestedWeston> weston_;
    std::string folder_;
    ChildProcess game_;
    std::unique_ptr<ErrorOutput> output_;
    bool ended_ = false;
    int status_ = 0;
};

TEST_F(GameOnWayland, AsksForTheDesktopEntrysAppIdAndEndsInOrderOnEscape) {
    ASSERT_NO_FATAL_FAILURE(StartGame({{"WAYLAND_DEBUG", "1"}}));
    const Picture title = AwaitTitleInAWindow(START_SECONDS);
    ASSERT_FALSE(title.rgb.empty());
    ASSERT_NO_FATAL_FAILURE(EscapeEndsTheGame());
    EXPECT_EQ(ccReadIniLine(Settings(), "full screen"), "0");

    // Every app id the game asks for (SDL asks again each time it shows the window) is the entry's.
    const std::string trace = output_->All();
    int asked = 0;
    for (size_t at = trace.find("set_app_id("); at != std::string::npos;
         at = trace.find("set_app_id(", at + 1), ++asked) {
        const std::string line = trace.substr(at, trace.find('\n', at) - at);
        EXPECT_EQ(line, "set_app_id(\"" PELORIN_APP_ID "\")");
    }
    EXPECT_GE(asked, 1) << "no app id asked for";
}

// SDL 2.26 under weston 10 shows nothing more of a window that leaves full screen and is hidden
// and shown again, as the game's window is on its way back: the whole output stays black. SDL
// maps the surface again without waiting for a configure, and weston sends none. A bare SDL
// program that does the same shows it too; SDL 2.32 under weston 10 and SDL 2.26 under weston 14
// do not. The versions between were not tried.
bool LeavingFullScreenShowsNothingHere() {
    SDL_version version;
    SDL_GetVersion(&version);
    return SDL_VERSIONNUM(version.major, version.minor, version.patch) < SDL_VERSIONNUM(2, 32, 0) &&
           NestedWeston::Version() < 14;
}

TEST_F(GameOnWayland, AltEnterToFullScreenAndBackLeavesTheTitleDrawn) {
    ASSERT_NO_FATAL_FAILURE(StartGame());
    const Picture title = AwaitTitleInAWindow(START_SECONDS);
    ASSERT_FALSE(title.rgb.empty());

    Area area;
    weston_->Key(XK_Return, XK_Alt_L);
    const double full = AwaitTitle(title, true, SWITCH_SECONDS, area);
    ASSERT_FALSE(Ended()) << EndedEarly();
    EXPECT_LT(full, SAME_PICTURE) << "full screen: the game's surface covers " << Describe(area);
    EXPECT_EQ(ccReadIniLine(Settings(), "full screen"), "1");

    // Where the library is known to show nothing back in a window, that step is left out: the test
    // waits only until the game has switched, before it is ended.
    const bool shows = !LeavingFullScreenShowsNothingHere();
    weston_->Key(XK_Return, XK_Alt_L);
    if (shows) {
        const double back = AwaitTitle(title, false, SWITCH_SECONDS, area);
        ASSERT_FALSE(Ended()) << EndedEarly();
        EXPECT_LT(back, SAME_PICTURE)
            << "back in a window: the game's surface covers " << Describe(area);
    } else {
        Await(SWITCH_SECONDS,
              [&] { return Ended() || ccReadIniLine(Settings(), "full screen") == "0"; });
        ASSERT_FALSE(Ended()) << EndedEarly();
    }

    // A run that changed its settings and ended in order says so for the next start. Nothing of a
    // black output tells when the game has the keyboard back.
    ASSERT_NO_FATAL_FAILURE(EscapeEndsTheGame(!shows));
    EXPECT_EQ(ccReadIniLine(Settings(), "full screen"), "0");
    const std::string changed = testing_support::ReadTextFile(folder_ + "inichanged.dat");
    EXPECT_NE(changed, "");
    EXPECT_EQ(testing_support::ReadTextFile(folder_ + "GoodExit.dat"), changed);
    if (!shows)
        GTEST_SKIP() << "back in a window: SDL before 2.32 under weston before 14 shows nothing "
                        "of a window that left full screen and was hidden and shown again";
}

} // namespace
