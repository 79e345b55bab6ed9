// The real executable where no display can be opened: the error is shown and the program still
// ends in order, with a status that says it failed; fatal errors before the display opens; the
// name of the settings file. And the dice of two sessions, each started in a process of its own.

#include "framework/shell/game.h"
#include "game/app/my_game.h"
#include "game/board/board_constants.h"
#include "platform/files.h"
#include "platform/system.h"
#include "tests/support/child_process.h"
#include "tests/support/private_desktop.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Runs the program with no display and its data in dataHome, up to its end (at most a minute):
// false when it had to be killed. status is waitpid's, errors what it wrote to standard error.
bool RunWithoutDisplay(const std::string& program, const std::string& home,
                       const std::string& dataHome, int& status, std::string& errors) {
    auto game = testing_support::StartChild(program, {{"HOME", home},
                                                      {"XDG_DATA_HOME", dataHome},
                                                      {"DISPLAY", ""},
                                                      {"WAYLAND_DISPLAY", ""},
                                                      {"SDL_VIDEODRIVER", "dummy"}});
    if (game.pid <= 0)
        return false;
    status = 0;
    const bool ended = testing_support::WaitChild(game, 60, status);
    errors = testing_support::ReadErrorOutput(game);
    return ended;
}

TEST(StartUpWithoutDisplay, ShowsTheErrorAndEndsInOrder) {
    testing_support::TempDir home;
    std::string folder = home.Path() + "Pelorin Demo/";
    int status = 0;
    std::string errors;
    ASSERT_TRUE(RunWithoutDisplay(platform::AppDir() + "pelorin-demo", home.Path(), home.Path(),
                                  status, errors))
        << "the game did not end";
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_NE(WEXITSTATUS(status), 0);
    EXPECT_NE(errors.find("(28) Cannot create Windowed Mode at 800x600 60Hz"), std::string::npos)
        << errors;
    // Nothing changed: no good exit to speak for the settings.
    EXPECT_EQ(platform::FileType(folder + "GoodExit.dat"), platform::FILETYPE_NONE);
    EXPECT_EQ(platform::FileType(folder + "pelorin-demo.ini"), platform::FILETYPE_FILE);
}

// Occurrences of text in all.
int Count(const std::string& all, const std::string& text) {
    int n = 0;
    for (size_t at = all.find(text); at != std::string::npos; at = all.find(text, at + 1))
        ++n;
    return n;
}

// The lines of text that start with prefix.
std::vector<std::string> LinesStartingWith(const std::string& all, const std::string& prefix) {
    std::vector<std::string> lines;
    for (size_t at = 0; at < all.size();) {
        const size_t end = std::min(all.find('\n', at), all.size());
        if (all.compare(at, prefix.size(), prefix) == 0)
            lines.push_back(all.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

// A start that can open no display ends as a window that cannot be opened does, after a line that
// says which display failed, instead of running on a driver that shows nothing. A driver asked for
// by name is tried as often as any other, and its own error follows on the line. What the display's
// libraries say at each try (a Wayland library without its runtime folder) is said once.
TEST(StartUpWithoutDisplay, NoDisplayToOpenEndsTheGameWithTheWindowsError) {
    const testing_support::UnusedDisplay unused;
    ASSERT_FALSE(unused.Name().empty());
    const std::string fatal = "(28) Cannot create Windowed Mode at 800x600 60Hz";
    struct Case {
        std::string display, driver;
        std::string line;
        bool driversTextFollows;
    };
    const Case cases[] = {
        {unused.Name(), "", "display: cannot open the display \"" + unused.Name() + "\"", false},
        {unused.Name(), "x11",
         "display: cannot open the display \"" + unused.Name() + "\": ", true},
        {"", "", "display: neither DISPLAY nor WAYLAND_DISPLAY is set", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        testing_support::TempDir home;
        auto game = testing_support::StartChild(platform::AppDir() + "pelorin-demo",
                                                {{"HOME", home.Path()},
                                                 {"XDG_DATA_HOME", home.Path()},
                                                 {"XDG_RUNTIME_DIR", ""},
                                                 {"DISPLAY", c.display},
                                                 {"WAYLAND_DISPLAY", ""},
                                                 {"SDL_VIDEODRIVER", c.driver}});
        ASSERT_GT(game.pid, 0);
        int status = 0;
        const bool ended = testing_support::WaitChild(game, 60, status);
        const std::string errors = testing_support::ReadErrorOutput(game);
        ASSERT_TRUE(ended) << "the game runs on unseen\n" << errors;
        ASSERT_TRUE(WIFEXITED(status)) << status << "\n" << errors;
        EXPECT_EQ(WEXITSTATUS(status), 1) << errors;
        const std::vector<std::string> lines = LinesStartingWith(errors, "display: ");
        ASSERT_EQ(lines.size(), 1u) << errors;
        if (c.driversTextFollows)
            EXPECT_GT(lines[0].size(), c.line.size()) << errors;
        else
            EXPECT_EQ(lines[0], c.line);
        EXPECT_EQ(lines[0].rfind(c.line, 0), 0u) << errors;
        EXPECT_EQ(Count(errors, lines[0] + "\n" + fatal + "\n"), 1) << errors;
        EXPECT_LE(Count(errors, "XDG_RUNTIME_DIR"), 1) << errors;
    }
}

// The hold on a display number, in a folder that stands for /tmp: where no X server has made the
// socket folder yet, the display of the test's own makes it as a server would; what a holder
// killed with its display listening leaves behind (its lock, its socket file) is taken over.
TEST(UnusedDisplay, ListensWithoutASocketFolderAndTakesOverAKilledHoldersNumber) {
    testing_support::TempDir tmp;
    const std::string root = tmp.Path().substr(0, tmp.Path().size() - 1);
    const std::string folder = root + "/.X11-unix";
    ASSERT_NE(access(folder.c_str(), F_OK), 0);
    std::string held;
    {
        testing_support::HeldChild holder([&](const std::function<void()>& ready) {
            testing_support::UnusedDisplay display(root);
            if (display.Listen() < 0)
                return false;
            ready();
            return true;
        });
        ASSERT_TRUE(holder.Ready());
        struct stat made;
        ASSERT_EQ(stat(folder.c_str(), &made), 0);
        EXPECT_EQ(made.st_mode & 07777, 01777u);
        std::vector<std::string> names;
        platform::ReadDir(folder, names);
        for (const std::string& name : names)
            if (name[0] == 'X')
                held = ":" + name.substr(1);
        ASSERT_FALSE(held.empty());
        holder.Kill();
    }
    ASSERT_EQ(platform::FileType(root + "/.X" + held.substr(1) + "-lock"), platform::FILETYPE_FILE);
    ASSERT_EQ(access((folder + "/X" + held.substr(1)).c_str(), F_OK), 0);

    testing_support::UnusedDisplay next(root);
    EXPECT_EQ(next.Name(), held);
    const int listener = next.Listen();
    ASSERT_GE(listener, 0);
    const int client = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    next.SocketPath().copy(address.sun_path, sizeof address.sun_path - 1);
    EXPECT_EQ(connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address), 0)
        << std::strerror(errno);
    close(client);
    close(listener);
}

// A hold caught while it reads the lock of a number that another process has (a pipe stands for
// the lock file, so the read waits for the test): the X server whose lock it is must still find its
// abstract name free to make its sockets, and a second hold meanwhile keeps away from the number
// (without that, it would wait on the same read) and takes the next.
TEST(UnusedDisplay, AHoldReadingALockLeavesTheServersNameFreeAndKeepsOtherHoldsAway) {
    testing_support::TempDir tmp;
    // The same path in the second hold's process, whose folder is a link to this one.
    const auto Root = [&tmp] { return std::filesystem::canonical(tmp.Path()).string(); };
    testing_support::HeldChild second([&](const std::function<void()>& ready) {
        ready();
        return testing_support::UnusedDisplay(Root()).Name() == ":901";
    });
    ASSERT_TRUE(second.Ready());
    const std::string root = Root();
    const std::string lock = root + "/.X900-lock";
    ASSERT_EQ(mkfifo(lock.c_str(), 0644), 0) << std::strerror(errno);
    std::string firstName;
    std::thread first([&] { firstName = testing_support::UnusedDisplay(root).Name(); });
    // A writer opens the pipe without waiting once a reader has it open.
    int writer = -1;
    const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while ((writer = open(lock.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC)) < 0 &&
           std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const bool caught = writer >= 0;
    bool serverNameFree = false;
    if (caught) {
        const int server = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string name = root + "/.X11-unix/X900";
        name.copy(address.sun_path + 1, sizeof address.sun_path - 2);
        const auto length =
            static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
        serverNameFree = bind(server, reinterpret_cast<sockaddr*>(&address), length) == 0;
        close(server);
    }
    const int secondStatus = second.Release();
    // The lock names a live process, this one: the first hold goes on to the next number. The
    // writer stays open up to its end, so that a read that comes late gets the line too.
    if (!caught)
        writer = open(lock.c_str(), O_RDWR | O_CLOEXEC);
    const std::string content =
        std::string(10 - std::to_string(getpid()).size(), ' ') + std::to_string(getpid()) + "\n";
    EXPECT_EQ(write(writer, content.data(), content.size()), static_cast<ssize_t>(content.size()));
    first.join();
    close(writer);
    ASSERT_TRUE(caught) << "the hold never read the lock";
    EXPECT_TRUE(serverNameFree) << "a hold has the X server's name of a number it does not hold";
    EXPECT_EQ(secondStatus, 0) << "the second hold did not take the next number";
    EXPECT_EQ(firstName, ":901");
}

// A display that accepts the connection and never answers, as a stopped X server does: the game's
// start waits there for good, and a request to end must still end it.
class DisplayThatNeverAnswers {
public:
    DisplayThatNeverAnswers() : listener_(display_.Listen()) {}
    ~DisplayThatNeverAnswers() {
        for (int fd : {connection_, listener_})
            if (fd >= 0)
                close(fd);
    }
    DisplayThatNeverAnswers(const DisplayThatNeverAnswers&) = delete;
    DisplayThatNeverAnswers& operator=(const DisplayThatNeverAnswers&) = delete;

    bool Up() const { return listener_ >= 0; }
    const std::string& Name() const { return display_.Name(); }
    // Waits up to seconds for a connection and keeps it; true once one is in.
    bool Accept(int seconds) {
        pollfd watched{listener_, POLLIN, 0};
        if (poll(&watched, 1, seconds * 1000) != 1)
            return false;
        connection_ = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        return connection_ >= 0;
    }

private:
    testing_support::UnusedDisplay display_;
    int listener_ = -1, connection_ = -1;
};

// A request to end that comes while the display is opened on a server that never answers ends the
// game at once: nothing is open yet that an orderly end would close.
TEST(StartUpWithoutDisplay, ARequestToEndWhileTheDisplayDoesNotAnswerEndsTheGame) {
    for (const char* driver : {"", "x11"}) {
        SCOPED_TRACE(std::string("SDL_VIDEODRIVER=") + driver);
        DisplayThatNeverAnswers display;
        ASSERT_TRUE(display.Up());
        testing_support::TempDir home;
        auto game = testing_support::StartGameOn(display.Name(), driver, home.Path());
        ASSERT_GT(game.pid, 0);
        ASSERT_TRUE(display.Accept(60)) << testing_support::ReadErrorOutput(game);
        kill(game.pid, SIGTERM);
        int status = 0;
        ASSERT_TRUE(testing_support::WaitChild(game, 60, status)) << "no end on a request";
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
        EXPECT_EQ(platform::FileType(home.Path() + "Pelorin Demo/pelorin-demo.ini"),
                  platform::FILETYPE_FILE);
    }
}

// A driver that shows nothing serves where it is asked for by name: the game opens its display
// there, reaches its first screen and ends in order on a request.
TEST(StartUpWithoutDisplay, ADriverThatShowsNothingAskedForByNameStillRuns) {
    testing_support::TempDir home;
    const std::string profile = home.Path() + "Pelorin Demo/profiles/player.dat";
    auto game = testing_support::StartGameOn("", "offscreen", home.Path());
    ASSERT_GT(game.pid, 0);
    // The profile is made once the display is open, right before the first screen.
    int status = 0;
    bool started = false;
    for (int i = 0; i < 600 && !started; ++i) {
        started = platform::FileType(profile) == platform::FILETYPE_FILE;
        if (!started && waitpid(game.pid, &status, WNOHANG) == game.pid)
            FAIL() << "ended early, status " << status << "\n"
                   << testing_support::ReadErrorOutput(game);
        usleep(100000);
    }
    EXPECT_TRUE(started);
    kill(game.pid, SIGTERM);
    ASSERT_TRUE(testing_support::WaitChild(game, 60, status)) << "no end on a request";
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0) << testing_support::ReadErrorOutput(game);
}

// A copy of the program beside a data folder that lacks the sound "buttonclick.wav": the folder's
// other entries are links to the built data.
std::string ProgramWithoutTheClickSound(const testing_support::TempDir& dir) {
    const std::string built = platform::AppDir();
    const std::string program = dir.File("pelorin-demo");
    if (!platform::CopyFile(built + "pelorin-demo", program) || chmod(program.c_str(), 0755) != 0)
        return std::string();
    for (const char* folder : {"Data", "data"}) {
        std::vector<std::string> names;
        platform::ReadDir(built + folder, names);
        platform::CreateDir(dir.File(folder));
        for (const std::string& name : names) {
            if (name == "." || name == "..")
                continue;
            if (std::string(folder) == "Data" && name == "sound") {
                std::vector<std::string> sounds;
                platform::ReadDir(built + "Data/sound", sounds);
                platform::CreateDir(dir.File("Data/sound"));
                for (const std::string& sound : sounds)
                    if (sound != "." && sound != ".." && sound != "buttonclick.wav" &&
                        symlink((built + "Data/sound/" + sound).c_str(),
                                dir.File("Data/sound/" + sound).c_str()) != 0)
                        return std::string();
                continue;
            }
            if (symlink((built + folder + "/" + name).c_str(),
                        dir.File(std::string(folder) + "/" + name).c_str()) != 0)
                return std::string();
        }
    }
    return program;
}

// Two sessions, one after the other, each a new process through the game object's start-up as the
// program runs it, up to the board's first throws: they throw differently.
TEST(StartUp, TwoSessionsThrowDifferentDice) {
    constexpr int THROWS = 18;
    if (const char* out = std::getenv("PELORIN_THROWS_FILE")) {
        Game = std::make_unique<TMyGame>();
        Game->SoundDriver = "OpenAL";
        Game->DataInAppBundle = 1;
        Game->SetSubPathWrapper("Pelorin Demo");
        Game->CheckGoodExit();
        Game->Init(0);
        std::string throws;
        for (int i = 0; i < THROWS; ++i)
            throws += std::to_string(platform::Rand(1, MAX_THROW));
        Game.reset();
        ASSERT_TRUE(testing_support::WriteTextFile(out, throws));
        return;
    }
    std::array<char, 4096> self{};
    ASSERT_GT(readlink("/proc/self/exe", self.data(), self.size() - 1), 0);
    testing_support::TempDir home;
    std::vector<std::string> sessions;
    for (int session = 0; session < 2; ++session) {
        const std::string out = home.File("throws" + std::to_string(session));
        auto child = testing_support::StartChild(
            self.data(), {{"GTEST_FILTER", "StartUp.TwoSessionsThrowDifferentDice"},
                          {"GTEST_BRIEF", "1"},
                          {"PELORIN_THROWS_FILE", out},
                          {"HOME", home.Path()},
                          {"XDG_DATA_HOME", home.Path()}});
        ASSERT_GT(child.pid, 0);
        int status = 0;
        testing_support::WaitChild(child, 60, status);
        const std::string errors = testing_support::ReadErrorOutput(child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n" << errors;
        sessions.push_back(testing_support::ReadTextFile(out));
        ASSERT_EQ(sessions.back().size(), static_cast<size_t>(THROWS)) << errors;
    }
    EXPECT_NE(sessions[0], sessions[1]);
}

// A copy of the program in the folder `inside` of dir, beside links to the built data folders.
std::string ProgramIn(const testing_support::TempDir& dir, const std::string& inside) {
    const std::string built = platform::AppDir();
    const std::string folder = dir.File(inside) + "/";
    const std::string program = folder + "pelorin-demo";
    if (!platform::CreateDir(folder, true) ||
        !platform::CopyFile(built + "pelorin-demo", program) || chmod(program.c_str(), 0755) != 0)
        return std::string();
    for (const char* data : {"Data", "data"})
        if (symlink((built + data).c_str(), (folder + data).c_str()) != 0)
            return std::string();
    return program;
}

// The settings file is named after the executable, or after the bundle it lies in; a folder that
// only has ".app" in its name is no bundle.
TEST(StartUpWithoutDisplay, TheSettingsFileIsNamedAfterTheProgramOrItsBundle) {
    struct Case {
        const char* folder;
        const char* settings;
    };
    const Case cases[] = {
        {"games.apps", "pelorin-demo.ini"},
        {".apps", "pelorin-demo.ini"},
        {"Pelorin.app/Contents/MacOS", "Pelorin.ini"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        testing_support::TempDir home;
        const std::string program = ProgramIn(home, c.folder);
        ASSERT_FALSE(program.empty());
        int status = 0;
        std::string errors;
        ASSERT_TRUE(RunWithoutDisplay(program, home.Path(), home.Path(), status, errors))
            << "the game did not end";
        std::vector<std::string> names;
        platform::ReadDir(home.Path() + "Pelorin Demo", names);
        EXPECT_EQ(std::count(names.begin(), names.end(), c.settings), 1) << errors;
        EXPECT_EQ(std::count_if(names.begin(), names.end(),
                                [](const std::string& name) {
                                    return name.size() > 4 &&
                                           name.compare(name.size() - 4, 4, ".ini") == 0;
                                }),
                  1);
    }
}

// A fatal error before the display opens ends the process with status 1, its message written
// once to standard error and to the error log where the game's folder exists; never an abort.
TEST(StartUpWithoutDisplay, AnEarlyFatalErrorEndsWithStatusOneAndItsMessage) {
    struct Case {
        const char* what;
        std::string message;
        bool logged;
    };
    const Case cases[] = {
        {"game folder cannot be made", "Cannot create shared data folder ", false},
        {"settings cannot be written", "Failed to save file ", true},
        {"click sound missing", "Error loading sample ", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::TempDir home;
        std::string data = home.Path() + "share";
        std::string program = platform::AppDir() + "pelorin-demo";
        if (c.message.rfind("Cannot", 0) == 0) {
            ASSERT_TRUE(testing_support::WriteTextFile(data, "a file, not a folder"));
        } else if (c.message.rfind("Failed", 0) == 0) {
            ASSERT_TRUE(platform::CreateDir(data + "/Pelorin Demo/pelorin-demo.ini", true));
        } else {
            program = ProgramWithoutTheClickSound(home);
            ASSERT_FALSE(program.empty());
        }
        int status = 0;
        std::string errors;
        ASSERT_TRUE(RunWithoutDisplay(program, home.Path(), data, status, errors))
            << "the game did not end";
        ASSERT_TRUE(WIFEXITED(status))
            << "signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0) << "\n"
            << errors;
        EXPECT_EQ(WEXITSTATUS(status), 1) << errors;
        EXPECT_EQ(Count(errors, c.message), 1) << errors;
        const std::string log = testing_support::ReadTextFile(data + "/Pelorin Demo/ErrorLog.txt");
        if (c.logged) {
            EXPECT_NE(log.find("\r\n" + c.message), std::string::npos) << log;
        }
    }
}

} // namespace
