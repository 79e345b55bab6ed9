#pragma once
// The pointer as a Wayland compositor reports it to the program, on a connection SDL opened:
// SDL 3 keeps a move back until the compositor closes its frame, and some compositors close none
// after the move that a window's new size under a resting pointer brings.

#include <cstdint>

struct wl_callback;
struct wl_display;
struct wl_event_queue;
struct wl_pointer;
struct wl_registry;
struct wl_seat;
struct wl_surface;

namespace platform::detail {

// A pointer of its own on the connection's seat, whose events go to a queue of its own: each
// enter, leave and move is taken as it comes, without waiting for a frame. SDL reads the
// connection; Update hands over what it read for this queue since.
class TWaylandPointer {
public:
    // Watches the pointer on the connection; Watching() is false where it has no seat with a
    // pointer.
    explicit TWaylandPointer(wl_display* display);
    ~TWaylandPointer();
    TWaylandPointer(const TWaylandPointer&) = delete;
    TWaylandPointer& operator=(const TWaylandPointer&) = delete;

    bool Watching() const { return pointer_ != nullptr; }
    // Takes what the compositor sent since the last call (without reading the connection); true
    // where the pointer entered, left or moved meanwhile.
    bool Update();
    // Where the pointer is over the surface, in the surface's coordinates (SDL's window
    // coordinates); false, and (x, y) left alone, where it is over none of it. The surface is the
    // window's as it is now: SDL may give a window a new one as it shows it.
    bool Over(const wl_surface* surface, int& x, int& y) const;
    // From now on the place is known only from what the compositor says after it saw this call
    // (an enter or a move): Over is false until then. A window's new size under a resting pointer
    // leaves the place it had in the old one, and some compositors send nothing after it.
    void ForgetPlace();

private:
    static void Global(void* data, wl_registry* registry, uint32_t name, const char* interface,
                       uint32_t version);
    static void GlobalRemove(void* data, wl_registry* registry, uint32_t name);
    static void Capabilities(void* data, wl_seat* seat, uint32_t capabilities);
    static void SeatName(void* data, wl_seat* seat, const char* name);
    static void Enter(void* data, wl_pointer* pointer, uint32_t serial, wl_surface* surface,
                      int32_t x, int32_t y);
    static void Leave(void* data, wl_pointer* pointer, uint32_t serial, wl_surface* surface);
    static void Motion(void* data, wl_pointer* pointer, uint32_t time, int32_t x, int32_t y);
    static void Button(void* data, wl_pointer* pointer, uint32_t serial, uint32_t time,
                       uint32_t button, uint32_t state);
    static void Axis(void* data, wl_pointer* pointer, uint32_t time, uint32_t axis, int32_t value);
    static void Marked(void* data, wl_callback* callback, uint32_t);

    wl_display* display_ = nullptr;
    wl_surface* entered_ = nullptr; // the surface the pointer is over, where over_
    wl_event_queue* queue_ = nullptr;
    wl_seat* seat_ = nullptr;
    wl_pointer* pointer_ = nullptr;
    bool over_ = false;
    int32_t x_ = 0, y_ = 0; // wl_fixed_t
    // The place came since the last ForgetPlace; mark_ is the answer to that call's sync until it
    // comes: what comes before it the compositor sent before it saw the call.
    bool known_ = true;
    wl_callback* mark_ = nullptr;
    bool news_ = false;
};

} // namespace platform::detail
