#pragma once
// The message box drawn by the program itself in a window of SDL's, for a display where the X box
// cannot be shown: a Wayland display alone. SDL's own box there needs a desktop's dialog program
// (zenity, kdialog) that a player may not have, and carries nothing of the game's; this one needs
// nothing beyond SDL, draws with the built-in font, and asks for the game's app id. It looks as the
// X box looks.

#include "platform/message_box/box_look.h"

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

namespace platform::detail {

// The box as it is drawn: its text in lines (split at its line feeds), each character that the
// built-in font lacks (beyond Latin-1) drawn as a question mark, and its button, pressed or not;
// as wide as a window frame needs for the title too, but no wider than widest (LayOutBox).
struct TBoxPicture {
    TBoxLayout layout;
    std::vector<uint32_t> rgb; // 0xRRGGBB row by row, layout.width by layout.height
};
constexpr int NO_BOUND = INT_MAX;
TBoxPicture DrawBox(const std::string& title, const std::string& text, bool pressed = false,
                    int widest = NO_BOUND);

// The app id of the program's windows: SDL's, from SDL_VIDEO_WAYLAND_WMCLASS, else the desktop
// entry's ID.
std::string AppId();

// Shows the box in a window titled title, with the app id given, and waits until it is answered:
// its button, Return, Escape or space let go in it, or the compositor's close. False, with nothing
// shown, where SDL's video opens on no display that shows windows (Wayland, or X). In a process
// whose SDL runs a display of its own already, the OpenGL context current before is current again
// after, and the events of that display wait in SDL's queue as they came.
bool ShowDrawnMessageBox(const std::string& title, const std::string& text,
                         const std::string& appId);

} // namespace platform::detail
