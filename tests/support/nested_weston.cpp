#include "tests/support/nested_weston.h"

#include "tests/support/private_desktop.h"
#include "tests/support/processes.h"
#include "tests/support/shown_window.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testing_support {

namespace {

// How long the compositor may take to come up, and to go, on a loaded machine.
constexpr double START_SECONDS = 60, END_SECONDS = 60;

// Locking and the panel would cover the client's picture in the middle of a test; the animations
// would show it half faded in. The idle time (0: never) goes before it.
constexpr const char* CONFIG = "[shell]\n"
                               "locking=false\n"
                               "panel-position=none\n"
                               "background-color=0xffff00ff\n"
                               "animation=none\n"
                               "close-animation=none\n"
                               "startup-animation=none\n"
                               "focus-animation=none\n";

} // namespace

int NestedWeston::Version() {
    ChildProcess run = StartChild("/bin/sh", {}, {"-c", "exec weston --version >&2"});
    int status = 0;
    WaitChild(run, START_SECONDS, status);
    const std::string said = ReadErrorOutput(run);
    const size_t at = said.find("weston ");
    int major = 0;
    if (at == std::string::npos || std::sscanf(said.c_str() + at, "weston %d", &major) != 1)
        return 0;
    return major;
}

NestedWeston::NestedWeston(const PrivateDesktop& desktop, int scale, int idleSeconds) {
    if (!Start(desktop, scale, idleSeconds) && error_.empty())
        error_ = "weston did not start";
}

bool NestedWeston::Start(const PrivateDesktop& desktop, int scale, int idleSeconds) {
    if (!desktop.Error().empty()) {
        error_ = "no desktop: " + desktop.Error();
        return false;
    }
    // The compositor's window has the desktop's size in pixels; the output, in the compositor's
    // own units, is that over the scale.
    width_ = desktop.Width();
    height_ = desktop.Height();
    if (scale < 1 || width_ % scale != 0 || height_ % scale != 0) {
        error_ = "a desktop of " + std::to_string(width_) + "x" + std::to_string(height_) +
                 " pixels has no output at scale " + std::to_string(scale);
        return false;
    }
    // A runtime folder is the user's alone; a compositor refuses a wider one.
    const std::string dir = runtime_.Path();
    const std::string config =
        "[core]\nidle-time=" + std::to_string(std::max(idleSeconds, 0)) + "\n" + CONFIG;
    if (chmod(dir.c_str(), 0700) != 0 || !WriteTextFile(dir + "weston.ini", config)) {
        error_ = "no runtime folder";
        return false;
    }
    const int version = Version();
    if (version <= 0) {
        error_ = "no weston to run";
        return false;
    }
    // Weston 12 named its back ends and renderers afresh.
    std::vector<std::string> args = {"-c", "exec weston \"$@\"", "weston"};
    if (version >= 12) {
        args.push_back("--backend=x11");
        args.push_back("--renderer=pixman");
    } else {
        args.push_back("--backend=x11-backend.so");
        args.push_back("--use-pixman");
    }
    for (const std::string& a :
         {"--width=" + std::to_string(width_ / scale),
          "--height=" + std::to_string(height_ / scale), "--scale=" + std::to_string(scale),
          std::string("--socket=") + SOCKET, "--config=" + dir + "weston.ini",
          "--log=" + dir + "weston.log"})
        args.push_back(a);
    weston_ = StartChild("/bin/sh",
                         {{"DISPLAY", desktop.Name()},
                          {"XDG_RUNTIME_DIR", dir},
                          {"WAYLAND_DISPLAY", ""},
                          {"WAYLAND_SOCKET", ""}},
                         args);
    if (weston_.pid <= 0)
        return false;

    x_ = XOpenDisplay(desktop.Name().c_str());
    if (!x_) {
        error_ = "no connection to the desktop";
        return false;
    }
    bool ended = false;
    int looks = 0;
    const bool up = Within(START_SECONDS, [&] {
        int status = 0;
        ended = ended || waitpid(weston_.pid, &status, WNOHANG) == weston_.pid;
        if (ended)
            return true;
        struct stat socket{};
        if (stat((dir + SOCKET).c_str(), &socket) != 0 || !S_ISSOCK(socket.st_mode))
            return false;
        // The compositor's window is the only one on a desktop without a window manager.
        ::Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        window_ = 0;
        if (XQueryTree(x_, DefaultRootWindow(x_), &root, &parent, &children, &count)) {
            for (unsigned int i = 0; i < count && !window_; ++i) {
                XWindowAttributes a;
                if (XGetWindowAttributes(x_, children[i], &a) && a.map_state == IsViewable &&
                    a.width == width_ && a.height == height_)
                    window_ = children[i];
            }
            if (children)
                XFree(children);
        }
        // A compositor that blanks when idle is kept awake until it is up: each look moves the
        // pointer.
        if (window_ && idleSeconds > 0) {
            XWarpPointer(x_, 0, window_, 0, 0, 0, 0, width_ / 2 + (++looks % 2), height_ / 2);
            XSync(x_, False);
        }
        // The shell has drawn its background once nearly all the output shows it (the
        // compositor's pointer is drawn over it).
        const Output shown = window_ ? Shown() : Output{};
        const auto background = std::count(shown.rgb.begin(), shown.rgb.end(), BACKGROUND);
        return !shown.rgb.empty() && background * 10 > static_cast<long>(shown.rgb.size()) * 9;
    });
    if (up && !ended && idleSeconds > 0) {
        awake_ = true;
        nudger_ = std::thread(&NestedWeston::Nudge, this, desktop.Name());
    }
    if (up && !ended) {
        // Keys go to the compositor's window from now on. Set at each key, the focus would go out
        // of the compositor and back in, and the client would lose the keyboard and get it back
        // around the key, as a player who switches windows.
        XWarpPointer(x_, 0, window_, 0, 0, 0, 0, width_ / 2, height_ / 2);
        XSetInputFocus(x_, window_, RevertToParent, CurrentTime);
        XSync(x_, False);
    }
    if (ended) {
        weston_.pid = -1;
        error_ = "weston ended at its start:\n" + Log();
    } else if (!up) {
        error_ =
            "weston showed no background within " + std::to_string(START_SECONDS) + " s:\n" + Log();
    }
    return up && !ended;
}

NestedWeston::~NestedWeston() {
    stop_ = true;
    if (nudger_.joinable())
        nudger_.join();
    if (x_)
        XCloseDisplay(x_);
    if (weston_.pid > 0) {
        // The shell and the other helpers it started go with it; any that stays is ended here.
        const std::vector<Process> helpers = Descendants(weston_.pid);
        kill(weston_.pid, SIGTERM);
        int status = 0;
        WaitChild(weston_, END_SECONDS, status);
        const auto gone = [&helpers] {
            for (const Process& p : helpers)
                if (Running(p))
                    return false;
            return true;
        };
        if (!Within(END_SECONDS, gone))
            for (const Process& p : helpers)
                if (Running(p))
                    kill(p.pid, SIGKILL);
    }
    if (weston_.errorOutput >= 0)
        close(weston_.errorOutput);
}

// On a connection of its own: Xlib's connections are not shared between threads here.
void NestedWeston::Nudge(const std::string& display) {
    Display* x = XOpenDisplay(display.c_str());
    if (!x)
        return;
    while (!stop_) {
        if (awake_) {
            const std::lock_guard<std::mutex> lock(input_);
            XWarpPointer(x, 0, 0, 0, 0, 0, 0, -1, 0);
            XWarpPointer(x, 0, 0, 0, 0, 0, 0, 1, 0);
            XSync(x, False);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    XCloseDisplay(x);
}

std::vector<std::pair<std::string, std::string>> NestedWeston::ClientEnvironment() const {
    return {{"XDG_RUNTIME_DIR", runtime_.Path()},
            {"WAYLAND_DISPLAY", SOCKET},
            {"WAYLAND_SOCKET", ""},
            {"DISPLAY", ""},
            {"SDL_VIDEODRIVER", "wayland"}};
}

NestedWeston::Output NestedWeston::Shown() const {
    Output shown;
    if (!x_ || !window_)
        return shown;
    shown.rgb = ReadDrawable(x_, window_, width_, height_);
    if (!shown.rgb.empty()) {
        shown.w = width_;
        shown.h = height_;
    }
    return shown;
}

void NestedWeston::Key(unsigned long keysym, unsigned long modifier) const {
    if (!x_ || !window_)
        return;
    const std::lock_guard<std::mutex> lock(input_);
    const KeyCode held = modifier ? XKeysymToKeycode(x_, modifier) : 0;
    const KeyCode key = XKeysymToKeycode(x_, keysym);
    if (held)
        XTestFakeKeyEvent(x_, held, True, CurrentTime);
    XTestFakeKeyEvent(x_, key, True, CurrentTime);
    XTestFakeKeyEvent(x_, key, False, CurrentTime);
    if (held)
        XTestFakeKeyEvent(x_, held, False, CurrentTime);
    XSync(x_, False);
}

void NestedWeston::MovePointer(int x, int y) const {
    if (!x_ || !window_)
        return;
    // The compositor's X back end moves its own pointer by the X pointer's motion, held at the
    // output's edges, and puts it where the X pointer is only when that enters its window. So the
    // X pointer is moved next to the place while this connection holds it, out of the compositor's
    // window, let back in there, and moved by one pixel onto the place: a motion, which wakes a
    // compositor that blanked its output, as a player's mouse does.
    const int beside = x + 1 < width_ ? x + 1 : x - 1;
    const std::lock_guard<std::mutex> lock(input_);
    XGrabPointer(x_, DefaultRootWindow(x_), False, 0, GrabModeAsync, GrabModeAsync, None, None,
                 CurrentTime);
    XWarpPointer(x_, 0, window_, 0, 0, 0, 0, beside, y);
    XUngrabPointer(x_, CurrentTime);
    XWarpPointer(x_, 0, window_, 0, 0, 0, 0, x, y);
    XSync(x_, False);
}

void NestedWeston::Click(unsigned int button) const {
    if (!x_ || !window_)
        return;
    const std::lock_guard<std::mutex> lock(input_);
    XTestFakeButtonEvent(x_, button, True, CurrentTime);
    XTestFakeButtonEvent(x_, button, False, CurrentTime);
    XSync(x_, False);
}

std::string NestedWeston::Log() const {
    return ReadTextFile(runtime_.Path() + "weston.log");
}

} // namespace testing_support
