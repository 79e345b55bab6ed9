// The real executable under a Wayland compositor of the test's own (weston, shown in a window of
// an X server of the test's own), through SDL's Wayland driver, on a player's paths: it asks for
// the desktop entry's ID as its app id; it shows its title in a window, in full screen, on a start
// with full screen saved and on a HiDPI output; a click acts on the button under the pointer in a
// window, in full screen and back in a window; and a request to end is answered at the title and
// while the compositor shows nothing of the game.
//
// Screens are told by the game's own art, read from its data: the output must show the art at the
// game's logical size (times the output's scale) in a window, and scaled over the whole output in
// full screen, wherever the compositor places the window and whatever frame the desktop or SDL (its
// decoration plugin) draws around it. Buttons are found where the output shows their pictures.

#include "framework/util/ini.h"
#include "game/board/asset_names.h"
#include "platform/files.h"
#include "platform/pixmap.h"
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
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <dlfcn.h>
#include <functional>
#include <link.h>
#include <memory>
#include <mutex>
#include <optional>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/syscall.h>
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
using Clock = std::chrono::steady_clock;

// The output in the compositor's units; at scale 2 the desktop has twice as many pixels each way.
constexpr int OUTPUT_W = 1024, OUTPUT_H = 768;
constexpr int LOGICAL_W = 800, LOGICAL_H = 600;
// Bounds on waits for a process or a picture; none of them is needed to pass.
constexpr double START_SECONDS = 60, SWITCH_SECONDS = 60, END_SECONDS = 60;
// A request to end answered later than this was held up: the game takes about half a second (its
// fade), a loaded machine some more.
constexpr double REQUEST_TO_END_SECONDS = 20;

// Looks every tenth of a second, up to seconds on the real clock, until done; true once it holds.
// A look reads the whole output back, which takes a while of its own.
bool Await(double seconds, const std::function<bool()>& done) {
    const auto limit = Clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (Clock::now() > limit)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return true;
}

int Channel(uint32_t rgb, int shift) {
    return static_cast<int>((rgb >> shift) & 255);
}

// How far apart two colours are: the sum of the channels' differences (0 to 765).
int Distance(uint32_t a, uint32_t b) {
    int sum = 0;
    for (int shift : {0, 8, 16})
        sum += std::abs(Channel(a, shift) - Channel(b, shift));
    return sum;
}

// ---- The game's art ----------------------------------------------------------------------------

struct Point {
    int x = 0, y = 0;
};

// A picture of the game's data and the points of it a look compares: its pixels on a grid within a
// part of it whose neighbours are opaque too (a button's edge is blended with what lies under
// it), brightest first (the lettering, the board and the buttons' labels tell one picture from
// another sooner than the night sky around them).
struct Art {
    std::string name;
    int w = 0, h = 0;
    std::vector<uint32_t> rgb; // 0xRRGGBB row by row
    std::vector<Point> samples;
    uint32_t At(int x, int y) const { return rgb[static_cast<size_t>(y) * w + x]; }
};

// The part of the picture within (x0, y0)-(x1, y1) that is compared (all of it by default).
Art LoadArt(const std::string& file, int x0 = 0, int y0 = 0, int x1 = 1 << 16, int y1 = 1 << 16) {
    Art art;
    art.name = file;
    std::string error;
    const platform::PixmapPtr image = platform::LoadPixmap(platform::AppDir() + file, &error);
    if (!image) {
        ADD_FAILURE() << "the game's " << file << ": " << error;
        return art;
    }
    art.w = image->Width();
    art.h = image->Height();
    for (int y = 0; y < art.h; ++y)
        for (int x = 0; x < art.w; ++x)
            art.rgb.push_back(image->ReadPixel(x, y) & 0xFFFFFF);
    const auto opaque = [&](int x, int y) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (x + dx < 0 || y + dy < 0 || x + dx >= art.w || y + dy >= art.h ||
                    image->ReadPixel(x + dx, y + dy) >> 24 != 255)
                    return false;
        return true;
    };
    for (int y = std::max(y0, 0); y < std::min(y1, art.h); y += 3)
        for (int x = std::max(x0, 0); x < std::min(x1, art.w); x += 3)
            if (opaque(x, y))
                art.samples.push_back({x, y});
    const auto brightness = [&art](Point p) { return Distance(art.At(p.x, p.y), 0); };
    std::stable_sort(art.samples.begin(), art.samples.end(),
                     [&](Point a, Point b) { return brightness(a) > brightness(b); });
    return art;
}

// The screens a test looks for, by their backgrounds, each compared where nothing is drawn over
// it: the title's name and board, the heading of the options.
Art TitleArt() {
    return LoadArt(std::string(GRAPHICS_FOLDER) + TITLE_BACKGROUND, 40, 45, 390, 320);
}
Art OptionsArt() {
    return LoadArt(std::string(GRAPHICS_FOLDER) + OPTIONS_BACKGROUND, 110, 40, 690, 125);
}
// A menu button as it is drawn while the pointer is not over it.
Art ButtonArt(const std::string& name) {
    return LoadArt(MENUS_FOLDER + name + IMAGE_EXT);
}

// ---- Where the output shows the game's frame ---------------------------------------------------

// The output's pixel of the frame's top-left corner, and the output's pixels to one of the
// frame's; scale 0: not shown.
struct Placement {
    int x = 0, y = 0;
    double scale = 0;
};

bool operator==(const Placement& a, const Placement& b) {
    return a.x == b.x && a.y == b.y && a.scale == b.scale;
}

std::string Describe(const Placement& p) {
    return std::to_string(static_cast<int>(std::lround(LOGICAL_W * p.scale))) + "x" +
           std::to_string(static_cast<int>(std::lround(LOGICAL_H * p.scale))) + " at " +
           std::to_string(p.x) + "," + std::to_string(p.y);
}

// The output's pixel at the centre of the frame's pixel (x, y).
Point OnOutput(const Placement& p, int x, int y) {
    return {p.x + static_cast<int>(std::floor((x + 0.5) * p.scale)),
            p.y + static_cast<int>(std::floor((y + 0.5) * p.scale))};
}

// Full screen: the frame scaled to fit the output, in its middle, as the game draws it.
Placement FullScreenPlacement(const NestedWeston::Output& shown) {
    Placement p;
    p.scale = std::min(static_cast<double>(shown.w) / LOGICAL_W,
                       static_cast<double>(shown.h) / LOGICAL_H);
    p.x = static_cast<int>(std::lround((shown.w - LOGICAL_W * p.scale) / 2));
    p.y = static_cast<int>(std::lround((shown.h - LOGICAL_H * p.scale) / 2));
    return p;
}

// The art's colour at (u, v) of it, as a linear filter takes it: between the four pixels around.
uint32_t Between(const Art& art, double u, double v) {
    const int i = static_cast<int>(std::floor(u)), j = static_cast<int>(std::floor(v));
    const double fu = u - i, fv = v - j;
    const auto at = [&art](int x, int y) {
        return art.At(std::clamp(x, 0, art.w - 1), std::clamp(y, 0, art.h - 1));
    };
    uint32_t mixed = 0;
    for (int shift : {0, 8, 16}) {
        const double top = Channel(at(i, j), shift) * (1 - fu) + Channel(at(i + 1, j), shift) * fu;
        const double bottom =
            Channel(at(i, j + 1), shift) * (1 - fu) + Channel(at(i + 1, j + 1), shift) * fu;
        mixed |= static_cast<uint32_t>(std::lround(top * (1 - fv) + bottom * fv)) << shift;
    }
    return mixed;
}

// How far the output is from the art at one of its samples, the art's corner at (at) of the
// frame: at a whole scale each pixel of the frame is a square of the output's (the game draws it
// so), every pixel of which is compared; at any other, the output's pixel at its centre is
// compared with the art as the game's smoothing mixes it there. Off the output counts as far.
int Distance(const NestedWeston::Output& shown, const Placement& p, const Art& art, Point at,
             Point s) {
    const int whole = static_cast<int>(p.scale);
    if (whole == p.scale) {
        const int x0 = p.x + (at.x + s.x) * whole, y0 = p.y + (at.y + s.y) * whole;
        if (x0 < 0 || y0 < 0 || x0 + whole > shown.w || y0 + whole > shown.h)
            return 765;
        int worst = 0;
        for (int y = y0; y < y0 + whole; ++y)
            for (int x = x0; x < x0 + whole; ++x)
                worst = std::max(worst, Distance(shown.At(x, y), art.At(s.x, s.y)));
        return worst;
    }
    const Point o = OnOutput(p, at.x + s.x, at.y + s.y);
    if (o.x < 0 || o.y < 0 || o.x >= shown.w || o.y >= shown.h)
        return 765;
    const double u = (o.x + 0.5 - p.x) / p.scale - 0.5 - at.x;
    const double v = (o.y + 0.5 - p.y) / p.scale - 0.5 - at.y;
    return Distance(shown.At(o.x, o.y), Between(art, u, v));
}

// The mean distance between the art, its corner at (at) of the frame, and the output over the
// first count of the art's samples, placed so; once the sum passes what limit allows, the rest is
// not looked at and the result (the mean of those looked at) is above limit.
double Mismatch(const NestedWeston::Output& shown, const Placement& p, const Art& art, Point at,
                size_t count, double limit) {
    count = std::min(count, art.samples.size());
    if (count == 0)
        return 765;
    const double allowed = limit * static_cast<double>(count);
    double sum = 0;
    for (size_t i = 0; i < count; ++i) {
        sum += Distance(shown, p, art, at, art.samples[i]);
        if (sum > allowed)
            return sum / static_cast<double>(i + 1);
    }
    return sum / static_cast<double>(count);
}

// A few samples rule out nearly every wrong place; the rest confirm the right one.
constexpr size_t FIRST_SAMPLES = 48;
// The mean distance within which the output shows the art: the game's frame gives under 1, in a
// window and in full screen alike; another picture (the options' sky instead of the title's
// board, any stand-in) well over a hundred. Tight enough that a frame the compositor blends with
// its background at a few per cent (a surface taken as translucent) does not pass.
constexpr double SAME_ART = 8;

// Where the output shows the screen's art, found among every place a window of the frame's size at
// the scale given could take, or in full screen; scale 0 in the result when it shows none.
// mismatch receives how far the best place is from the art.
Placement FindScreen(const NestedWeston::Output& shown, const Art& art, bool fullScreen, int scale,
                     double& mismatch) {
    mismatch = 765;
    if (shown.rgb.empty() || art.samples.empty())
        return {};
    if (fullScreen) {
        const Placement p = FullScreenPlacement(shown);
        mismatch = Mismatch(shown, p, art, {}, art.samples.size(), 765);
        return mismatch <= SAME_ART ? p : Placement{};
    }
    Placement best;
    for (int y = 0; y + LOGICAL_H * scale <= shown.h; ++y)
        for (int x = 0; x + LOGICAL_W * scale <= shown.w; ++x) {
            const Placement p{x, y, static_cast<double>(scale)};
            double m = Mismatch(shown, p, art, {}, FIRST_SAMPLES, SAME_ART);
            if (m <= SAME_ART)
                m = Mismatch(shown, p, art, {}, art.samples.size(), 765);
            if (m < mismatch) {
                mismatch = m;
                best = p;
            }
        }
    return mismatch <= SAME_ART ? best : Placement{};
}

// Where the frame, as the output shows it, has the button's picture: its top-left corner in the
// frame; x -1 when nowhere.
Point FindButton(const NestedWeston::Output& shown, const Placement& p, const Art& button) {
    Point found{-1, -1};
    double best = 765;
    for (int y = 0; y + button.h <= LOGICAL_H; ++y)
        for (int x = 0; x + button.w <= LOGICAL_W; ++x) {
            if (Mismatch(shown, p, button, {x, y}, FIRST_SAMPLES, SAME_ART) > SAME_ART)
                continue;
            const double m = Mismatch(shown, p, button, {x, y}, button.samples.size(), 765);
            if (m < best) {
                best = m;
                found = {x, y};
            }
        }
    return best <= SAME_ART ? found : Point{-1, -1};
}

// The part of the output the game's surface covers, frame and shadow included: the rows and
// columns with more than a pointer's width of pixels that are not the compositor's background.
std::string Covered(const NestedWeston::Output& shown) {
    constexpr int POINTER = 100;
    std::vector<int> columns(static_cast<size_t>(shown.w)), rows(static_cast<size_t>(shown.h));
    for (int y = 0; y < shown.h; ++y)
        for (int x = 0; x < shown.w; ++x)
            if (shown.At(x, y) != NestedWeston::BACKGROUND) {
                ++columns[static_cast<size_t>(x)];
                ++rows[static_cast<size_t>(y)];
            }
    const auto span = [](const std::vector<int>& counts, int& first, int& last) {
        first = last = -1;
        for (int i = 0; i < static_cast<int>(counts.size()); ++i)
            if (counts[static_cast<size_t>(i)] > POINTER) {
                first = first < 0 ? i : first;
                last = i;
            }
    };
    int x0, x1, y0, y1;
    span(columns, x0, x1);
    span(rows, y0, y1);
    if (x0 < 0 || y0 < 0)
        return "the output shows only its background";
    return "the game's surface covers " + std::to_string(x1 - x0 + 1) + "x" +
           std::to_string(y1 - y0 + 1) + " at " + std::to_string(x0) + "," + std::to_string(y0);
}

// How bright the output is on the whole: the mean of its channels' sums.
double Brightness(const NestedWeston::Output& shown) {
    double sum = 0;
    for (uint32_t c : shown.rgb)
        sum += Distance(c, 0);
    return shown.rgb.empty() ? 0 : sum / static_cast<double>(shown.rgb.size());
}

// The output's pixels the placement's frame covers, row by row, and how many of them differ from
// those of another such look by more than a trace.
std::vector<uint32_t> FramePixels(const NestedWeston::Output& shown, const Placement& at) {
    std::vector<uint32_t> pixels;
    const int w = static_cast<int>(std::lround(LOGICAL_W * at.scale));
    const int h = static_cast<int>(std::lround(LOGICAL_H * at.scale));
    for (int y = at.y; y < at.y + h && y < shown.h; ++y)
        for (int x = at.x; x < at.x + w && x < shown.w; ++x)
            pixels.push_back(shown.At(x, y));
    return pixels;
}
size_t Differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    if (a.size() != b.size())
        return std::max(a.size(), b.size());
    size_t differing = 0;
    for (size_t i = 0; i < a.size(); ++i)
        differing += Distance(a[i], b[i]) > 6;
    return differing;
}

// ---- The game ----------------------------------------------------------------------------------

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
                const std::lock_guard<std::mutex> lock(mutex_);
                text_.append(buffer, static_cast<size_t>(n));
            }
        });
    }
    // Once the game has ended.
    std::string All() {
        Finish();
        return text_;
    }
    // How much has come so far: a mark in what All() gives later.
    size_t Size() {
        const std::lock_guard<std::mutex> lock(mutex_);
        return text_.size();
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
    std::mutex mutex_;
    std::string text_;
    std::thread reader_;
};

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

// The folder of the plugins of SDL's window decoration library (libdecor), "" when it holds none:
// LIBDECOR_PLUGIN_DIR where that is set, else the library's own, beside it. With a plugin
// (libdecor-0-plugin-1-cairo, which the library recommends) SDL draws a frame around the window
// on weston; without one, none.
std::string DecorationPlugins() {
    std::string folder;
    if (const char* set = std::getenv("LIBDECOR_PLUGIN_DIR"); set && *set) {
        folder = set;
    } else {
        void* library = dlopen("libdecor-0.so.0", RTLD_LAZY | RTLD_LOCAL);
        if (!library)
            return "";
        link_map* map = nullptr;
        if (dlinfo(library, RTLD_DI_LINKMAP, &map) == 0 && map && map->l_name) {
            const std::string path = map->l_name;
            folder = path.substr(0, path.rfind('/') + 1) + "libdecor/plugins-1";
        }
        dlclose(library);
    }
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return "";
    bool plugin = false;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        plugin = plugin || (name.size() > 3 && name.compare(name.size() - 3, 3, ".so") == 0);
    }
    closedir(dir);
    return plugin ? folder : "";
}

// The game on its own desktop and compositor, with a home of its own; nothing of it outlives the
// object, whatever the test did meanwhile. SDL draws no frame around its window, whatever the
// machine has, unless the test asks for one.
class GameOnWayland : public ::testing::Test {
protected:
    void SetUp() override { folder_ = home_.Path() + "Pelorin Demo/"; }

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
        desktop_.reset();
    }

    // The desktop and the compositor: an output of OUTPUT_W by OUTPUT_H at the scale given, that
    // blanks after idleSeconds without input (0: never).
    void StartCompositor(int scale = 1, int idleSeconds = 0) {
        scale_ = scale;
        desktop_ = std::make_unique<PrivateDesktop>(OUTPUT_W * scale, OUTPUT_H * scale, false);
        ASSERT_EQ(desktop_->Error(), "");
        weston_ = std::make_unique<NestedWeston>(*desktop_, scale, idleSeconds);
        ASSERT_EQ(weston_->Error(), "");
    }

    // plugins: the folder of SDL's decoration plugins; "" for none (an empty folder).
    void StartGame(const std::vector<std::pair<std::string, std::string>>& more = {},
                   std::string plugins = "") {
        if (plugins.empty()) {
            plugins = home_.Path() + "no decoration plugins";
            ASSERT_EQ(mkdir(plugins.c_str(), 0700), 0);
        }
        std::vector<std::pair<std::string, std::string>> environment = {
            {"HOME", home_.Path()},
            {"XDG_DATA_HOME", home_.Path()},
            {"PELORIN_HEADLESS", ""},
            {"LIBDECOR_PLUGIN_DIR", plugins}};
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

    // Moves the pointer where the game draws nothing that a test looks at: the frame's bottom-left
    // corner, or the output's top-left one before the frame was found. A compositor that blanks
    // when idle takes it as input, and so does the game.
    void ParkPointer(const Placement& at = {}) {
        const Point p = at.scale > 0 ? OnOutput(at, 4, LOGICAL_H - 4) : Point{1, 1};
        weston_->MovePointer(p.x + (++parked_ % 2), p.y);
    }

    // Waits until the output shows the screen, in a window of the frame's size times the output's
    // scale or over the whole output, and has settled (no fade running: two looks in a row show
    // it alike); where it shows it.
    Placement AwaitScreen(const Art& art, bool fullScreen, double seconds) {
        Placement last, settled;
        double lastMismatch = 765, mismatch = 765;
        std::string covered;
        Await(seconds, [&] {
            if (Ended())
                return true;
            const NestedWeston::Output shown = weston_->Shown();
            const Placement now = FindScreen(shown, art, fullScreen, scale_, mismatch);
            if (now.scale > 0 && now == last && std::abs(mismatch - lastMismatch) < 1)
                settled = now;
            covered = Covered(shown);
            last = now;
            lastMismatch = mismatch;
            return settled.scale > 0;
        });
        if (settled.scale == 0)
            ADD_FAILURE() << (ended_ ? EndedEarly()
                                     : "no " + art.name +
                                           (fullScreen ? " in full screen" : " in a window") +
                                           "; " + covered + " (best match " +
                                           std::to_string(mismatch) + " from the art)");
        return settled;
    }

    // Moves the pointer onto the middle of the button where the output shows it, as a player
    // does, and clicks there.
    void ClickButton(const Placement& at, const std::string& name) {
        const Art button = ButtonArt(name);
        ParkPointer(at);
        // The game draws its pointer where it last saw it: one look may find it over the button.
        Point found{-1, -1};
        Await(SWITCH_SECONDS, [&] {
            found = FindButton(weston_->Shown(), at, button);
            return found.x >= 0 || Ended();
        });
        ASSERT_FALSE(Ended()) << EndedEarly();
        ASSERT_GE(found.x, 0) << "no " << name << " button drawn in " << Describe(at);
        const Point target = OnOutput(at, found.x + button.w / 2, found.y + button.h / 2);
        weston_->MovePointer(target.x, target.y);
        weston_->Click();
    }

    // Sends the request and waits for the end: status 0, within REQUEST_TO_END_SECONDS; how many
    // seconds it took.
    double EndsInOrderOnRequest(int signal) {
        if (Ended()) {
            ADD_FAILURE() << EndedEarly();
            return 0;
        }
        const auto sent = Clock::now();
        kill(game_.pid, signal);
        const auto limit = sent + std::chrono::duration<double>(END_SECONDS);
        while (!Ended() && Clock::now() < limit)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const double seconds = std::chrono::duration<double>(Clock::now() - sent).count();
        RecordProperty("seconds_to_end", std::to_string(seconds));
        if (!ended_) {
            ADD_FAILURE() << "no end within " << END_SECONDS << " s of signal " << signal;
            return seconds;
        }
        EXPECT_LT(seconds, REQUEST_TO_END_SECONDS) << "ended only after " << seconds << " s";
        EXPECT_TRUE(WIFEXITED(status_) && WEXITSTATUS(status_) == 0) << "status " << status_ << "\n"
                                                                     << output_->All();
        return seconds;
    }

    // Waits for the game's end by itself (a click on Exit): in order, status 0.
    void EndsInOrder() {
        Await(END_SECONDS, [this] { return Ended(); });
        if (!ended_) {
            int status = 0;
            testing_support::WaitChild(game_, 0, status); // kills it
            ended_ = true;
            FAIL() << "no end\n" << output_->All();
        }
        ASSERT_TRUE(WIFEXITED(status_)) << status_ << "\n" << output_->All();
        EXPECT_EQ(WEXITSTATUS(status_), 0) << output_->All();
    }

    // Escape at the title ends the game: in order, status 0. Repeated, it is pressed until the game
    // ends, for a game that may not have the keyboard yet, or shows another screen first.
    void EscapeEndsTheGame(bool repeated = false) {
        const int presses = repeated ? 30 : 1;
        for (int i = 0; i < presses && !Ended(); ++i) {
            weston_->Key(XK_Escape);
            Await(END_SECONDS / presses, [this] { return Ended(); });
        }
        ASSERT_NO_FATAL_FAILURE(EndsInOrder());
    }

    std::string Settings() const { return folder_ + "pelorin-demo.ini"; }

    // A run that changed its settings and ended in order says so for the next start.
    void SettingsKeptInOrder() {
        const std::string changed = testing_support::ReadTextFile(folder_ + "inichanged.dat");
        EXPECT_NE(changed, "");
        EXPECT_EQ(testing_support::ReadTextFile(folder_ + "GoodExit.dat"), changed);
    }

    TempDir home_;
    std::unique_ptr<PrivateDesktop> desktop_;
    std::unique_ptr<NestedWeston> weston_;
    int scale_ = 1;
    int parked_ = 0;
    std::string folder_;
    ChildProcess game_;
    std::unique_ptr<ErrorOutput> output_;
    bool ended_ = false;
    int status_ = 0;
};

TEST_F(GameOnWayland, AsksForTheDesktopEntrysAppIdAndEndsInOrderOnEscape) {
    ASSERT_NO_FATAL_FAILURE(StartCompositor());
    ASSERT_NO_FATAL_FAILURE(StartGame({{"WAYLAND_DEBUG", "1"}}));
    ASSERT_GT(AwaitScreen(TitleArt(), false, START_SECONDS).scale, 0);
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

// The compositor tells the game only that the pointer left its window, not where it went, and
// nothing of it before it first comes in: meanwhile the game draws no pointer of its own and
// lights no button, as where the pointer is seen going. Back in, its pointer is where the real one
// is.
TEST_F(GameOnWayland, WhileThePointerIsOutsideTheWindowTheGameDrawsNoPointerAndLightsNothing) {
    ASSERT_NO_FATAL_FAILURE(StartCompositor());
    ParkPointer();
    ASSERT_NO_FATAL_FAILURE(StartGame());
    const Placement at = AwaitScreen(TitleArt(), false, START_SECONDS);
    ASSERT_GT(at.scale, 0);
    if (at.x <= 1 && at.y <= 1)
        GTEST_SKIP() << "the compositor placed the window under the parked pointer";
    const NestedWeston::Output first = weston_->Shown();
    const std::vector<uint32_t> before = FramePixels(first, at);
    // Where a pointer that was never seen would stand: the frame's top-left corner.
    const Art corner = LoadArt(std::string(GRAPHICS_FOLDER) + TITLE_BACKGROUND, 0, 0, 48, 48);
    EXPECT_LE(Mismatch(first, at, corner, {}, corner.samples.size(), 765), SAME_ART)
        << "the title's top-left corner is not its art before the pointer came in";

    // Out of the window: in the middle of the widest strip of the output beside it, away from
    // its edges, where the compositor's own pointer shows.
    const int left = at.x, right = OUTPUT_W - at.x - LOGICAL_W;
    const int top = at.y, bottom = OUTPUT_H - at.y - LOGICAL_H;
    Point outside;
    if (std::max(left, right) >= std::max(top, bottom))
        outside = {left > right ? left / 2 : OUTPUT_W - right / 2, at.y + LOGICAL_H / 2};
    else
        outside = {at.x + LOGICAL_W / 2, top > bottom ? top / 2 : OUTPUT_H - bottom / 2};

    const Art button = ButtonArt("options");
    const Point found = FindButton(weston_->Shown(), at, button);
    ASSERT_GE(found.x, 0) << "no options button drawn in " << Describe(at);
    const Point over = OnOutput(at, found.x + button.w / 2, found.y + button.h / 2);
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        weston_->MovePointer(over.x, over.y);
        size_t lit = 0;
        Await(SWITCH_SECONDS, [&] {
            lit = Differing(FramePixels(weston_->Shown(), at), before);
            return Ended() || lit > 0;
        });
        ASSERT_FALSE(Ended()) << EndedEarly();
        ASSERT_GT(lit, 0u) << "the pointer over the options button changed nothing";

        weston_->MovePointer(outside.x, outside.y);
        size_t differing = 0;
        Await(SWITCH_SECONDS, [&] {
            differing = Differing(FramePixels(weston_->Shown(), at), before);
            return Ended() || differing == 0;
        });
        ASSERT_FALSE(Ended()) << EndedEarly();
        EXPECT_EQ(differing, 0u)
            << "pixels of the game's picture differ from before the pointer came in, with the "
               "pointer at "
            << outside.x << "," << outside.y << " outside " << Describe(at);
    }
    ASSERT_NO_FATAL_FAILURE(EscapeEndsTheGame());
}

// With SDL's frame around the window and without one, where the machine has SDL's decoration
// plugin (the window's place and the pointer's within it differ).
class ClicksOnWayland : public GameOnWayland, public ::testing::WithParamInterface<bool> {};

// Into full screen by the switch of the options, back by Alt+Enter: each click on a button as
// drawn acts on that button, wherever the pointer was when the game switched.
TEST_P(ClicksOnWayland, AClickActsOnTheButtonUnderThePointerInAWindowInFullScreenAndBack) {
    const std::string plugins = GetParam() ? DecorationPlugins() : "";
    if (GetParam() && plugins.empty())
        GTEST_SKIP() << "no plugin of SDL's window decoration library here "
                        "(libdecor-0-plugin-1-cairo): SDL draws no frame";
    ASSERT_NO_FATAL_FAILURE(StartCompositor());
    ASSERT_NO_FATAL_FAILURE(StartGame({}, plugins));
    const Art title = TitleArt(), options = OptionsArt();
    Placement at = AwaitScreen(title, false, START_SECONDS);
    ASSERT_GT(at.scale, 0);
    ASSERT_NO_FATAL_FAILURE(ClickButton(at, "options"));
    at = AwaitScreen(options, false, SWITCH_SECONDS);
    ASSERT_GT(at.scale, 0);

    ASSERT_NO_FATAL_FAILURE(ClickButton(at, "off"));
    at = AwaitScreen(options, true, SWITCH_SECONDS);
    ASSERT_GT(at.scale, 0);
    EXPECT_EQ(ccReadIniLine(Settings(), "full screen"), "1");
    ASSERT_NO_FATAL_FAILURE(ClickButton(at, "OK"));
    at = AwaitScreen(title, true, SWITCH_SECONDS);
    ASSERT_GT(at.scale, 0);

    // Where the library is known to show nothing back in a window, the clicks there are left out:
    // the test waits only until the game has switched, and ends it by keys. Nothing of a black
    // output tells when the game has the keyboard back.
    const bool shows = !LeavingFullScreenShowsNothingHere();
    weston_->Key(XK_Return, XK_Alt_L);
    if (shows) {
        at = AwaitScreen(title, false, SWITCH_SECONDS);
        ASSERT_GT(at.scale, 0);
        ASSERT_NO_FATAL_FAILURE(ClickButton(at, "exit"));
        ASSERT_NO_FATAL_FAILURE(EndsInOrder());
    } else {
        Await(SWITCH_SECONDS,
              [&] { return Ended() || ccReadIniLine(Settings(), "full screen") == "0"; });
        ASSERT_FALSE(Ended()) << EndedEarly();
        ASSERT_NO_FATAL_FAILURE(EscapeEndsTheGame(true));
    }
    EXPECT_EQ(ccReadIniLine(Settings(), "full screen"), "0");
    SettingsKeptInOrder();
    if (!shows)
        GTEST_SKIP() << "back in a window: SDL before 2.32 under weston before 14 shows nothing "
                        "of a window that left full screen and was hidden and shown again";
}

INSTANTIATE_TEST_SUITE_P(Frame, ClicksOnWayland, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& frame) {
                             return frame.param ? "InSdlsFrame" : "WithoutAFrame";
                         });

// The start first opens and hides a small window, then shows the full-screen one: the hidden
// surface gets no frame callback from the compositor.
TEST_F(GameOnWayland, AStartWithFullScreenSavedShowsTheTitleOverTheOutputAndEndsOnSigterm) {
    ASSERT_NO_FATAL_FAILURE(StartCompositor());
    ASSERT_EQ(mkdir(folder_.c_str(), 0700), 0);
    ASSERT_TRUE(testing_support::WriteTextFile(Settings(), "FULL SCREEN=1\r\n"));
    ASSERT_NO_FATAL_FAILURE(StartGame());
    EXPECT_GT(AwaitScreen(TitleArt(), true, START_SECONDS).scale, 0);
    // Shown or not, the game answers the request.
    EndsInOrderOnRequest(SIGTERM);
}

// The times the Wayland library's trace (WAYLAND_DEBUG) gives the frames the client commits in
// a part of it, in milliseconds of the wall clock as the library counts them: a count that wraps
// now and then (libwayland before 1.23, "[1234567.890]  -> wl_surface@22.commit()"), or the time
// of day ("[20:40:55.098108] {queue}  -> wl_surface#18.commit()").
std::vector<uint32_t> CommitTimes(const std::string& trace) {
    std::vector<uint32_t> times;
    std::istringstream lines(trace);
    for (std::string line; std::getline(lines, line);) {
        const size_t open = line.find('['), close = line.find(']', open);
        const size_t request = line.find("-> wl_surface", close);
        if (open == std::string::npos || close == std::string::npos || request == std::string::npos)
            continue;
        const size_t id = request + std::strlen("-> wl_surface") + 1;
        const size_t method = line.find_first_not_of("0123456789", id);
        if (id >= line.size() || (line[id - 1] != '@' && line[id - 1] != '#') || method == id ||
            line.compare(method, std::strlen(".commit()"), ".commit()") != 0)
            continue;
        const std::string stamp = line.substr(open + 1, close - open - 1);
        unsigned h = 0, m = 0, sec = 0, micro = 0, ms = 0, rest = 0;
        if (std::sscanf(stamp.c_str(), "%u:%u:%u.%u", &h, &m, &sec, &micro) == 4)
            times.push_back(((h * 60 + m) * 60 + sec) * 1000 + micro / 1000);
        else if (std::sscanf(stamp.c_str(), "%u.%u", &ms, &rest) == 2)
            times.push_back(ms);
    }
    return times;
}

// What the game's main thread, looked at every 2 ms for a while, was found waiting for from the
// compositor: a poll of the display with a time limit, which is SDL's wait for a frame callback
// (the game's look for input does not wait, a wait for a buffer has no limit, and a pause between
// frames is a sleep). A game that gets no processor time on a busy machine is found running or
// ready to run, never there.
struct CompositorWaits {
    int looks = 0;   // the looks that could read what the thread did
    int waiting = 0; // those that found it waiting so
    int waits = 0;   // the waits: looks that found it waiting after one that did not
};

CompositorWaits WatchCompositorWaits(pid_t game, std::chrono::milliseconds span) {
    CompositorWaits found;
    bool before = false;
    for (const auto end = std::chrono::steady_clock::now() + span;
         std::chrono::steady_clock::now() < end;
         std::this_thread::sleep_for(std::chrono::milliseconds(2))) {
        const std::optional<testing_support::SystemCall> call =
            testing_support::BlockedCall(game, game);
        if (!call)
            continue;
        ++found.looks;
        // poll's limit is its third argument, an int; ppoll's a pointer to one, null for none.
        const bool waiting =
            (call->number == SYS_poll && static_cast<int>(call->arguments[2]) > 0) ||
            (call->number == SYS_ppoll && call->arguments[2] != 0);
        found.waiting += waiting;
        found.waits += waiting && !before;
        before = waiting;
    }
    return found;
}

// A compositor that blanks its output shows no client and sends none a frame callback, as for a
// minimised window or one on another workspace: the game goes on at its pace, comes back drawn and
// answering clicks when the output is woken, and ends in order on a request made meanwhile. A
// swap that waited for the frame callback each frame would hold it to SDL's bound of the wait
// (20 frames a second or fewer): the game's waits while nothing is shown, against the frames it
// commits meanwhile, tell, on a busy machine too, where frames come late for want of processor
// time.
TEST_F(GameOnWayland, WhileTheCompositorShowsNothingTheGameGoesOnAndEndsOnSigterm) {
    constexpr int IDLE_SECONDS = 2;
    ASSERT_NO_FATAL_FAILURE(StartCompositor(1, IDLE_SECONDS));
    ASSERT_NO_FATAL_FAILURE(StartGame({{"WAYLAND_DEBUG", "client"}}));
    Placement at = AwaitScreen(TitleArt(), false, START_SECONDS);
    ASSERT_GT(at.scale, 0);
    // The compositor fades its output out and then shows nothing any more: the output has grown
    // darker and stays as it is for a second. The last frame it shows may be one from within the
    // fade, on a loaded machine far from black.
    const auto blank = [this] {
        weston_->KeepAwake(false);
        const double awake = Brightness(weston_->Shown());
        NestedWeston::Output last, now;
        int same = 0;
        Await(START_SECONDS, [&] {
            now = weston_->Shown();
            same = now.rgb == last.rgb ? same + 1 : 0;
            last = now;
            return Ended() || (same >= 10 && Brightness(now) < awake * 0.9);
        });
        ASSERT_FALSE(Ended()) << EndedEarly();
        ASSERT_TRUE(same >= 10 && Brightness(now) < awake * 0.9)
            << "the compositor did not blank its output: brightness " << Brightness(now) << " of "
            << awake << ", the same in " << same << " looks in a row";
    };
    ASSERT_NO_FATAL_FAILURE(blank());
    weston_->KeepAwake(true);

    at = AwaitScreen(TitleArt(), false, SWITCH_SECONDS);
    ASSERT_GT(at.scale, 0);
    ASSERT_NO_FATAL_FAILURE(ClickButton(at, "options"));
    ASSERT_GT(AwaitScreen(OptionsArt(), false, SWITCH_SECONDS).scale, 0);

    // Blank again, a few seconds of frames, and the request while nothing is shown.
    ASSERT_NO_FATAL_FAILURE(blank());
    const size_t from = output_->Size();
    const CompositorWaits waits = WatchCompositorWaits(game_.pid, std::chrono::seconds(3));
    const size_t to = output_->Size();
    EndsInOrderOnRequest(SIGTERM);

    const std::vector<uint32_t> commits = CommitTimes(output_->All().substr(from, to - from));
    ASSERT_GE(commits.size(), 10u)
        << "the game committed " << commits.size() << " frames in the 3 s while nothing was shown";
    // Where the game's swaps do not wait for the compositor, it tries the wait again now and then
    // (once a second): a few waits, each of SDL's bound. A game that waited at each swap would be
    // found in as many waits as it committed frames.
    ASSERT_GE(waits.looks, 100) << "the game's main thread could be looked at " << waits.looks
                                << " times in 3 s (/proc/PID/task/PID/syscall)";
    EXPECT_LT(waits.waits * 2, static_cast<int>(commits.size()))
        << "the game waited for the compositor " << waits.waits << " times (" << waits.waiting
        << " of " << waits.looks << " looks) while it committed " << commits.size()
        << " frames with nothing shown";
}

// The window has the same size on the desktop as at scale 1, so twice as many pixels each way,
// and the frame is drawn pixel for pixel into that: each of its pixels a square of 2 by 2. In full
// screen it covers the output, and a click acts where it is.
TEST_F(GameOnWayland, AtOutputScaleTwoTheWindowHasItsSizeAtScaleOneAndClicksActWhereThePointerIs) {
    constexpr int SCALE = 2;
    ASSERT_NO_FATAL_FAILURE(StartCompositor(SCALE));
    ASSERT_NO_FATAL_FAILURE(StartGame());
    const Art title = TitleArt();
    Placement at = AwaitScreen(title, false, START_SECONDS);
    ASSERT_GT(at.scale, 0) << "a window of " << LOGICAL_W * SCALE << "x" << LOGICAL_H * SCALE
                           << " pixels, each of the frame's a square of them";
    const NestedWeston::Output shown = weston_->Shown();
    size_t unlike = 0;
    for (const Point s : title.samples)
        unlike += Distance(shown, at, title, {}, s) > 6;
    EXPECT_EQ(unlike, 0u) << "of " << title.samples.size()
                          << " pixels of the title's art are not squares of its colour";

    weston_->Key(XK_Return, XK_Alt_L);
    at = AwaitScreen(title, true, SWITCH_SECONDS);
    ASSERT_GT(at.scale, 0);
    ASSERT_NO_FATAL_FAILURE(ClickButton(at, "exit"));
    ASSERT_NO_FATAL_FAILURE(EndsInOrder());
}

} // namespace
