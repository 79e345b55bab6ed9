// The pointer of the program's own on a Wayland connection that SDL opened and reads.
#include "platform/wayland_pointer_internal.h"

#include <wayland-client.h>

#include <algorithm>
#include <cstring>

namespace platform::detail {

namespace {

// Version 3 has no frames: each event stands alone, and the pointer can be released.
constexpr uint32_t SEAT_VERSION = 3;

// A proxy made for the queue given: the registry, the seat, the pointer and the marks send there.
// SDL dispatches its own queue only, and what it reads for ours waits there for Take.
wl_display* OnQueue(wl_display* display, wl_event_queue* queue) {
    auto* wrapper = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
    if (wrapper)
        wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper), queue);
    return wrapper;
}

} // namespace

TWaylandPointer::TWaylandPointer(wl_display* display) : display_(display) {
    if (!display)
        return;
    queue_ = wl_display_create_queue(display);
    if (!queue_)
        return;
    wl_display* wrapper = OnQueue(display, queue_);
    if (!wrapper)
        return;
    registry_ = wl_display_get_registry(wrapper);
    wl_proxy_wrapper_destroy(wrapper);
    if (!registry_)
        return;
    // Kept for the watch's life: a seat may come (and go) later.
    static const wl_registry_listener registryListener = {.global = Global,
                                                          .global_remove = GlobalRemove};
    wl_registry_add_listener(registry_, &registryListener, this);
    // The globals, then the seat's capabilities, so that a pointer there at the start is heard from
    // the start.
    if (wl_display_roundtrip_queue(display, queue_) >= 0 && seat_)
        wl_display_roundtrip_queue(display, queue_);
}

TWaylandPointer::~TWaylandPointer() {
    for (wl_callback* mark : marks_)
        wl_callback_destroy(mark);
    if (pointer_)
        wl_pointer_release(pointer_);
    if (seat_)
        wl_seat_destroy(seat_);
    if (registry_)
        wl_registry_destroy(registry_);
    if (queue_)
        wl_event_queue_destroy(queue_);
}

void TWaylandPointer::Mark() {
    if (!registry_)
        return;
    // A sync on the queue of our own: its answer comes after all the compositor sent before it
    // read the call, and before all it sends for what the program asks after it.
    wl_display* wrapper = OnQueue(display_, queue_);
    if (!wrapper)
        return;
    wl_callback* mark = wl_display_sync(wrapper);
    wl_proxy_wrapper_destroy(wrapper);
    if (!mark)
        return;
    static const wl_callback_listener markListener = {.done = Marked};
    wl_callback_add_listener(mark, &markListener, this);
    marks_.push_back(mark);
}

void TWaylandPointer::Take(std::vector<TPointerWord>& words) {
    if (queue_)
        wl_display_dispatch_queue_pending(display_, queue_);
    words.insert(words.end(), words_.begin(), words_.end());
    words_.clear();
}

void TWaylandPointer::Say(TPointerWord::Kind kind, const void* surface, int32_t x, int32_t y) {
    words_.push_back({kind, surface, wl_fixed_to_int(x), wl_fixed_to_int(y)});
}

void TWaylandPointer::Marked(void* data, wl_callback* callback, uint32_t) {
    auto* self = static_cast<TWaylandPointer*>(data);
    std::erase(self->marks_, callback);
    wl_callback_destroy(callback);
    self->Say(TPointerWord::Kind::MARK);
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
    self->seatName_ = name;
    static const wl_seat_listener seatListener = {.capabilities = Capabilities, .name = SeatName};
    wl_seat_add_listener(self->seat_, &seatListener, self);
}

void TWaylandPointer::GlobalRemove(void* data, wl_registry*, uint32_t name) {
    auto* self = static_cast<TWaylandPointer*>(data);
    if (!self->seat_ || name != self->seatName_)
        return;
    self->ReleasePointer();
    wl_seat_destroy(self->seat_);
    self->seat_ = nullptr;
}

void TWaylandPointer::Capabilities(void* data, wl_seat* seat, uint32_t capabilities) {
    auto* self = static_cast<TWaylandPointer*>(data);
    const bool pointer = (capabilities & WL_SEAT_CAPABILITY_POINTER) != 0;
    if (!pointer) {
        self->ReleasePointer();
        return;
    }
    if (self->pointer_)
        return;
    self->pointer_ = wl_seat_get_pointer(seat);
    // Events past version 3 (frames among them) never come to this pointer: a newer library's
    // further members stay empty.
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
}

void TWaylandPointer::ReleasePointer() {
    if (!pointer_)
        return;
    wl_pointer_release(pointer_);
    pointer_ = nullptr;
    Say(TPointerWord::Kind::LEAVE);
}

void TWaylandPointer::SeatName(void*, wl_seat*, const char*) {}

void TWaylandPointer::Enter(void* data, wl_pointer*, uint32_t, wl_surface* surface, int32_t x,
                            int32_t y) {
    // Over which of the program's surfaces: another window's (a message box) is not the game's.
    static_cast<TWaylandPointer*>(data)->Say(TPointerWord::Kind::ENTER, surface, x, y);
}

void TWaylandPointer::Leave(void* data, wl_pointer*, uint32_t, wl_surface*) {
    static_cast<TWaylandPointer*>(data)->Say(TPointerWord::Kind::LEAVE);
}

void TWaylandPointer::Motion(void* data, wl_pointer*, uint32_t, int32_t x, int32_t y) {
    static_cast<TWaylandPointer*>(data)->Say(TPointerWord::Kind::MOTION, nullptr, x, y);
}

void TWaylandPointer::Button(void*, wl_pointer*, uint32_t, uint32_t, uint32_t, uint32_t) {}

void TWaylandPointer::Axis(void*, wl_pointer*, uint32_t, uint32_t, int32_t) {}

} // namespace platform::detail
