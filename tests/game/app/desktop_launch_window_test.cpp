// The installed desktop entry as a launcher reads it: gtk-launch looks the entry up in the data
// folders a desktop looks in (XDG_DATA_HOME, XDG_DATA_DIRS), looks for its program with the PATH a
// desktop session has, and starts it. That holds for the package's layout, for an install into
// ~/.local and into folders whose paths must be quoted: the game started is the installed one, it
// shows its window and ends in order on a request. The entry also names folders that CMake cannot
// install into, as the launcher reads them back.

#include "tests/support/child_process.h"
#include "tests/support/private_desktop.h"
#include "tests/support/processes.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testing_support::ChildProcess;
using testing_support::PrivateDesktop;
using testing_support::TempDir;
using testing_support::Within;

using Environment = std::vector<std::pair<std::string, std::string>>;

const std::string BUILD = PELORIN_BUILD_DIR;
const std::string BINDIR = PELORIN_INSTALL_BINDIR;
const std::string APP_ID = PELORIN_APP_ID;
// The PATH of a user's desktop session on Debian; root's lacks the games folders.
const std::string SESSION_PATH = "/usr/local/bin:/usr/bin:/bin:/usr/local/games:/usr/games";

struct Outcome {
    bool ended = false;
    int status = -1;
    std::string errors;
    bool Succeeded() const { return ended && WIFEXITED(status) && WEXITSTATUS(status) == 0; }
};

// Runs program to its end (a minute at most), what it writes kept in log: a program it starts
// (the game, from gtk-launch) holds that file open, where a pipe would stay open until its end.
Outcome RunToEnd(const std::string& log, const std::string& program,
                 const std::vector<std::string>& args, const Environment& environment = {}) {
    std::vector<std::string> shArgs{
        "-c", "umask 022 && log=$1 && shift && exec \"$0\" \"$@\" >\"$log\" 2>&1", program, log};
    shArgs.insert(shArgs.end(), args.begin(), args.end());
    ChildProcess child = testing_support::StartChild("/bin/sh", environment, shArgs);
    Outcome run;
    run.ended = testing_support::WaitChild(child, 60, run.status);
    run.errors = testing_support::ReadErrorOutput(child) + testing_support::ReadTextFile(log);
    return run;
}

// The entry's TryExec= and Exec= lines, for messages.
std::string ExecLines(const std::string& entry) {
    std::string lines;
    const std::string text = testing_support::ReadTextFile(entry);
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        if (line.rfind("Exec=", 0) == 0 || line.rfind("TryExec=", 0) == 0)
            lines += line + "\n";
        start = end + 1;
    }
    return lines;
}

// gtk-launch for the game's entry on display, as a session with home and these variables; what
// it and the game say go to home's launch.log.
Outcome Launch(const std::string& display, const std::string& home, Environment environment) {
    environment.insert(environment.end(),
                       {{"HOME", home},
                        {"DISPLAY", display},
                        {"XDG_CONFIG_HOME", ""},
                        {"XDG_CACHE_HOME", ""},
                        {"XDG_CURRENT_DESKTOP", ""},
                        // No session bus: none is asked for and none autolaunched.
                        {"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + home + "no-bus"},
                        {"NO_AT_BRIDGE", "1"},
                        {"GDK_BACKEND", ""},
                        {"WAYLAND_DISPLAY", ""},
                        {"SDL_VIDEODRIVER", ""}});
    return RunToEnd(home + "launch.log", PELORIN_GTK_LAUNCH, {APP_ID}, environment);
}

struct InstallCase {
    std::string name;
    // Where the install goes, under the test's folder: "" for the package's layout (/usr, staged
    // in a folder as a package build does), "~" for the home folder's .local.
    std::string prefix;
};

std::ostream& operator<<(std::ostream& out, const InstallCase& c) {
    return out << c.name;
}

class LaunchInstalled : public testing::TestWithParam<InstallCase> {};

TEST_P(LaunchInstalled, StartsTheInstalledGame) {
    const InstallCase& c = GetParam();
    TempDir dir;
    TempDir home;
    const std::string root = fs::canonical(dir.Path()).string() + "/";
    std::string prefix, destdir, program, entry;
    Environment session;
    if (c.prefix.empty()) {
        destdir = root + "stage";
        prefix = "/usr";
        program = destdir + "/usr/" + BINDIR + "/pelorin-demo";
        entry = destdir + "/usr/share/applications/" + APP_ID + ".desktop";
        // The staged games folder stands in for /usr/games.
        session = {{"PATH", "/usr/local/bin:/usr/bin:/bin:" + destdir + "/usr/" + BINDIR},
                   {"XDG_DATA_HOME", home.Path() + ".local/share"},
                   {"XDG_DATA_DIRS", destdir + "/usr/share"}};
    } else {
        // The entry in ~/.local is found where a session looks without being told.
        prefix = c.prefix == "~" ? home.Path() + ".local" : root + c.prefix;
        program = prefix + "/" + BINDIR + "/pelorin-demo";
        entry = (c.prefix == "~" ? home.Path() + ".local" : prefix) + "/share/applications/" +
                APP_ID + ".desktop";
        session = {{"PATH", SESSION_PATH},
                   {"XDG_DATA_HOME", ""},
                   {"XDG_DATA_DIRS",
                    c.prefix == "~" ? "/usr/local/share/:/usr/share/" : prefix + "/share"}};
    }
    const Outcome install =
        RunToEnd(root + "install.log", PELORIN_CMAKE_COMMAND,
                 {"--install", BUILD, "--prefix", prefix}, {{"DESTDIR", destdir}});
    ASSERT_TRUE(install.Succeeded()) << install.errors;
    SCOPED_TRACE(entry + ":\n" + ExecLines(entry));
    if (c.prefix.empty()) {
        EXPECT_EQ(ExecLines(entry), "TryExec=pelorin-demo\nExec=pelorin-demo\n");
    }
    const Outcome valid = RunToEnd(root + "validate.log", PELORIN_DESKTOP_FILE_VALIDATE, {entry});
    EXPECT_TRUE(valid.Succeeded() && valid.errors.empty()) << valid.errors;

    // The game outlives gtk-launch: this process takes it over, to see how it ends.
    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    struct Adopting {
        ~Adopting() { prctl(PR_SET_CHILD_SUBREAPER, 0); }
    } adopting;
    PrivateDesktop desktop(1024, 768, false);
    ASSERT_EQ(desktop.Error(), "");
    const Outcome launch = Launch(desktop.Name(), home.Path(), session);
    ASSERT_TRUE(launch.Succeeded()) << launch.status << "\n" << launch.errors;

    pid_t game = -1;
    ASSERT_TRUE(Within(60,
                       [&] {
                           for (const testing_support::Process& p :
                                testing_support::Descendants(getpid()))
                               if (testing_support::ProgramOf(p.pid) == program)
                                   game = p.pid;
                           return game > 0;
                       }))
        << "no process runs " << program;
    struct Ender {
        pid_t pid;
        ~Ender() {
            int status = 0;
            if (pid > 0 && waitpid(pid, &status, WNOHANG) == 0)
                testing_support::WaitChild(ChildProcess{pid, -1}, 0, status); // kills it
        }
    } ender{game};
    int status = 0;
    bool ended = false;
    EXPECT_TRUE(Within(60, [&] {
        ended = ended || waitpid(game, &status, WNOHANG) == game;
        return ended || desktop.WindowOf(game).viewable;
    })) << "no window shown";
    ASSERT_FALSE(ended) << "ended early, status " << status;
    ASSERT_EQ(kill(game, SIGTERM), 0);
    ASSERT_TRUE(testing_support::WaitChild(ChildProcess{game, -1}, 60, status))
        << "no end on a request";
    ender.pid = -1;
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Prefixes, LaunchInstalled,
    testing::Values(InstallCase{"Package", ""}, InstallCase{"HomeLocal", "~"},
                    InstallCase{"SpaceInPath", "My Games/pelorin"},
                    // Every character the entry's quoting is about that CMake installs into.
                    InstallCase{"ReservedCharacters",
                                "it's \"odd\" $HOME `x` & (y) #1 ~*?<>| \xc3\xa9"}),
    [](const testing::TestParamInfo<InstallCase>& info) { return info.param.name; });

// CMake installs into no folder with a backslash or a semicolon in its path, but the entry is
// written for whatever prefix it is given. A stand-in for the game, which notes where it was
// started from, is put where the entry says.
TEST(LaunchEntry, NamesAnyFolderAsTheLauncherReadsItBack) {
    struct Case {
        std::string folder;
        bool launched; // GLib finds the program
    };
    const std::vector<Case> cases = {
        {"back\\slash", true},
        {"semi;colon", true},
        {"all of \\ \" $HOME ` ' ; & | < > ( ) # ~ * ? = [x] {y}", true},
        {"new\nline and\ttab", true},
        // GLib looks for "100%%" before it reads %% as %: it leaves the entry out. Others launch
        // it.
        {"100% sure", false},
    };
    TempDir dir;
    const std::string root = fs::canonical(dir.Path()).string() + "/";
    const std::string script = root + "entry.cmake";
    ASSERT_TRUE(testing_support::WriteTextFile(
        script, "set(PELORIN_APP_NAME [==[" PELORIN_APP_NAME "]==])\n"
                "set(PELORIN_APP_ID [==[" PELORIN_APP_ID "]==])\n"
                "include([==[" PELORIN_SOURCE_ROOT "/assets/desktop/desktop_entry.cmake]==])\n"
                "pelorin_desktop_entry(text [==[" PELORIN_SOURCE_ROOT
                "/assets/desktop/game.desktop.in]==] \"$ENV{PREFIX}\" [==[" PELORIN_INSTALL_BINDIR
                "]==] pelorin-demo)\n"
                "file(WRITE \"$ENV{ENTRY}\" \"${text}\")\n"));
    PrivateDesktop desktop(320, 240, false);
    ASSERT_EQ(desktop.Error(), "");
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.folder);
        const std::string home = root + "home" + std::to_string(i) + "/";
        const std::string prefix = root + std::to_string(i) + " " + c.folder;
        const std::string program = prefix + "/" + BINDIR + "/pelorin-demo";
        const std::string mark = home + "started-as";
        const std::string entry = home + ".local/share/applications/" + APP_ID + ".desktop";
        fs::create_directories(fs::path(entry).parent_path());
        fs::create_directories(fs::path(program).parent_path());
        ASSERT_TRUE(testing_support::WriteTextFile(
            program, "#!/bin/sh\nprintf %s \"$0\" > \"$HOME/started-as\"\n"));
        ASSERT_EQ(chmod(program.c_str(), 0755), 0);
        const Outcome written = RunToEnd(home + "entry.log", PELORIN_CMAKE_COMMAND, {"-P", script},
                                         {{"PREFIX", prefix}, {"ENTRY", entry}});
        ASSERT_TRUE(written.Succeeded()) << written.errors;
        SCOPED_TRACE(ExecLines(entry));
        const Outcome valid =
            RunToEnd(home + "validate.log", PELORIN_DESKTOP_FILE_VALIDATE, {entry});
        EXPECT_TRUE(valid.Succeeded() && valid.errors.empty()) << valid.errors;
        if (!c.launched) {
            EXPECT_NE(ExecLines(entry).find("%% sure/"), std::string::npos);
            continue;
        }
        const Outcome launch = Launch(desktop.Name(), home,
                                      {{"PATH", SESSION_PATH},
                                       {"XDG_DATA_HOME", ""},
                                       {"XDG_DATA_DIRS", "/usr/local/share/:/usr/share/"}});
        EXPECT_TRUE(launch.Succeeded()) << launch.status << "\n" << launch.errors;
        EXPECT_TRUE(Within(60, [&] { return testing_support::ReadTextFile(mark) == program; }))
            << "started as: " << testing_support::ReadTextFile(mark);
    }
}

} // namespace
