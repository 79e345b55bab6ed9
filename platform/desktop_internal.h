#pragma once
// What the display asks of the program's desktop identity around showing its window.

struct SDL_Window;

namespace platform::detail {

// Before the window is mapped: its icon, where one is wanted, and the launcher's startup
// notification named on it.
void DressWindow(SDL_Window* window);
// Once the window is shown: the launcher's startup notification ends, the first time only.
void WindowShown(SDL_Window* window);

} // namespace platform::detail
