#pragma once
// Who the program is to the desktop it runs on: the class by which the desktop matches its window
// to its menu entry, the icon its window carries, its name in the sound server's list of programs,
// and the end of the launcher's startup notification.

namespace platform {

// First thing in main, before anything opens the display or the sound or starts a thread. The
// window's class (X11) and app id (Wayland) become the desktop entry's ID, which SDL reads from
// the environment when its video starts. The sound server lists the program by its name and icon:
// libpulse reads them from the environment when the sound library connects, and the helper
// programs inherit them. The windows carry the program's icon from their first map
// (SetWindowIcon). A launcher's startup notification (DESKTOP_STARTUP_ID, which SDL leaves alone
// on X11) is taken over for the window to end when it first shows (or a message box
// before it), and taken out of the environment, so that no helper program ends it. Values already
// in the environment stay: they are the user's.
void SetUpDesktopIdentity();

// The window carries the program's icon from now on, at the sizes a title bar and a task list
// show: the open window at once, and every window the display makes or shows again before it is
// mapped. The icon is read once, from the icon theme beside the program (IconThemePlaces); where
// it is missing or unreadable, the window goes without and one line on standard error says so.
void SetWindowIcon();

} // namespace platform
