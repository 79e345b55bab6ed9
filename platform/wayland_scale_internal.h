#pragma once
// Window sizes on a Wayland output at a scale above 1, for every window of the program's (the
// game's and the drawn message box's).

#include <SDL.h>

#include <cstdlib>

namespace platform::detail {

// SDL 3's SDL 2 layer sizes a window in the output's pixels, so that on an output at scale 2 it
// would have half the size of every other window; in the desktop's units it has the size it has at
// scale 1, as under SDL 2. The layer sets its own value as SDL first starts, over any set before at
// the normal priority; the player's environment still decides where it names one. SDL 2 knows no
// such hint.
inline void KeepWindowsInDesktopUnits() {
    constexpr const char* SCALE_TO_DISPLAY = "SDL_VIDEO_WAYLAND_SCALE_TO_DISPLAY";
    if (!std::getenv(SCALE_TO_DISPLAY))
        SDL_SetHintWithPriority(SCALE_TO_DISPLAY, "0", SDL_HINT_OVERRIDE);
}

} // namespace platform::detail
