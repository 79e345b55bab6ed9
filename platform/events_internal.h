#pragma once
// What the event queue shares with the timers, the polled input, the key table and the display.

#include "platform/pointer_place_internal.h"

#include <functional>
#include <memory>

union SDL_Event;

namespace platform::detail {

// A program that did not catch the requests to end for its whole run (CatchRequestsToEnd) has them
// caught while SDL's events run, from before their start (SDL then leaves SIGINT and SIGTERM to
// us) to SDL_Quit, where they get their default action back.
void CatchRequestsWhileSdlRuns();
void ReleaseRequestsAfterSdl();
// True while a request to end waits for the next poll: a wait that blocks the main thread (the
// system's message box) ends on it and leaves it pending.
bool EndRequested();
// While one stands, a request to end that is caught ends the process at once, as its default
// action would: a wait that nothing can end otherwise (the system's message box shown in this
// process, a display server that accepted the connection and never answers) ends with the process.
// The handler stays in place, so SDL's start meanwhile leaves the requests to the event layer.
class TRequestsEndAtOnce {
public:
    TRequestsEndAtOnce();
    ~TRequestsEndAtOnce();
    TRequestsEndAtOnce(const TRequestsEndAtOnce&) = delete;
    TRequestsEndAtOnce& operator=(const TRequestsEndAtOnce&) = delete;
};
// One event as SDL's queue hands it over (in SDL 2's layout, which SDL 3's layer converts to),
// turned into the layer's events. Tests give it what they cannot push into SDL's queue in the same
// layout on SDL 2 and SDL 3: text input, which SDL 3 holds by a pointer.
void TranslateSdlEvent(const SDL_Event& e);
// Posts the tick of every due timer (timer.cpp); PollSystem calls it.
void CheckTimers();
// Notices a lost audio device and looks for a new one, each at its own modest interval
// (audio.cpp); PollSystem calls it.
void WatchAudioDevice();
// The pointer's logical position, kept from every mouse event; off the picture while the
// pointer is not over the window.
void LastMousePosition(int& x, int& y);
// A window about to change (shown anew, or full screen) has the pointer over it only once the
// window system says so.
void PointerOffNewWindow();
// A window just shown: the pointer is over it where the window system has it there, on the spot of
// the picture under it now (TPointerPlace says whose word counts).
void PointerOverNewWindow();
// The pointer's place follows a compositor's own word as the watch reads it (null: it cannot be
// watched), besides SDL's, for as long as the window lives; FollowSdlAlone ends that, before the
// connection closes.
void FollowCompositor(std::unique_ptr<TPointerWatch> watch,
                      std::function<const void*()> windowSurface);
void FollowSdlAlone();
// The SDL key symbol (SDL_Keycode) of a key code; 0 for none.
int SdlKeyFromKeyCode(int key);
// The key code of a physical key (SDL_Scancode) in the US layout: the fallback for key symbols
// of other layouts that have no code of their own.
int KeyCodeFromScancode(int scancode);

} // namespace platform::detail
