#pragma once
// The pointer as a Wayland compositor reports it to the program, on a connection SDL opened:
// SDL 3 keeps a move back until the compositor closes its frame, and some compositors close none
// after the move that a window's new size under a resting pointer brings.

#include "platform/pointer_place_internal.h"

#include <cstdint>
#include <vector>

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
// connection; Take hands over what it read for this queue since. The watch lasts as long as the
// object: a seat that has no pointer yet, or loses it and gets it back (a mouse plugged in, or
// one asleep and awake again), or comes later, is followed as it changes.
class TWaylandPointer : public TPointerWatch {
public:
    explicit TWaylandPointer(wl_display* display);
    ~TWaylandPointer() override;
    TWaylandPointer(const TWaylandPointer&) = delete;
    TWaylandPointer& operator=(const TWaylandPointer&) = delete;

    // False where the connection gave it no queue of its own: it hears nothing.
    bool Listening() const { return registry_ != nullptr; }
    void Mark() override;
    void Take(std::vector<TPointerWord>& words) override;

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
    // The seat's pointer released: to the program, a pointer gone.
    void ReleasePointer();
    void Say(TPointerWord::Kind kind, const void* surface = nullptr, int32_t x = 0, int32_t y = 0);

    wl_display* display_ = nullptr;
    wl_event_queue* queue_ = nullptr;
    wl_registry* registry_ = nullptr;
    wl_seat* seat_ = nullptr;
    uint32_t seatName_ = 0;
    wl_pointer* pointer_ = nullptr;
    std::vector<wl_callback*> marks_; // asked for, not answered yet
    std::vector<TPointerWord> words_;
};

} // namespace platform::detail
