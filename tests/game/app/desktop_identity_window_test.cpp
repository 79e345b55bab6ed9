// The game as a desktop sees it, on X servers of the test's own: its window's class is the desktop
// entry's ID, and the window carries the icon that the build installs (every size, pixel for
// pixel, a few pixels against their known values) in a window, full screen and back. A launcher's
// startup notification ends once the window shows. A missing or damaged icon costs the window
// that icon and one line on standard error, nothing more.

#include "framework/shell/game.h"
#include "game/board/program_data.h"
#include "platform/desktop.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/pixmap.h"
#include "platform/system.h"
#include "tests/support/child_process.h"
#include "tests/support/own_process_end.h"
#include "tests/support/private_desktop.h"
#include "tests/support/processes.h"
#include "tests/support/program_script.h"
#include "tests/support/startup_messages.h"
#include "tests/support/temp_dir.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testing_support::PrivateDesktop;
using testing_support::ProgramScript;
using testing_support::ShellDriver;
using testing_support::StartupMessages;
using testing_support::TempDir;

const std::string APP_ID = PELORIN_APP_ID;
const std::vector<int> ICON_SIZES = {16, 32, 48, 64, 128};
constexpr int DESKTOP_W = 1024, DESKTOP_H = 768;
// Frames a window manager may take to place the window before what it is gets reported.
constexpr int WINDOW_MANAGER_FRAMES = 300;

struct Icon {
    int w = 0, h = 0;
    std::vector<uint32_t> argb;
    bool operator==(const Icon&) const = default;
};

// The window's _NET_WM_ICON as the server holds it, size by size.
std::vector<Icon> IconsOn(Display* x, Window window) {
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<Icon> icons;
    if (XGetWindowProperty(x, window, XInternAtom(x, "_NET_WM_ICON", False), 0, 1 << 24, False,
                           XA_CARDINAL, &type, &format, &items, &after, &data) == Success &&
        format == 32) {
        // Format 32 comes as longs.
        const auto* values = reinterpret_cast<const unsigned long*>(data);
        for (unsigned long at = 0; at + 2 <= items;) {
            Icon icon{static_cast<int>(values[at]), static_cast<int>(values[at + 1]), {}};
            at += 2;
            const unsigned long count = static_cast<unsigned long>(icon.w) * icon.h;
            for (unsigned long i = 0; i < count && at < items; ++i, ++at)
                icon.argb.push_back(static_cast<uint32_t>(values[at]));
            icons.push_back(icon);
        }
    }
    if (data)
        XFree(data);
    return icons;
}

// The icon of that size as the build rendered it, in folder (an icon theme's).
Icon IconFile(const std::string& folder, int size) {
    const std::string path =
        folder + std::to_string(size) + "x" + std::to_string(size) + "/apps/" + APP_ID + ".png";
    Icon icon;
    const platform::PixmapPtr pixmap = platform::LoadPixmap(path);
    if (!pixmap)
        return icon;
    icon.w = pixmap->Width();
    icon.h = pixmap->Height();
    for (int y = 0; y < icon.h; ++y)
        for (int x = 0; x < icon.w; ++x)
            icon.argb.push_back(pixmap->ReadPixel(x, y));
    return icon;
}

std::vector<Icon> IconFiles(const std::string& folder, const std::vector<int>& sizes) {
    std::vector<Icon> icons;
    for (int size : sizes)
        icons.push_back(IconFile(folder, size));
    return icons;
}

// Pixels of the build's icons as drawn, checked by hand, in flat areas that any renderer fills
// alike: the clear corner, the square's dark edge, the pawn's collar. Their channels all differ,
// so a swapped order, in the decoder or on the way to the window, shows.
struct IconPixel {
    int size, x, y;
    uint32_t argb;
};
constexpr IconPixel ICON_PIXELS[] = {
    {16, 0, 0, 0x00000000},    {32, 2, 16, 0xFF3B2810},     {48, 3, 24, 0xFF3B2810},
    {64, 5, 32, 0xFF3B2810},   {64, 32, 29, 0xFF6F96E0},    {128, 10, 64, 0xFF3B2810},
    {128, 64, 58, 0xFF6F96E0}, {128, 127, 127, 0x00000000},
};

// The pixels of ICON_PIXELS that the icons of their size hold otherwise, or "".
std::string PixelsThatDiffer(const std::vector<Icon>& icons) {
    std::string differ;
    for (const IconPixel& p : ICON_PIXELS)
        for (const Icon& icon : icons) {
            if (icon.w != p.size || icon.h != p.size ||
                icon.argb.size() != static_cast<size_t>(icon.w) * icon.h)
                continue;
            const uint32_t argb = icon.argb[static_cast<size_t>(p.y) * icon.w + p.x];
            if (argb != p.argb) {
                char line[80];
                std::snprintf(line, sizeof line, " %dx%d at %d,%d: %08X, not %08X", p.size, p.size,
                              p.x, p.y, argb, p.argb);
                differ += line;
            }
        }
    return differ;
}

std::string Sizes(const std::vector<Icon>& icons) {
    std::string sizes;
    for (const Icon& icon : icons)
        sizes += " " + std::to_string(icon.w) + "x" + std::to_string(icon.h);
    return sizes.empty() ? " none" : sizes;
}

// WM_CLASS as "name, class".
std::string ClassOf(Display* x, Window window) {
    XClassHint hint{};
    if (!XGetClassHint(x, window, &hint))
        return "";
    const std::string both = std::string(hint.res_name ? hint.res_name : "") + ", " +
                             (hint.res_class ? hint.res_class : "");
    XFree(hint.res_name);
    XFree(hint.res_class);
    return both;
}

std::string TextProperty(Display* x, Window window, const char* name) {
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    std::string text;
    if (XGetWindowProperty(x, window, XInternAtom(x, name, False), 0, 1024, False, AnyPropertyType,
                           &type, &format, &items, &after, &data) == Success &&
        format == 8 && data)
        text.assign(reinterpret_cast<const char*>(data), items);
    if (data)
        XFree(data);
    return text;
}

// WM_CLASS's class is the desktop entry's ID: desktops match a window to its entry by the class.
// The instance is the ID too under SDL 2, the program's file name under SDL 3 (as X's conventions
// name it); neither keeps the window from its entry.
void ExpectClass(Display* x, Window window, const std::string& program) {
    const std::string both = ClassOf(x, window);
    EXPECT_TRUE(both == APP_ID + ", " + APP_ID || both == program + ", " + APP_ID) << both;
}

Window ProgramWindowId() {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    return window && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11
               ? info.info.x11.window
               : 0;
}

void ExpectIdentity(Display* x, const std::string& when) {
    SCOPED_TRACE(when);
    const Window window = ProgramWindowId();
    ASSERT_NE(window, 0u);
    ExpectClass(x, window, fs::read_symlink("/proc/self/exe").filename());
    const std::vector<Icon> shown = IconsOn(x, window);
    const std::vector<Icon> files = IconFiles(platform::IconThemePlaces().front(), ICON_SIZES);
    EXPECT_TRUE(shown == files) << "the window's icon has" << Sizes(shown);
    EXPECT_EQ(PixelsThatDiffer(files), "") << "as read from the files";
    EXPECT_EQ(PixelsThatDiffer(shown), "") << "on the window";
}

// In the process of the test's own: the desktop must stand before the display opens.
void ShowTheIdentityInEveryMode() {
    ASSERT_FALSE(SDL_WasInit(SDL_INIT_VIDEO));
    // Kept to the end of the process, with the test's connection: the display's connection to it
    // is never closed.
    const PrivateDesktop* desktop = new PrivateDesktop(DESKTOP_W, DESKTOP_H, true);
    ASSERT_EQ(desktop->Error(), "");
    Display* x = XOpenDisplay(desktop->Name().c_str());
    ASSERT_NE(x, nullptr);
    // As the executable's main does.
    platform::SetUpDesktopIdentity();

    ShellDriver driver;
    ProgramScript script(600);
    auto frames = std::make_shared<int>(0);
    auto await = [&script, frames](const std::string& what, std::function<bool()> ready) {
        script.Then(what, [ready, frames] {
            if (ready() || ++*frames > WINDOW_MANAGER_FRAMES) {
                *frames = 0;
                return true;
            }
            return false;
        });
    };
    auto windowed = [desktop] {
        const PrivateDesktop::Geometry g = desktop->ProgramWindow();
        return Game->FullScreen == 0 && g.viewable && g.w == 800 && g.h == 600;
    };
    auto covering = [desktop] {
        const PrivateDesktop::Geometry g = desktop->ProgramWindow();
        return Game->FullScreen == 1 && g.viewable && g.w == DESKTOP_W && g.h == DESKTOP_H;
    };
    script.Await("title", &TitleScreen);
    await("a window", windowed);
    script.Check("in a window", [x] { ExpectIdentity(x, "in a window"); });
    script.Key(platform::KEY_ENTER, platform::KEY_LALT);
    await("full screen", covering);
    script.Check("full screen", [x, covering] {
        EXPECT_TRUE(covering());
        ExpectIdentity(x, "full screen");
    });
    script.Key(platform::KEY_ENTER, platform::KEY_LALT);
    await("a window again", windowed);
    script.Check("in a window again", [x, windowed] {
        EXPECT_TRUE(windowed());
        ExpectIdentity(x, "in a window again");
    });
    script.Check("quit", [] {
        Game->FadeOnExit = 0;
        platform::InjectQuit();
    });
    EXPECT_TRUE(RunsToTheEnd(driver, script));
}

TEST(DesktopIdentity, TheWindowHasTheGamesClassAndIconInAWindowFullScreenAndBack) {
    // A death test's process: the binary run again for this test alone, up to here.
    EXPECT_EXIT(
        {
            ShowTheIdentityInEveryMode();
            testing_support::EndOwnProcess();
        },
        testing::ExitedWithCode(0), "");
}

struct IconCase {
    const char* name;
    bool damaged;          // the 64 px icon damaged and the 32 px one intact; else none at all
    const char* startupId; // from the launcher
    const char* removal;   // the message that ends it
    const char* line;      // in the line on standard error
};

void PrintTo(const IconCase& c, std::ostream* out) {
    *out << c.name;
}

class GameWithoutItsIcon : public ::testing::TestWithParam<IconCase> {};

// The executable in a folder of its own, as the build has it but for the icons: a hard link where
// it can be (its folder is the one it finds its files from), the data and helpers linked.
std::string LayOutGame(const std::string& folder) {
    const std::string bin = platform::AppDir();
    std::error_code error;
    fs::create_hard_link(bin + "pelorin-demo", folder + "pelorin-demo", error);
    if (error)
        fs::copy_file(bin + "pelorin-demo", folder + "pelorin-demo", error);
    for (const char* name : {"Data", "data", "pelorin-message-box", "pelorin-audio-probe"})
        if (!error)
            fs::create_symlink(bin + name, folder + name, error);
    return error ? error.message() : "";
}

TEST_P(GameWithoutItsIcon, RunsWithoutItSayingSoOnceAndEndsTheStartupNotification) {
    const IconCase& c = GetParam();
    TempDir dir, home;
    const std::string folder = dir.Path();
    ASSERT_EQ(LayOutGame(folder), "");
    // The icon theme beside the executable, as the build lays it out.
    const std::string theme =
        folder + platform::IconThemePlaces().front().substr(platform::AppDir().size());
    std::vector<int> intact;
    if (c.damaged) {
        const std::string apps = theme + "64x64/apps/";
        ASSERT_TRUE(platform::CreateDir(apps, true));
        ASSERT_TRUE(testing_support::WriteTextFile(apps + APP_ID + ".png", "\x89PNG\r\n\x1a\n"));
        ASSERT_TRUE(platform::CreateDir(theme + "32x32/apps/", true));
        fs::copy_file(platform::IconThemePlaces().front() + "32x32/apps/" + APP_ID + ".png",
                      theme + "32x32/apps/" + APP_ID + ".png");
        intact = {32};
    }

    PrivateDesktop desktop(DESKTOP_W, DESKTOP_H, false);
    ASSERT_EQ(desktop.Error(), "");
    Display* x = XOpenDisplay(desktop.Name().c_str());
    ASSERT_NE(x, nullptr);
    struct Closer {
        Display* x;
        ~Closer() { XCloseDisplay(x); }
    } closer{x};
    StartupMessages startup(x);

    testing_support::ChildProcess game =
        testing_support::StartChild(folder + "pelorin-demo", {{"HOME", home.Path()},
                                                              {"XDG_DATA_HOME", home.Path()},
                                                              {"DISPLAY", desktop.Name()},
                                                              {"WAYLAND_DISPLAY", ""},
                                                              {"SDL_VIDEODRIVER", ""},
                                                              {"DESKTOP_STARTUP_ID", c.startupId}});
    ASSERT_GT(game.pid, 0);
    int status = 0;
    bool ended = false;
    Window window = 0;
    // The player's profile is made right before the title screen starts.
    const std::string profile = home.Path() + "Pelorin Demo/profiles/player.dat";
    ASSERT_TRUE(testing_support::Within(60, [&] {
        ended = waitpid(game.pid, &status, WNOHANG) == game.pid;
        window = desktop.WindowIdOf(game.pid);
        return ended || (window && desktop.WindowOf(game.pid).viewable &&
                         platform::FileType(profile) == platform::FILETYPE_FILE);
    })) << "no title in a window";
    ASSERT_FALSE(ended) << "status " << status << "\n" << testing_support::ReadErrorOutput(game);

    ExpectClass(x, window, "pelorin-demo");
    const std::vector<Icon> shown = IconsOn(x, window);
    EXPECT_TRUE(shown == IconFiles(theme, intact)) << "the window's icon has" << Sizes(shown);
    EXPECT_EQ(PixelsThatDiffer(shown), "");
    EXPECT_EQ(TextProperty(x, window, "_NET_STARTUP_ID"), c.startupId);
    // Sent once the window showed, before the title: all here once the server has answered.
    XSync(x, False);
    EXPECT_EQ(startup.Read(), std::vector<std::string>{c.removal});

    kill(game.pid, SIGTERM);
    ASSERT_TRUE(testing_support::WaitChild(game, 60, status)) << "no end on a close request";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    const std::string said = testing_support::ReadErrorOutput(game);
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find(c.line), std::string::npos) << said;
}

INSTANTIATE_TEST_SUITE_P(
    Icons, GameWithoutItsIcon,
    ::testing::Values(IconCase{"missing", false, "launcher-1-host_TIME100",
                               "remove: ID=launcher-1-host_TIME100",
                               "display: no window icon: org.pelorin.demo.png is in neither "},
                      IconCase{"damaged", true, "a \"quoted\" id_TIME200",
                               "remove: ID=\"a \\\"quoted\\\" id_TIME200\"",
                               "64x64/apps/org.pelorin.demo.png: "}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
