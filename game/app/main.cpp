#include "game/app/program.h"
#include "platform/desktop.h"
#include "platform/input.h"

int main() {
    // Before anything reads the environment or starts a thread: the names that the display's and
    // the sound's libraries give the desktop are set there.
    platform::SetUpDesktopIdentity();
    // From the first moment, for the whole run: a request to end at a message box of start-up
    // closes the box. Here rather than in RunProgram, which tests also run in their own process.
    platform::CatchRequestsToEnd();
    return RunProgram();
}
