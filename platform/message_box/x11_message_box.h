#pragma once
// The message box drawn on the X server by the program itself. SDL's box names neither the program
// nor its process and carries no icon, and offers no way in before it is mapped: a window manager
// and a task list could not tie it to the game. This one carries the game's class, its process and
// its icon from the start, so that whoever manages the window sees them when it first does.

#include <cstdint>
#include <string>
#include <vector>

namespace platform::detail {

// An icon as _NET_WM_ICON holds it: for each size its width, its height, then its pixels as
// 0xAARRGGBB (not premultiplied), row by row.
using TIconItems = std::vector<uint32_t>;

// The class of the program's windows, name and class alike: SDL's, from SDL_VIDEO_X11_WMCLASS,
// else the desktop entry's ID.
std::string WindowClass();

// Shows the box on the X display that DISPLAY names, as a window of this process of class wmClass
// with the icon (none when empty), and waits until it is answered: its button, Return, Escape,
// or the window manager's close. False, with nothing shown, where no display opens or it has no
// font to draw with.
bool ShowX11MessageBox(const std::string& title, const std::string& text,
                       const std::string& wmClass, const TIconItems& icon);

// The icon in a sealed file in memory, for a box program to read on its standard input; -1 where
// there is none or none can be made. Closed on exec.
int IconFile(const TIconItems& icon);
// The icon that fd holds when it is such a file, read from its start; empty otherwise (a terminal,
// a pipe, a file that anyone could change, items that do not add up).
TIconItems ReadIconFile(int fd);

} // namespace platform::detail
