// The game as its install rules lay it out: this very build installed into a prefix that is then
// moved and made read-only. The game finds its data and its helper programs from where it stands,
// shows its title and ends in order, and nothing under the prefix changes. Where its data is in
// neither place it looks in, it ends with a word that names both, logged in its game folder.

#include "framework/util/ini.h"
#include "platform/files.h"
#include "tests/support/child_process.h"
#include "tests/support/private_desktop.h"
#include "tests/support/processes.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testing_support::ChildProcess;
using testing_support::PrivateDesktop;
using testing_support::TempDir;
using testing_support::Within;

const std::string BUILD = PELORIN_BUILD_DIR;
const std::string BINDIR = PELORIN_INSTALL_BINDIR;
const std::string DATADIR = PELORIN_INSTALL_DATADIR;
const std::string HELPERDIR = PELORIN_INSTALL_HELPERDIR;
constexpr const char* TITLE = "Pelorin Demo v1.0";

// Runs the install of this build into prefix: "" when it went well, else what it said.
std::string Install(const std::string& prefix) {
    // Its list of installed files goes to the pipe the test reads, not to the test's output. The
    // umask of a package build: a narrower one narrows the folders that the install makes.
    ChildProcess run = testing_support::StartChild("/bin/sh", {},
                                                   {"-c", "umask 022 && exec \"$0\" \"$@\" >&2",
                                                    PELORIN_CMAKE_COMMAND, "--install", BUILD,
                                                    "--prefix", prefix});
    int status = 0;
    const bool ended = testing_support::WaitChild(run, 60, status);
    const std::string said = testing_support::ReadErrorOutput(run);
    return ended && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? "" : "install failed:\n" + said;
}

struct Entry {
    mode_t mode = 0; // type and permission bits
    off_t size = 0;
    int64_t modified = 0; // nanoseconds
    bool operator==(const Entry&) const = default;
};

// Every entry under root (by its path relative to root), as lstat has it.
std::map<std::string, Entry> Tree(const std::string& root) {
    std::map<std::string, Entry> tree;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(root)) {
        struct stat s{};
        if (lstat(e.path().c_str(), &s) != 0)
            continue;
        tree[fs::relative(e.path(), root).string()] = {
            s.st_mode, s.st_size,
            static_cast<int64_t>(s.st_mtim.tv_sec) * 1000000000 + s.st_mtim.tv_nsec};
    }
    return tree;
}

// The names in tree under folder (relative to it), with their permission bits.
std::map<std::string, mode_t> Under(const std::map<std::string, Entry>& tree,
                                    const std::string& folder) {
    std::map<std::string, mode_t> names;
    for (const auto& [path, entry] : tree)
        if (path.rfind(folder + "/", 0) == 0)
            names[path.substr(folder.size() + 1)] = entry.mode & 07777;
    return names;
}

// Write bits off (or back on) for everything under root, root included.
void SetWritable(const std::string& root, bool writable) {
    std::vector<fs::path> paths{root};
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(root))
        paths.push_back(e.path());
    for (const fs::path& path : paths) {
        struct stat s{};
        if (lstat(path.c_str(), &s) == 0 && !S_ISLNK(s.st_mode))
            chmod(path.c_str(), writable ? (s.st_mode & 07777) | S_IWUSR : s.st_mode & 07555);
    }
}

// Whether the window at g shows a picture: most of it lit and in many colours, not a black frame
// nor a plain fill.
bool ShowsAPicture(const PrivateDesktop& desktop, const PrivateDesktop::Geometry& g) {
    if (!g.viewable || g.w <= 0 || g.h <= 0 || g.x < 0 || g.y < 0 || g.x + g.w > desktop.Width() ||
        g.y + g.h > desktop.Height())
        return false;
    const std::vector<uint32_t> screen = desktop.Screen();
    if (screen.empty())
        return false;
    int lit = 0;
    std::set<uint32_t> colours;
    for (int y = g.y; y < g.y + g.h; ++y)
        for (int x = g.x; x < g.x + g.w; ++x) {
            const uint32_t pixel = screen[static_cast<size_t>(y) * desktop.Width() + x];
            lit += ((pixel >> 16 & 0xff) + (pixel >> 8 & 0xff) + (pixel & 0xff)) > 48;
            colours.insert(pixel);
        }
    return lit * 2 > g.w * g.h && colours.size() > 100;
}

TEST(Install, AMovedReadOnlyPrefixRunsTheGameAndStaysAsInstalled) {
    TempDir dir;
    const std::string prefix = fs::canonical(dir.Path()).string() + "/installed";
    ASSERT_EQ(Install(prefix), "");
    const std::map<std::string, Entry> installed = Tree(prefix);

    // The programs where they belong, and no other program (a test, a benchmark, a build tool).
    const std::set<std::string> programs = {BINDIR + "/pelorin-demo",
                                            HELPERDIR + "/pelorin-message-box",
                                            HELPERDIR + "/pelorin-audio-probe"};
    for (const auto& [path, entry] : installed) {
        SCOPED_TRACE(path);
        if (S_ISDIR(entry.mode)) {
            EXPECT_EQ(entry.mode & 07777, 0755u);
        } else if (programs.count(path)) {
            EXPECT_TRUE(S_ISREG(entry.mode));
            EXPECT_EQ(entry.mode & 07777, 0755u);
        } else {
            EXPECT_TRUE(S_ISREG(entry.mode));
            EXPECT_EQ(entry.mode & 0111, 0u) << "a program that should not be installed";
        }
    }
    EXPECT_EQ(Under(installed, BINDIR), (std::map<std::string, mode_t>{{"pelorin-demo", 0755}}));
    EXPECT_EQ(Under(installed, HELPERDIR),
              (std::map<std::string, mode_t>{{"pelorin-audio-probe", 0755},
                                             {"pelorin-message-box", 0755}}));
    // The data folder as the build folder has it, empty folders included.
    std::map<std::string, mode_t> data;
    for (const char* folder : {"Data", "data"}) {
        data[folder] = 0755;
        for (const auto& [path, entry] : Tree(BUILD + "/bin/" + folder))
            data[std::string(folder) + "/" + path] = S_ISDIR(entry.mode) ? 0755 : 0644;
    }
    EXPECT_EQ(data.count("Data/speech") + data.count("Data/text"), 2u);
    EXPECT_EQ(Under(installed, DATADIR), data);

    const std::string moved = fs::canonical(dir.Path()).string() + "/moved";
    ASSERT_EQ(rename(prefix.c_str(), moved.c_str()), 0);
    SetWritable(moved, false);
    struct Writable {
        std::string root;
        ~Writable() { SetWritable(root, true); } // so that the folder can be removed
    } writable{moved};
    const std::map<std::string, Entry> before = Tree(moved);

    // A run before this one changed the settings and was killed: this one restores them from the
    // installed defaults and says so in a box, shown by the installed helper program.
    TempDir home;
    const std::string folder = home.Path() + "Pelorin Demo/";
    const std::string settings = folder + "pelorin-demo.ini";
    ASSERT_TRUE(platform::CreateDir(folder, true));
    ASSERT_TRUE(testing_support::WriteTextFile(settings, "MUSIC VOLUME=77\r\n"));
    ASSERT_TRUE(testing_support::WriteTextFile(folder + "inichanged.dat", ""));
    PrivateDesktop desktop(1024, 768, false);
    ASSERT_EQ(desktop.Error(), "");
    ChildProcess game = testing_support::StartChild(moved + "/" + BINDIR + "/pelorin-demo",
                                                    {{"HOME", home.Path()},
                                                     {"XDG_DATA_HOME", home.Path()},
                                                     {"DISPLAY", desktop.Name()},
                                                     {"WAYLAND_DISPLAY", ""},
                                                     {"SDL_VIDEODRIVER", ""},
                                                     {"PELORIN_HEADLESS", ""}});
    ASSERT_GT(game.pid, 0);
    struct Ender {
        ChildProcess& game;
        ~Ender() {
            int status = 0;
            if (waitpid(game.pid, &status, WNOHANG) == 0)
                testing_support::WaitChild(game, 0, status); // kills it
        }
    } ender{game};
    int status = 0;
    auto endedEarly = [&] { return waitpid(game.pid, &status, WNOHANG) == game.pid; };
    bool ended = false;
    ASSERT_TRUE(Within(60, [&] {
        ended = ended || endedEarly();
        return ended || desktop.ViewableWindowTitled(TITLE).viewable;
    }));
    ASSERT_FALSE(ended) << "status " << status << "\n" << testing_support::ReadErrorOutput(game);
    const std::vector<testing_support::Process> box = testing_support::Descendants(game.pid);
    EXPECT_FALSE(box.empty());
    for (const testing_support::Process& p : box)
        EXPECT_EQ(testing_support::ProgramOf(p.pid),
                  moved + "/" + HELPERDIR + "/pelorin-message-box");
    EXPECT_EQ(ccReadIniLine(settings, "music volume"),
              ccReadIniLine(moved + "/" + DATADIR + "/data/Default.ini", "music volume"));
    ASSERT_TRUE(desktop.CloseWindowTitled(TITLE));

    // The title: its first frame that is a picture.
    EXPECT_TRUE(Within(60, [&] {
        ended = ended || endedEarly();
        return ended ||
               (platform::FileType(folder + "profiles/player.dat") == platform::FILETYPE_FILE &&
                ShowsAPicture(desktop, desktop.WindowOf(game.pid)));
    })) << "no title shown";
    ASSERT_FALSE(ended) << "status " << status << "\n" << testing_support::ReadErrorOutput(game);
    kill(game.pid, SIGTERM);
    ASSERT_TRUE(testing_support::WaitChild(game, 60, status)) << "no end on a request";
    const std::string errors = testing_support::ReadErrorOutput(game);
    ASSERT_TRUE(WIFEXITED(status)) << status << "\n" << errors;
    EXPECT_EQ(WEXITSTATUS(status), 0) << errors;

    const std::map<std::string, Entry> after = Tree(moved);
    for (const auto& [path, entry] : after)
        EXPECT_TRUE(before.count(path) && before.at(path) == entry) << "changed: " << path;
    for (const auto& [path, entry] : before)
        EXPECT_TRUE(after.count(path)) << "removed: " << path;
}

// A first start from a menu has no terminal: the game folder is made where Init would make it
// (the user's data folder: XDG_DATA_HOME when it is an absolute path, else ~/.local/share), so
// that the error is logged there too. Nothing is made elsewhere (a relative XDG_DATA_HOME is not a
// folder of the working directory's), and a home where nothing can be made costs only the log.
TEST(Install, WithTheDataInNeitherPlaceTheGameEndsNamingBothAndLogsIt) {
    struct Case {
        const char* name;
        const char* dataHome;  // XDG_DATA_HOME under the home ("/..."), else as it is given
        bool folderStands;     // the game folder was made by an earlier run
        const char* logFolder; // under the home; "" where none can be written
    };
    // Under the root folder, where the game is started: a relative name must not be made there.
    const std::string relative = "pelorin-relative-data-home-" + std::to_string(getpid());
    const Case cases[] = {
        {"folder made before", "/data", true, "data/Pelorin Demo/"},
        {"fresh XDG_DATA_HOME", "/fresh/data", false, "fresh/data/Pelorin Demo/"},
        {"no XDG_DATA_HOME", "", false, ".local/share/Pelorin Demo/"},
        {"relative XDG_DATA_HOME", relative.c_str(), false, ".local/share/Pelorin Demo/"},
        {"home that cannot hold it", "", false, ""},
    };
    TempDir dir;
    const std::string root = fs::canonical(dir.Path()).string() + "/";
    const std::string program = root + BINDIR + "/pelorin-demo";
    ASSERT_TRUE(platform::CreateDir(root + BINDIR, true));
    ASSERT_TRUE(platform::CopyFile(BUILD + "/bin/pelorin-demo", program));
    ASSERT_EQ(chmod(program.c_str(), 0755), 0);
    const std::string message = "Cannot find the game's data: looked for the folder \"Data\" in " +
                                root + BINDIR + "/ and in " + root + DATADIR + "/";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir tree;
        // A home that cannot hold a folder, whoever runs the test (root writes anywhere): a file.
        std::string home = tree.Path() + "home/";
        if (!*c.logFolder) {
            home = tree.Path() + "home-file";
            ASSERT_TRUE(testing_support::WriteTextFile(home, ""));
        } else {
            ASSERT_TRUE(platform::CreateDir(home, false));
        }
        const std::string dataHome = c.dataHome[0] == '/' ? home + (c.dataHome + 1) : c.dataHome;
        if (c.folderStands) {
            ASSERT_TRUE(platform::CreateDir(home + c.logFolder, true));
        }

        ChildProcess game = testing_support::StartChild(
            program, {{"HOME", home}, {"XDG_DATA_HOME", dataHome}, {"PELORIN_HEADLESS", "1"}});
        ASSERT_GT(game.pid, 0);
        int status = 0;
        ASSERT_TRUE(testing_support::WaitChild(game, 60, status)) << "the game runs on";
        const std::string errors = testing_support::ReadErrorOutput(game);
        ASSERT_TRUE(WIFEXITED(status)) << status << "\n" << errors;
        EXPECT_EQ(WEXITSTATUS(status), 1) << errors;
        EXPECT_NE(errors.find(message + "\n"), std::string::npos) << errors;
        if (*c.logFolder) {
            EXPECT_NE(testing_support::ReadTextFile(home + c.logFolder + "ErrorLog.txt")
                          .find(message + "\r\n"),
                      std::string::npos);
        }
        // The game folder and the folders above it, nothing else.
        std::set<std::string> made;
        for (const auto& [path, entry] : Tree(tree.Path()))
            made.insert(path);
        std::set<std::string> expected;
        if (*c.logFolder) {
            expected = {"home", "home/" + std::string(c.logFolder) + "ErrorLog.txt"};
            const std::string folder = c.logFolder;
            for (size_t slash = folder.find('/'); slash != std::string::npos;
                 slash = folder.find('/', slash + 1))
                expected.insert("home/" + folder.substr(0, slash));
        } else {
            expected = {"home-file"};
        }
        EXPECT_EQ(made, expected);
        EXPECT_FALSE(fs::exists("/" + relative));
    }
}

} // namespace
