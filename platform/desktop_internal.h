#pragma once
// What the display asks of the program's desktop identity around showing its window.

#include <cstdint>
#include <vector>

struct SDL_Window;

namespace platform::detail {

// Before the window is mapped: its icon, where one is wanted, and the launcher's startup
// notification named on it.
void DressWindow(SDL_Window* window);
// Once the window is shown: the launcher's startup notification ends, the first time only.
void WindowShown(SDL_Window* window);
// Before a message box shows: the box is the program's answer to its launcher too, and it may be
// the only window of a start that fails or asks first, so the startup notification ends there.
void BoxShown();
// The icon a message box carries, every size as _NET_WM_ICON holds them: the window's, once the
// program wants its windows to carry it (SetWindowIcon); none before.
std::vector<uint32_t> BoxIcon();

} // namespace platform::detail
