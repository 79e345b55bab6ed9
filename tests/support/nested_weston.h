#pragma once
// A Wayland compositor (weston) of its own for one test, shown as a window on the test's own X
// server: what a Wayland client draws is read back through that server, and keys typed into the
// compositor's window reach the client that has the keyboard. Its runtime folder
// (XDG_RUNTIME_DIR, mode 700) is a temporary folder of its own; the compositor, the helper clients
// it starts and the folder all go with the object, whatever the test did meanwhile.

#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <sys/types.h>
#include <thread>
#include <utility>
#include <vector>

struct _XDisplay;

namespace testing_support {

class PrivateDesktop;

class NestedWeston {
public:
    // What the compositor shows where no client draws: a colour no picture of the game has.
    static constexpr uint32_t BACKGROUND = 0xFF00FF;

    // Starts weston on the desktop (which has no window manager) with one output that covers the
    // desktop, at the output scale given (2: a HiDPI output of half the desktop's size in the
    // compositor's units, whose clients draw at twice the size of their windows), and waits until
    // it takes clients and shows its background. Output and pointer positions are in pixels. With
    // idleSeconds above 0 it blanks its output after that long without input, as a desktop blanks
    // its screen: it then shows no client and sends none of them a frame callback, until the next
    // input (a move of the pointer) wakes it. Such a compositor is kept awake from its start (see
    // KeepAwake).
    explicit NestedWeston(const PrivateDesktop& desktop, int scale = 1, int idleSeconds = 0);
    ~NestedWeston();
    NestedWeston(const NestedWeston&) = delete;
    NestedWeston& operator=(const NestedWeston&) = delete;

    // "" when the compositor is up, else why not.
    const std::string& Error() const { return error_; }
    // The runtime folder and the socket's name in it (WAYLAND_DISPLAY).
    std::string RuntimeDir() const { return runtime_.Path(); }
    static constexpr const char* SOCKET = "wl-pelorin-test";
    // The variables that put a client on this compositor through SDL's Wayland driver, with no X
    // display to fall back on.
    std::vector<std::pair<std::string, std::string>> ClientEnvironment() const;

    struct Output {
        int w = 0, h = 0;
        std::vector<uint32_t> rgb; // 0xRRGGBB row by row
        uint32_t At(int x, int y) const { return rgb[static_cast<size_t>(y) * w + x]; }
    };
    // The output as the compositor's window shows it on the X server.
    Output Shown() const;
    // Presses and releases a key (an X keysym) in the compositor's window, with the modifier's
    // keysym (0 for none) held around it.
    void Key(unsigned long keysym, unsigned long modifier = 0) const;
    // Moves the pointer to (x, y) of the output, as a player's mouse would.
    void MovePointer(int x, int y) const;
    // Presses and releases a mouse button (1: the left one) where the pointer is.
    void Click(unsigned int button = 1) const;
    // While on, a compositor that blanks when idle is kept awake: four times a second the pointer
    // moves by a pixel and back, as under a resting hand, however long a test's look at the output
    // takes. Weston never shows a surface that a client mapped while its output was blank, not
    // even once it wakes; a program started meanwhile would stay unseen.
    void KeepAwake(bool on) { awake_ = on; }

    // The compositor's process, -1 when it is not running.
    pid_t Pid() const { return weston_.pid; }

    // The first number of weston's version, 0 when it cannot be told.
    static int Version();

private:
    bool Start(const PrivateDesktop& desktop, int scale, int idleSeconds);
    void Nudge(const std::string& display);
    std::string Log() const;

    TempDir runtime_;
    ChildProcess weston_;
    _XDisplay* x_ = nullptr;
    unsigned long window_ = 0;
    int width_ = 0, height_ = 0;
    std::string error_;
    // One move, key or click at a time, the nudges' included.
    mutable std::mutex input_;
    std::atomic<bool> awake_{false}, stop_{false};
    std::thread nudger_;
};

} // namespace testing_support
