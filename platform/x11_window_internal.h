#pragma once
// What the display asks of the X server itself under SDL's X11 driver. Under any other driver
// (the dummy and offscreen ones of the tests, Wayland) each of these does nothing.

#include "platform/pixmap.h"

#include <string>
#include <vector>

struct SDL_Window;

namespace platform::detail {

// Takes the handling of X errors over from SDL, whose handler ends the process: an error about a
// window that is not the display's own (a window manager's frame that is already gone) is only
// reported as a warning, any other is kept for RaiseXError. Called once the video subsystem is up.
void WatchXErrors();
// Lets a lost connection to an X server leave the layer's last words, naming the display, before
// the X library ends the process as it does (its line on standard error, status 1). Called before
// the display's first try: the connection may go while SDL opens and closes it there.
void WatchXConnection();
// The display's window, that X errors are judged by (null when there is none).
void SetOwnWindow(SDL_Window* window);
// Raises the runtime error of the first X error kept since the last call, if any.
void RaiseXError();
// Waits, for a limited time, until a window manager has let go of the just hidden window.
void AwaitWithdrawal(SDL_Window* window);
// The window's size as the server has it now (a round trip); false under any other driver.
bool WindowSizeOnServer(SDL_Window* window, int& width, int& height);

// Puts every one of the icons (RGBA pixmaps) into the window's _NET_WM_ICON at once, so that a task
// list and a title bar each pick the size they show; false under any other driver.
bool SetX11Icon(SDL_Window* window, const std::vector<PixmapPtr>& icons);
// Names the launcher's startup notification on the window (_NET_STARTUP_ID), so that a window
// manager can tie the window to it; before the window is mapped.
void SetX11StartupId(SDL_Window* window, const std::string& id);
// Tells the launcher that the start it announced is over (the startup-notification protocol's
// "remove" message to the root window): its busy pointer stops. Once the window is shown.
void EndX11Startup(SDL_Window* window, const std::string& id);
// The same without a window of the program's: on a connection of its own to the display that
// DISPLAY names, as before a message box that shows before any window. False where there is none.
bool EndX11StartupWithoutWindow(const std::string& id);

} // namespace platform::detail
