/*
 * Reads back, through Xlib, the pixels the X server holds for the window of the current OpenGL
 * context and turns them into 0xRRGGBB values; WindowAsShown finds that window through SDL and
 * hands it to ReadDrawable, and AskToClose sends the request a window manager's close button
 * would.
 */
#include "tests/support/shown_window.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace testing_support {

ShownPixels WindowAsShown() {
    ShownPixels shown;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    // Each failed step (no current window, no X11 subsystem, no attributes) returns the empty
    // ShownPixels, with w and h still 0.
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return shown;
    XWindowAttributes a;
    if (!XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &a))
        return shown;
    shown.rgb = ReadDrawable(info.info.x11.display, info.info.x11.window, a.width, a.height);
    // w and h are set only when pixels came back, so a failed read leaves a 0 by 0 result.
    if (!shown.rgb.empty()) {
        shown.w = a.width;
        shown.h = a.height;
    }
    return shown;
}

std::vector<uint32_t> ReadDrawable(Display* display, unsigned long drawable, int w, int h) {
    std::vector<uint32_t> pixels;
    XImage* image = XGetImage(display, drawable, 0, 0, static_cast<unsigned>(w),
                              static_cast<unsigned>(h), AllPlanes, ZPixmap);
    if (!image)
        return pixels;
    pixels.resize(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const unsigned long p = XGetPixel(image, x, y);
            // The mask is shifted down to its lowest set bit and at most 8 bits are kept: with a
            // red_mask of 0xFF0000 the shift is 16, so pixel 0x123456 gives 0x12.
            const auto channel = [p](unsigned long mask) {
                int shift = 0;
                while (mask && !(mask & 1)) {
                    mask >>= 1;
                    ++shift;
                }
                return static_cast<uint32_t>((p >> shift) & mask & 255);
            };
            pixels[static_cast<size_t>(y) * w + x] = channel(image->red_mask) << 16 |
                                                     channel(image->green_mask) << 8 |
                                                     channel(image->blue_mask);
        }
    XDestroyImage(image);
    return pixels;
}

void AskToClose(Display* display, unsigned long window) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    // Both atoms are interned with False so they are created when absent; with no event mask,
    // XSendEvent delivers the message to the client that created the window.
    e.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &e);
}

} // namespace testing_support
