// The drawn message box in a process whose display is open, as the game shows it where its box
// program does not work: on the test's X server through SDL's X11 driver, its picture drawn through
// an OpenGL renderer of SDL's as on Wayland. The box shows as drawn, and the display's window, its
// OpenGL context and its events are as they were after it.

#include "platform/graphics.h"
#include "platform/input.h"
#include "platform/message_box/drawn_message_box.h"
#include "tests/support/shown_window.h"

#include <SDL.h>
#include <gtest/gtest.h>
// After the test library, whose names X's macros (None) would replace.
#include <X11/Xlib.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr const char* TITLE = "A drawn box";

// The first viewable window of the screen titled so, 0 when none is.
Window Titled(Display* x, const char* title) {
    Window root = 0, parent = 0, *children = nullptr, found = 0;
    unsigned int count = 0;
    if (!XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &count))
        return 0;
    for (unsigned int i = 0; i < count && !found; ++i) {
        char* name = nullptr;
        XWindowAttributes a;
        if (XGetWindowAttributes(x, children[i], &a) && a.map_state == IsViewable &&
            XFetchName(x, children[i], &name) && name && std::strcmp(name, title) == 0)
            found = children[i];
        if (name)
            XFree(name);
    }
    if (children)
        XFree(children);
    return found;
}

// Waits (a minute at most, or until done) until the box shows the picture, then closes it as a
// window manager's close button does, on a connection of its own; what it showed last, and
// whether it closed it. With no picture it only waits: the box is not read, as its window may go
// meanwhile.
struct Closing {
    std::vector<uint32_t> shown;
    bool closed = false;
};
Closing ReadAndClose(const std::vector<uint32_t>& picture, int w, int h,
                     const std::atomic<bool>& done) {
    Closing c;
    std::vector<uint32_t>& shown = c.shown;
    Display* x = XOpenDisplay(nullptr);
    if (!x)
        return c;
    const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    Window box = 0;
    while (!done && std::chrono::steady_clock::now() < limit) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        box = Titled(x, TITLE);
        if (box && !picture.empty()) {
            shown = testing_support::ReadDrawable(x, box, w, h);
            if (shown == picture)
                break;
        }
    }
    if (box) {
        testing_support::AskToClose(x, box);
        XSync(x, False);
        c.closed = true;
    }
    XCloseDisplay(x);
    return c;
}

TEST(DrawnBox, ShownWhileTheDisplayIsOpenLeavesItsWindowContextAndEventsAsTheyWere) {
    // Where SDL draws a window's picture through OpenGL (always on Wayland), the box's renderer
    // makes a context of its own current.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "opengl");
    ASSERT_TRUE(platform::Graphics(800, 600, 0));
    platform::SetClsColor(0, 0, 255);
    platform::Cls();
    platform::Flip(0);
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    const SDL_GLContext gl = SDL_GL_GetCurrentContext();
    ASSERT_NE(gl, nullptr);
    // A key for the display's window waits in SDL's queue as the box shows.
    platform::InjectKey(platform::KEY_A, true);

    const std::string text = "A line\nand the second, with \xC3\xA4 and \xE2\x82\xAC";
    const platform::detail::TBoxPicture drawn = platform::detail::DrawBox(TITLE, text);
    const std::atomic<bool> done{false};
    std::future<Closing> closed =
        std::async(std::launch::async, ReadAndClose, drawn.rgb, drawn.layout.width,
                   drawn.layout.height, std::cref(done));
    EXPECT_TRUE(platform::detail::ShowDrawnMessageBox(TITLE, text, "org.pelorin.test"));
    EXPECT_TRUE(closed.get().shown == drawn.rgb) << "the box does not show its picture";

    EXPECT_EQ(SDL_GL_GetCurrentWindow(), window);
    EXPECT_EQ(SDL_GL_GetCurrentContext(), gl);
    int keys = 0;
    const int hook = platform::AddHook([&keys](const platform::TEvent& e) {
        keys += e.id == platform::EVENT_KEYDOWN && e.data == platform::KEY_A;
    });
    platform::PollSystem();
    platform::RemoveHook(hook);
    EXPECT_EQ(keys, 1);
    platform::SetClsColor(255, 0, 0);
    platform::Cls();
    platform::Flip(0);
    const testing_support::ShownPixels shown = testing_support::WindowAsShown();
    ASSERT_FALSE(shown.rgb.empty());
    EXPECT_EQ(shown.At(400, 300), 0xFF0000u);
    platform::EndGraphics();
    SDL_ResetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
}

// SDL asks the process to end where the display is lost: the box goes at once, and the request
// stays for the display's own events.
TEST(DrawnBox, ARequestToEndFromSdlEndsTheBoxAndStaysForTheDisplay) {
    ASSERT_TRUE(platform::Graphics(800, 600, 0));
    platform::InjectQuit();
    // Closed after a minute, should it wait on.
    std::atomic<bool> done{false};
    std::future<Closing> closer = std::async(std::launch::async, ReadAndClose,
                                             std::vector<uint32_t>{}, 0, 0, std::cref(done));
    EXPECT_TRUE(platform::detail::ShowDrawnMessageBox(TITLE, "Lost", "org.pelorin.test"));
    done = true;
    EXPECT_FALSE(closer.get().closed) << "the box waited on";
    int requests = 0;
    const int hook = platform::AddHook([&requests](const platform::TEvent& e) {
        requests += e.id == platform::EVENT_APPTERMINATE;
    });
    platform::PollSystem();
    platform::RemoveHook(hook);
    EXPECT_EQ(requests, 1);
    platform::EndGraphics();
}

} // namespace
