// Both boxes that the program draws, the X one and the one in a window of SDL's, on a screen of
// which the desktop leaves windows only a part (panels around it, as the window manager tells in
// _NET_WORKAREA): a title far wider than that part leaves the box on it, no wider than it.

#include "platform/message_box/drawn_message_box.h"
#include "platform/message_box/x11_message_box.h"
#include "tests/support/shown_window.h"

#include <SDL.h>
#include <gtest/gtest.h>
// After the test library, whose names X's macros (None) would replace.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

// The viewable windows on the root, and the title of each (the X box's is UTF-8, which
// XFetchName does not read).
std::vector<std::pair<Window, std::string>> Shown(Display* x) {
    std::vector<std::pair<Window, std::string>> shown;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &count))
        return shown;
    for (unsigned int i = 0; i < count; ++i) {
        XWindowAttributes a;
        if (!XGetWindowAttributes(x, children[i], &a) || a.map_state != IsViewable)
            continue;
        Atom type = 0;
        int format = 0;
        unsigned long length = 0, after = 0;
        unsigned char* name = nullptr;
        std::string title;
        if (XGetWindowProperty(x, children[i], XA_WM_NAME, 0, 1024, False, AnyPropertyType, &type,
                               &format, &length, &after, &name) == Success &&
            name && format == 8)
            title.assign(reinterpret_cast<const char*>(name), length);
        if (name)
            XFree(name);
        shown.emplace_back(children[i], title);
    }
    if (children)
        XFree(children);
    return shown;
}

struct Place {
    bool found = false;
    int x = 0, y = 0, w = 0, h = 0;
};

// Waits (a minute at most) until a box titled so shows, then closes it as a window manager's close
// button does, on a connection of its own; where it stood. Past the minute it closes whatever
// shows, so that the box waits no longer.
Place PlaceAndClose(const std::string& title) {
    Place p;
    Display* x = XOpenDisplay(nullptr);
    if (!x)
        return p;
    const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    std::vector<Window> close;
    bool late = false;
    for (;;) {
        late = std::chrono::steady_clock::now() > limit;
        for (const auto& [window, name] : Shown(x))
            if (name == title || late)
                close.push_back(window);
        if (!close.empty() || late)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    Window root = 0;
    unsigned int w = 0, h = 0, border = 0, depth = 0;
    // No window manager runs: the box stands where it put itself, on the root window.
    p.found =
        !late && XGetGeometry(x, close.front(), &root, &p.x, &p.y, &w, &h, &border, &depth) != 0;
    p.w = static_cast<int>(w);
    p.h = static_cast<int>(h);
    for (Window window : close)
        testing_support::AskToClose(x, window);
    XSync(x, False);
    XCloseDisplay(x);
    return p;
}

TEST(BoxOnTheScreen, ALongTitleLeavesTheBoxWithinThePartOfTheScreenLeftToWindows) {
    Display* x = XOpenDisplay(nullptr);
    ASSERT_NE(x, nullptr);
    // A window listed may be gone when it is asked about (SDL makes and destroys some of its own
    // as it starts): that error is no failure, where Xlib's own handler would end the process.
    const XErrorHandler before = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    // SDL draws its box through X's own framebuffer, not through OpenGL: the driver it would load
    // and unload again keeps a few bytes that the leak check can no longer name as the driver's.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // Of the test's 1024 by 768 screen, 600 by 500 pixels from (100, 40).
    constexpr int LEFT = 100, TOP = 40, WIDTH = 600, HEIGHT = 500;
    const long area[] = {LEFT, TOP, WIDTH, HEIGHT};
    const Atom workArea = XInternAtom(x, "_NET_WORKAREA", False);
    XChangeProperty(x, DefaultRootWindow(x), workArea, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(area), 4);
    XSync(x, False);

    struct Case {
        const char* name;
        std::function<bool(const std::string&)> show;
    };
    const Case cases[] = {
        {"the X box",
         [](const std::string& title) {
             return platform::detail::ShowX11MessageBox(title, "A notice", "pelorin-test", {});
         }},
        {"the box in a window of SDL's",
         [](const std::string& title) {
             return platform::detail::ShowDrawnMessageBox(title, "A notice", "org.pelorin.test");
         }},
    };
    // Far wider than the screen in any font: the frame cuts it short.
    const std::string title = "A box " + std::string(200, 'W');
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::future<Place> placed = std::async(std::launch::async, PlaceAndClose, title);
        EXPECT_TRUE(c.show(title));
        const Place p = placed.get();
        ASSERT_TRUE(p.found) << "no box";
        EXPECT_EQ(p.w, WIDTH);
        EXPECT_GE(p.x, LEFT);
        EXPECT_GE(p.y, TOP);
        EXPECT_LE(p.x + p.w, LEFT + WIDTH);
        EXPECT_LE(p.y + p.h, TOP + HEIGHT);
    }
    XDeleteProperty(x, DefaultRootWindow(x), workArea);
    XCloseDisplay(x);
    XSetErrorHandler(before);
    SDL_ResetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
}

} // namespace
