// The pointer of the program's own on a Wayland connection that SDL opened and reads.
#include "platform/wayland_pointer_internal.h"

#include <wayland-client.h>

#include <algorithm>
#include <cstring>

namespace platform::detail {

namespace {

// Version 3 has no frames: each event stands alone, and the pointer can be released.
constexpr uint32_t SEAT_VERSION = 3;

} // namespace

TWaylandPointer::TWaylandPointer(wl_display* display) : display_(display) {
    if (!display)
        return;
    queue_ = wl_display_create_queue(display);
    if (!queue_)
        return;
    // The registry, and the seat and the pointer made from it, send to the queue of our own: SDL
    // dispatches its own queue only, and what it reads for ours waits there for Update.
    auto* wrapper = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
    if (!wrapper)
        return;
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper), queue_);
    wl_registry* registry = wl_display_get_registry(wrapper);
    wl_proxy_wrapper_destroy(wrapper);
    if (!registry)
        return;
    static const wl_registry_listener registryListener = {.global = Global,
                                                          .global_remove = GlobalRemove};
    wl_registry_add_listener(registry, &registryListener, this);
    // The globals, then the seat's capabilities.
    if (wl_display_roundtrip_queue(display, queue_) >= 0 && seat_)
        wl_display_roundtrip_queue(display, queue_);
    wl_registry_destroy(registry);
}

TWaylandPointer::~TWaylandPointer() {
    if (mark_)
        wl_callback_destroy(mark_);
    if (pointer_)
        wl_pointer_release(pointer_);
    if (seat_)
        wl_seat_destroy(seat_);
    if (queue_)
        wl_event_queue_destroy(queue_);
}

bool TWaylandPointer::Update() {
    if (queue_)
        wl_display_dispatch_queue_pending(display_, queue_);
    const bool news = news_;
    news_ = false;
    return news;
}

bool TWaylandPointer::Over(const wl_surface* surface, int& x, int& y) const {
    if (!over_ || !known_ || !surface || entered_ != surface)
        return false;
    x = wl_fixed_to_int(x_);
    y = wl_fixed_to_int(y_);
    return true;
}

void TWaylandPointer::ForgetPlace() {
    if (!queue_)
        return;
    known_ = false;
    // A sync on the queue of our own marks the spot in the compositor's word: its answer comes
    // after all it sent before it read the call, and before all it sends for what the program asks
    // after it (a new size, full screen).
    auto* wrapper = static_cast<wl_display*>(wl_proxy_create_wrapper(display_));
    if (!wrapper)
        return;
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper), queue_);
    if (mark_)
        wl_callback_destroy(mark_);
    mark_ = wl_display_sync(wrapper);
    wl_proxy_wrapper_destroy(wrapper);
    static const wl_callback_listener markListener = {.done = Marked};
    if (mark_)
        wl_callback_add_listener(mark_, &markListener, this);
}

void TWaylandPointer::Marked(void* data, wl_callback* callback, uint32_t) {
    auto* self = static_cast<TWaylandPointer*>(data);
    wl_callback_destroy(callback);
    self->mark_ = nullptr;
}

void TWaylandPointer::Global(void* data, wl_registry* registry, uint32_t name,
                             const char* interface, uint32_t version) {
    auto* self = static_cast<TWaylandPointer*>(data);
    // The first seat: a desktop has one.
    if (self->seat_ || std::strcmp(interface, wl_seat_interface.name) != 0 || version < 3)
        return;
    self->seat_ = static_cast<wl_seat*>(
        wl_registry_bind(registry, name, &wl_seat_interface, std::min(version, SEAT_VERSION)));
    if (!self->seat_)
        return;
    static const wl_seat_listener seatListener = {.capabilities = Capabilities, .name = SeatName};
    wl_seat_add_listener(self->seat_, &seatListener, self);
}

void TWaylandPointer::GlobalRemove(void*, wl_registry*, uint32_t) {}

void TWaylandPointer::Capabilities(void* data, wl_seat* seat, uint32_t capabilities) {
    auto* self = static_cast<TWaylandPointer*>(data);
    const bool pointer = (capabilities & WL_SEAT_CAPABILITY_POINTER) != 0;
    if (pointer && !self->pointer_) {
        self->pointer_ = wl_seat_get_pointer(seat);
        // Events past version 3 (frames among them) never come to this pointer: a newer
        // library's further members stay empty.
        static const wl_pointer_listener pointerListener = [] {
            wl_pointer_listener listener{};
            listener.enter = Enter;
            listener.leave = Leave;
            listener.motion = Motion;
            listener.button = Button;
            listener.axis = Axis;
            return listener;
        }();
        if (self->pointer_)
            wl_pointer_add_listener(self->pointer_, &pointerListener, self);
    } else if (!pointer && self->pointer_) {
        wl_pointer_release(self->pointer_);
        self->pointer_ = nullptr;
        self->over_ = false;
        self->news_ = true;
    }
}

void TWaylandPointer::SeatName(void*, wl_seat*, const char*) {}

void TWaylandPointer::Enter(void* data, wl_pointer*, uint32_t, wl_surface* surface, int32_t x,
                            int32_t y) {
    auto* self = static_cast<TWaylandPointer*>(data);
    // Over which of the program's surfaces: another window's (a message box) is not followed.
    self->over_ = surface != nullptr;
    self->entered_ = surface;
    self->x_ = x;
    self->y_ = y;
    self->known_ = self->known_ || !self->mark_;
    self->news_ = true;
}

void TWaylandPointer::Leave(void* data, wl_pointer*, uint32_t, wl_surface*) {
    auto* self = static_cast<TWaylandPointer*>(data);
    self->over_ = false;
    self->news_ = true;
}

void TWaylandPointer::Motion(void* data, wl_pointer*, uint32_t, int32_t x, int32_t y) {
    auto* self = static_cast<TWaylandPointer*>(data);
    self->x_ = x;
    self->y_ = y;
    self->known_ = self->known_ || !self->mark_;
    self->news_ = true;
}

void TWaylandPointer::Button(void*, wl_pointer*, uint32_t, uint32_t, uint32_t, uint32_t) {}

void TWaylandPointer::Axis(void*, wl_pointer*, uint32_t, uint32_t, int32_t) {}

} // namespace platform::detail
