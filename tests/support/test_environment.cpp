// Every test process runs with the same environment however it is started (ctest, by hand, under a
// debugger, from a developer's desktop session): audio on OpenAL Soft's null output, no blocking
// message box, files for people to look at in the build's test-output folder. Values already set
// by the caller are kept.
//
// Nor does a test, or a program it starts (the game, its helpers, a launcher), reach into the
// session it was started from. The first test process gives itself and all it starts a session of
// the suite's own: a runtime folder of its own (where a Wayland compositor, a sound server or a bus
// keep their sockets), no session bus (with none named, libdbus autolaunches one through
// dbus-launch, which takes a connection to the X server in DISPLAY: a test's display that serves
// one connection would lose it to that), no Wayland display (the display under test is the X
// server in DISPLAY, the test's own, or one a test starts and names), and the C locale. A test
// that wants any of these sets it for the program it starts. Processes started by a test process
// (its re-runs among them) keep what they are given.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

// The suite's runtime folder, as the first test process made it; set, it marks a process that a
// test process started.
constexpr const char* RUNTIME_VAR = "PELORIN_TEST_RUNTIME_DIR";

struct TestEnvironment {
    TestEnvironment() {
        setenv("ALSOFT_DRIVERS", "null", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        setenv("PELORIN_HEADLESS", "1", 0);
        setenv("PELORIN_TEST_OUTPUT", PELORIN_TEST_OUTPUT_DIR, 0);
        setenv("PELORIN_SOURCE_DIR", PELORIN_SOURCE_ROOT, 0);
        if (!std::getenv(RUNTIME_VAR))
            OwnSession();
    }
    ~TestEnvironment() {
        std::error_code ec;
        if (owner == getpid())
            std::filesystem::remove_all(runtime, ec);
    }

    void OwnSession() {
        // Inside the runtime folder given, where there is one (scripts/test's, which goes with
        // its run; a desktop's), so that a process killed before its end leaves nothing behind
        // elsewhere.
        std::error_code ec;
        const char* given = std::getenv("XDG_RUNTIME_DIR");
        std::filesystem::path base = given && *given && access(given, W_OK | X_OK) == 0
                                         ? std::filesystem::path(given)
                                         : std::filesystem::temp_directory_path(ec);
        std::string folder = (base / "pelorin-tests-XXXXXX").string();
        if (mkdtemp(folder.data())) { // mode 700, as a runtime folder must be
            runtime = folder;
            owner = getpid();
            setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
        }
        setenv(RUNTIME_VAR, runtime.empty() ? "-" : runtime.c_str(), 1);
        setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/dev/null/no-session-bus", 1);
        unsetenv("WAYLAND_DISPLAY");
        unsetenv("WAYLAND_SOCKET");
        setenv("LC_ALL", "C.UTF-8", 1);
        unsetenv("LANGUAGE");
    }

    std::string runtime;
    pid_t owner = -1;
};

const TestEnvironment environment;

} // namespace
