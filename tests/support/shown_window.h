#pragma once
// What the X server shows in the program's window: the proof that a flipped frame reached the
// screen, not only the program's own buffers.

#include <cstddef>
#include <cstdint>
#include <vector>

struct _XDisplay;

namespace testing_support {

struct ShownPixels {
    int w = 0, h = 0;
    std::vector<uint32_t> rgb; // 0xRRGGBB row by row
    uint32_t At(int x, int y) const { return rgb[static_cast<std::size_t>(y) * w + x]; }
};

// The window of the current OpenGL context as the server shows it, read on the display's own
// connection, so after everything the program has sent; empty when the display is not on X11.
ShownPixels WindowAsShown();

// A w by h area of an X drawable from (0, 0), as 0xRRGGBB row by row; empty when unreadable.
std::vector<uint32_t> ReadDrawable(_XDisplay* display, unsigned long drawable, int w, int h);

// Asks an X window to close as a window manager's close button does (WM_DELETE_WINDOW).
void AskToClose(_XDisplay* display, unsigned long window);

} // namespace testing_support
