#pragma once
// What the display shares with the drawing, image and event code of the layer.

#include <cstdint>

struct SDL_Window;

namespace platform::detail {

// Starts SDL's event and timer subsystems once (the first event poll); false when SDL cannot.
bool InitSdlEvents();
// True once the video subsystem failed to start: no display could be opened, so no desktop shows
// anything of this process.
bool DisplayUnreachable();
// The video drivers that SDL falls back on when no display opens, which show nothing: a game on one
// would run unseen until killed, so they serve only where they are asked for by name
// (WantedVideoDrivers: tests, benchmarks), and no box is shown under them. True for no driver at
// all.
bool ShowsNothing(const char* driver);
// The video drivers asked for by name, as SDL reads them: SDL_VIDEODRIVER, and under SDL 3's SDL 2
// layer also SDL 3's SDL_VIDEO_DRIVER (which that layer copies SDL_VIDEODRIVER into, so that a
// program started from one inherits both). Null or empty where none is.
const char* WantedVideoDrivers();
// True while a display is open: drawing then goes into the logical frame.
bool DisplayReady();
// True while the GL context exists (textures can be made and freed), open or not.
bool GlContextAlive();
// Changes whenever a new GL context is made, so that textures of an old one are not reused.
uint64_t GlContextSerial();
SDL_Window* SdlWindow();
uint32_t SdlWindowId();

// Window coordinates (SDL's, in points) to the logical screen and back; without a display both
// are the identity. WindowToLogical clamps to the logical screen.
void WindowToLogical(int wx, int wy, int& lx, int& ly);
void LogicalToWindow(int lx, int ly, int& wx, int& wy);
// Where SDL has the pointer over the open window, on the logical screen; false, and (lx, ly) left
// alone, where SDL has it elsewhere.
bool PointerOverWindow(int& lx, int& ly);
} // namespace platform::detail
