// The game's own pointer under a Wayland compositor of the test's own (weston), with the game in
// this process on SDL's Wayland driver, given the events that some compositors give: the pointer
// comes into the window with no move after it, and the display switches to full screen under the
// resting pointer with the move before the new size and none after it. Both times the game's
// pointer is where the real one is before the mouse moves again. Weston itself tells of the pointer
// after each (a move, or a leave and an enter), so the test withholds that from the game (SDL still
// learns from it where the pointer is) and hands the new size over only once it has come. Over the
// switch SDL's place is kept where it was, as SDL 3 keeps it where the compositor ends no frame
// after the move (sway): the game takes the place from the compositor's own word. Other
// compositors (kwin, mutter) say nothing at all of the pointer after a switch: the test then
// withholds weston's word from the display's own watch too, and the game draws no pointer, and a
// press lands on nothing, until the next move; so also where the seat got its pointer only after
// the window opened, and lost it and got it back (a mouse plugged in later, or one asleep), which
// the test plays to the display's own watch. Each case runs in a process of its own, the test
// binary run again for it alone: the compositor must stand before the process opens a display.
// Where SDL tells of no leave (SDL 3, once the pointer went while a button was held), the
// compositor's word that the pointer left, or that the seat lost it, still hides the game's
// pointer. Besides, the display's own watch of the pointer (for a compositor that sends a move
// without ending its frame, which SDL 3 then holds back) is checked on its own against where the
// compositor has the pointer.

#include "framework/graphics/mouse_pointer.h"
#include "framework/shell/game.h"
#include "framework/ui/menu.h"
#include "game/board/program_data.h"
#include "platform/graphics.h"
#include "platform/input.h"
#include "platform/wayland_pointer_internal.h"
#include "tests/support/nested_weston.h"
#include "tests/support/own_process_end.h"
#include "tests/support/private_desktop.h"
#include "tests/support/program_script.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <gtest/gtest.h>
#include <wayland-client.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

// SDL's place of the pointer, kept where it was while frozenPlace holds: the layer asks SDL for it
// through this definition, which stands in for SDL's own in this program.
std::atomic<bool> frozenPlace{false};
std::atomic<int> frozenX{0}, frozenY{0};

extern "C" Uint32 SDL_GetMouseState(int* x, int* y) {
    using GetMouseState = Uint32 (*)(int*, int*);
    static const auto sdls = reinterpret_cast<GetMouseState>(dlsym(RTLD_NEXT, "SDL_GetMouseState"));
    int atX = 0, atY = 0;
    const Uint32 buttons = sdls ? sdls(&atX, &atY) : 0;
    if (frozenPlace) {
        atX = frozenX;
        atY = frozenY;
    }
    if (x)
        *x = atX;
    if (y)
        *y = atY;
    return buttons;
}

namespace {

// The compositor's word of the pointer to the display's own watch, dropped while watchSilenced
// holds (counted in silencedEvents): the library is given the listener of each pointer of version 3
// (the watch's; SDL's are of later versions) through the definition below, which stands in for the
// library's own in this program, and the pointer's events then pass through a table of the test's.
std::atomic<bool> watchSilenced{false};
std::atomic<int> silencedEvents{0};
std::mutex watchListenersLock;
std::map<const wl_pointer*, const wl_pointer_listener*> watchListeners;

// The watch's own listener of the pointer; null when it is silenced.
const wl_pointer_listener* WatchListener(const wl_pointer* pointer) {
    if (watchSilenced) {
        ++silencedEvents;
        return nullptr;
    }
    std::lock_guard<std::mutex> lock(watchListenersLock);
    return watchListeners.at(pointer);
}

// Version 3 has no frames nor later events.
const wl_pointer_listener silenceable = [] {
    wl_pointer_listener listener{};
    listener.enter = [](void* data, wl_pointer* pointer, uint32_t serial, wl_surface* surface,
                        wl_fixed_t x, wl_fixed_t y) {
        if (const auto* watch = WatchListener(pointer))
            watch->enter(data, pointer, serial, surface, x, y);
    };
    listener.leave = [](void* data, wl_pointer* pointer, uint32_t serial, wl_surface* surface) {
        if (const auto* watch = WatchListener(pointer))
            watch->leave(data, pointer, serial, surface);
    };
    listener.motion = [](void* data, wl_pointer* pointer, uint32_t time, wl_fixed_t x,
                         wl_fixed_t y) {
        if (const auto* watch = WatchListener(pointer))
            watch->motion(data, pointer, time, x, y);
    };
    listener.button = [](void* data, wl_pointer* pointer, uint32_t serial, uint32_t time,
                         uint32_t button, uint32_t state) {
        if (const auto* watch = WatchListener(pointer))
            watch->button(data, pointer, serial, time, button, state);
    };
    listener.axis = [](void* data, wl_pointer* pointer, uint32_t time, uint32_t axis,
                       wl_fixed_t value) {
        if (const auto* watch = WatchListener(pointer))
            watch->axis(data, pointer, time, axis, value);
    };
    return listener;
}();

// The seat of the display's own watch (of version 3, as its pointer), whose pointer the test takes
// away and gives back as a compositor tells of a mouse plugged in or out: the seat's capabilities
// pass through the test's listener, which hides the pointer from the watch while
// seatPointerHidden holds. Kept only while the seat lives: a watch that ends takes its seat along
// (wl_proxy_destroy below), and the test then finds none to tell.
std::atomic<bool> seatPointerHidden{false};
struct WatchSeat {
    wl_seat* seat = nullptr;
    const wl_seat_listener* listener = nullptr;
    void* data = nullptr;
    uint32_t capabilities = 0; // as the compositor said them last
};
std::optional<WatchSeat> watchSeat;

const wl_seat_listener hidingSeat = {
    .capabilities =
        [](void* data, wl_seat* seat, uint32_t capabilities) {
            const wl_seat_listener* watch = nullptr;
            {
                std::lock_guard<std::mutex> lock(watchListenersLock);
                if (!watchSeat || watchSeat->seat != seat)
                    return;
                watchSeat->capabilities = capabilities;
                watch = watchSeat->listener;
            }
            if (seatPointerHidden)
                capabilities &= ~WL_SEAT_CAPABILITY_POINTER;
            watch->capabilities(data, seat, capabilities);
        },
    .name =
        [](void* data, wl_seat* seat, const char* name) {
            const wl_seat_listener* watch = nullptr;
            {
                std::lock_guard<std::mutex> lock(watchListenersLock);
                if (!watchSeat || watchSeat->seat != seat)
                    return;
                watch = watchSeat->listener;
            }
            watch->name(data, seat, name);
        },
};

// The watch's seat has a pointer from now on, or none, as the compositor would say; in the thread
// that runs the game, which reads the watch's words.
void SeatHasPointer(bool has) {
    std::optional<WatchSeat> seat;
    {
        std::lock_guard<std::mutex> lock(watchListenersLock);
        seat = watchSeat;
    }
    ASSERT_TRUE(seat) << "the display watches no seat (any more)";
    seatPointerHidden = !has;
    const uint32_t capabilities = has ? seat->capabilities | WL_SEAT_CAPABILITY_POINTER
                                      : seat->capabilities & ~WL_SEAT_CAPABILITY_POINTER;
    seat->listener->capabilities(seat->data, seat->seat, capabilities);
}

} // namespace

extern "C" int wl_proxy_add_listener(wl_proxy* proxy, void (**implementation)(void), void* data) {
    using AddListener = int (*)(wl_proxy*, void (**)(void), void*);
    static const auto library =
        reinterpret_cast<AddListener>(dlsym(RTLD_NEXT, "wl_proxy_add_listener"));
    if (!library) {
        std::fprintf(stderr, "no wl_proxy_add_listener in the Wayland client library: %s\n",
                     dlerror());
        std::abort();
    }
    if (std::strcmp(wl_proxy_get_class(proxy), wl_seat_interface.name) == 0 &&
        wl_proxy_get_version(proxy) == 3) {
        std::lock_guard<std::mutex> lock(watchListenersLock);
        watchSeat = WatchSeat{reinterpret_cast<wl_seat*>(proxy),
                              reinterpret_cast<const wl_seat_listener*>(implementation), data};
        implementation =
            reinterpret_cast<void (**)(void)>(const_cast<wl_seat_listener*>(&hidingSeat));
    }
    if (std::strcmp(wl_proxy_get_class(proxy), wl_pointer_interface.name) == 0 &&
        wl_proxy_get_version(proxy) == 3) {
        std::lock_guard<std::mutex> lock(watchListenersLock);
        watchListeners[reinterpret_cast<wl_pointer*>(proxy)] =
            reinterpret_cast<const wl_pointer_listener*>(implementation);
        implementation =
            reinterpret_cast<void (**)(void)>(const_cast<wl_pointer_listener*>(&silenceable));
    }
    return library(proxy, implementation, data);
}

// The watch's seat, as it goes: the test forgets it, so as not to tell a seat that is gone, nor a
// watch that is gone, of a pointer.
extern "C" void wl_proxy_destroy(wl_proxy* proxy) {
    using Destroy = void (*)(wl_proxy*);
    static const auto library = reinterpret_cast<Destroy>(dlsym(RTLD_NEXT, "wl_proxy_destroy"));
    if (!library) {
        std::fprintf(stderr, "no wl_proxy_destroy in the Wayland client library: %s\n", dlerror());
        std::abort();
    }
    {
        std::lock_guard<std::mutex> lock(watchListenersLock);
        if (watchSeat && reinterpret_cast<wl_proxy*>(watchSeat->seat) == proxy)
            watchSeat.reset();
    }
    library(proxy);
}

namespace {

using testing_support::NestedWeston;
using testing_support::PrivateDesktop;
using testing_support::ProgramScript;
using testing_support::RunsToTheEnd;
using testing_support::ShellDriver;

constexpr int OUTPUT_W = 1024, OUTPUT_H = 768;
constexpr int LOGICAL_W = 800, LOGICAL_H = 600;
// Frames to wait for the compositor, which answers on its own time; none is needed to pass.
constexpr int COMPOSITOR_FRAMES = 300;

struct Point {
    int x = 0, y = 0;
};

// What the compositor sends that the game is not to see: its moves, and while crossings are
// withheld its enters and leaves too; the window's new size while sizes are held, until handed
// over.
// With stalePresses, a press or release is where SDL's place is kept (frozenX, frozenY).
struct Withheld {
    bool moves = false, crossings = false, sizes = false, stalePresses = false;
    int seen = 0; // of the pointer's events withheld
    std::vector<SDL_Event> held;
};

int Withhold(void* data, SDL_Event* e) {
    auto& w = *static_cast<Withheld*>(data);
    if (w.stalePresses && (e->type == SDL_MOUSEBUTTONDOWN || e->type == SDL_MOUSEBUTTONUP)) {
        e->button.x = frozenX;
        e->button.y = frozenY;
    }
    const bool crossing = e->type == SDL_WINDOWEVENT && (e->window.event == SDL_WINDOWEVENT_ENTER ||
                                                         e->window.event == SDL_WINDOWEVENT_LEAVE);
    if ((w.moves && e->type == SDL_MOUSEMOTION) || (w.crossings && crossing)) {
        ++w.seen;
        return 0;
    }
    if (w.sizes && e->type == SDL_WINDOWEVENT &&
        (e->window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
         e->window.event == SDL_WINDOWEVENT_RESIZED)) {
        w.held.push_back(*e);
        return 0;
    }
    return 1;
}

bool OnThePicture() {
    return Game->Mouse->x >= 0 && Game->Mouse->x < LOGICAL_W && Game->Mouse->y >= 0 &&
           Game->Mouse->y < LOGICAL_H;
}

// The game's pointer, drawn and polled alike, within a pixel of p: the compositor's pointer
// reaches a place by a step of one pixel.
bool Near(const Point& p) {
    return std::abs(Game->Mouse->x - p.x) <= 1 && std::abs(Game->Mouse->y - p.y) <= 1 &&
           platform::MouseX() == Game->Mouse->x && platform::MouseY() == Game->Mouse->y;
}

std::string Where() {
    return std::to_string(Game->Mouse->x) + "," + std::to_string(Game->Mouse->y) + " (polled " +
           std::to_string(platform::MouseX()) + "," + std::to_string(platform::MouseY()) + ")";
}

// Where the game's window opens, whatever place the compositor gives it: an 800 by 600 window on
// the output always covers its middle.
constexpr Point FIRST{OUTPUT_W / 2, OUTPUT_H / 2};

// A desktop and a compositor on it, for the game in this process, with the pointer at FIRST; null
// where they do not start. Both stay for the process's life: the game's display closes at its end.
NestedWeston* OpenCompositor() {
    auto* desktop = new PrivateDesktop(OUTPUT_W, OUTPUT_H, false);
    EXPECT_EQ(desktop->Error(), "") << "the test's own X server";
    if (!desktop->Error().empty())
        return nullptr;
    auto* weston = new NestedWeston(*desktop);
    EXPECT_EQ(weston->Error(), "") << "the test's own compositor";
    if (!weston->Error().empty())
        return nullptr;
    for (const auto& [name, value] : weston->ClientEnvironment()) {
        if (value.empty())
            unsetenv(name.c_str());
        else
            setenv(name.c_str(), value.c_str(), 1);
    }
    weston->MovePointer(FIRST.x, FIRST.y);
    return weston;
}

// Waits until the game's pointer has stayed put a while, or a bound on frames has passed.
std::function<bool()> Settled(int frames) {
    return [last = Point{-1, -1}, same = 0, frames, count = 0]() mutable {
        const Point now{Game->Mouse->x, Game->Mouse->y};
        same = now.x == last.x && now.y == last.y ? same + 1 : 0;
        last = now;
        return same >= 10 || ++count > frames;
    };
}

// A pointer of the compositor at p of the output, on the full-screen picture, which fills the
// output exactly: 800 by 600 onto 1024 by 768.
Point OnFullScreen(const Point& p) {
    const double scale = static_cast<double>(OUTPUT_W) / LOGICAL_W;
    return {static_cast<int>(std::floor((p.x + 0.5) / scale)),
            static_cast<int>(std::floor((p.y + 0.5) / scale))};
}

void PlayWithoutMoves() {
    ASSERT_FALSE(SDL_WasInit(SDL_INIT_VIDEO));
    NestedWeston* weston = OpenCompositor();
    if (!weston)
        return;

    auto withheld = std::make_shared<Withheld>();
    auto origin = std::make_shared<Point>();
    auto inside = std::make_shared<Point>(); // on the output

    ShellDriver driver;
    ProgramScript script(COMPOSITOR_FRAMES + 100);
    script.Await("title", &TitleScreen)
        .Check("on Wayland",
               [] {
                   ASSERT_FALSE(platform::CanPlacePointer())
                       << "the game's display is not on the compositor";
               })
        .Then("the pointer over the window", Settled(COMPOSITOR_FRAMES))
        .Check("where the window is",
               [origin] {
                   ASSERT_TRUE(OnThePicture()) << Where();
                   *origin = {FIRST.x - Game->Mouse->x, FIRST.y - Game->Mouse->y};
               })
        .Check("moves withheld, the pointer out of the window",
               [withheld, origin, weston] {
                   SDL_SetEventFilter(Withhold, withheld.get());
                   withheld->moves = true;
                   const int left = origin->x, right = OUTPUT_W - origin->x - LOGICAL_W;
                   if (std::max(left, right) > 0)
                       weston->MovePointer(left > right ? left / 2 : OUTPUT_W - right / 2,
                                           OUTPUT_H / 2);
                   else
                       weston->MovePointer(OUTPUT_W / 2,
                                           origin->y > 0 ? origin->y / 2
                                                         : (origin->y + LOGICAL_H + OUTPUT_H) / 2);
               })
        .Then("no pointer once it left",
              [frames = 0]() mutable { return !OnThePicture() || ++frames > COMPOSITOR_FRAMES; })
        .Check("back in with no move after the enter",
               [origin, inside, weston] {
                   ASSERT_FALSE(OnThePicture()) << Where();
                   *inside = {origin->x + 200, origin->y + 150};
                   weston->MovePointer(inside->x, inside->y);
               })
        .Then("the pointer where it came in",
              [frames = 0]() mutable { return Near({200, 150}) || ++frames > COMPOSITOR_FRAMES; })
        .Check("the game's pointer where the real one is after the enter",
               [] { EXPECT_TRUE(Near({200, 150})) << Where(); })
        .Check("the pointer's word withheld, SDL's place kept, the new size held back",
               [withheld] {
                   int x = 0, y = 0;
                   SDL_GetMouseState(&x, &y);
                   frozenX = x;
                   frozenY = y;
                   frozenPlace = true;
                   withheld->crossings = true;
                   withheld->sizes = true;
                   withheld->seen = 0;
               })
        .Key(platform::KEY_ENTER, platform::KEY_LALT)
        .Then("in full screen, the compositor's word of the pointer come",
              [withheld, frames = 0]() mutable {
                  return (platform::GraphicsFullScreen() && !withheld->held.empty() &&
                          withheld->seen > 0) ||
                         ++frames > COMPOSITOR_FRAMES;
              })
        .Check("the new size after the move, as some compositors send it",
               [withheld] {
                   ASSERT_TRUE(platform::GraphicsFullScreen()) << "no full screen after Alt+Enter";
                   ASSERT_FALSE(withheld->held.empty())
                       << "no new size from the compositor after the switch";
                   withheld->sizes = false;
                   for (SDL_Event& e : withheld->held)
                       SDL_PushEvent(&e);
                   withheld->held.clear();
               })
        .Then("frames meanwhile", [frames = 0]() mutable { return ++frames > 10; })
        .Check("the game's pointer where the real one is in full screen",
               [inside] {
                   const Point expected = OnFullScreen(*inside);
                   EXPECT_TRUE(Near(expected))
                       << Where() << ", the real pointer at " << expected.x << "," << expected.y;
               })
        .Check("quit", [] {
            frozenPlace = false;
            SDL_SetEventFilter(nullptr, nullptr);
            Game->FadeOnExit = 0;
            platform::InjectQuit();
        });
    EXPECT_TRUE(RunsToTheEnd(driver, script));
    delete weston;
}

// The switch to full screen under a resting pointer, with no word of the pointer from the
// compositor after it: the game's pointer is nowhere, and a press lands on nothing, until the next
// move, however well the place from before the switch would fit on the new picture. The pointer
// rests where the place it has on the window, read as one on the full-screen picture, is on a
// button: a press there would act. No frame from the switch to the move draws the pointer. With
// latePointer, the seat has no pointer for the display's watch when the game starts: it comes once
// the title shows, goes, and comes back.
void PlaySwitchWithNoWordAfterIt(bool latePointer) {
    ASSERT_FALSE(SDL_WasInit(SDL_INIT_VIDEO));
    seatPointerHidden = latePointer;
    NestedWeston* weston = OpenCompositor();
    if (!weston)
        return;

    auto withheld = std::make_shared<Withheld>();
    auto origin = std::make_shared<Point>();
    auto rest = std::make_shared<Point>(); // on the window
    auto presses = std::make_shared<std::vector<platform::TEvent>>();
    auto hook = std::make_shared<int>(0);
    const Point moved{300, 200}; // on the output
    const auto nowhere = [](int x, int y) {
        return x < 0 || x >= LOGICAL_W || y < 0 || y >= LOGICAL_H;
    };

    // Every frame from the switch on until the move: where the game drew its pointer, if anywhere.
    auto checkFrames = std::make_shared<bool>(false);
    auto drawnAt = std::make_shared<std::vector<Point>>();

    ShellDriver driver;
    ProgramScript script(COMPOSITOR_FRAMES + 100);
    script.onFrame = [checkFrames, drawnAt, nowhere] {
        if (*checkFrames && platform::GraphicsFullScreen() && Game->Mouse->Active &&
            !nowhere(Game->Mouse->x, Game->Mouse->y))
            drawnAt->push_back({Game->Mouse->x, Game->Mouse->y});
    };
    script.Await("title", &TitleScreen).Check("on Wayland, a move onto the window", [weston] {
        ASSERT_FALSE(platform::CanPlacePointer()) << "the game's display is not on the compositor";
        // A compositor need not tell of a window shown under a pointer at rest.
        weston->MovePointer(FIRST.x + 1, FIRST.y + 1);
        weston->MovePointer(FIRST.x, FIRST.y);
    });
    if (latePointer)
        script.Check("the seat's pointer comes", [] { SeatHasPointer(true); })
            .Then("frames meanwhile", [frames = 0]() mutable { return ++frames > 10; })
            .Check("the seat's pointer goes", [] { SeatHasPointer(false); })
            .Then("frames meanwhile", [frames = 0]() mutable { return ++frames > 10; })
            .Check("the seat's pointer comes back", [] { SeatHasPointer(true); });
    script.Then("the pointer over the window", Settled(COMPOSITOR_FRAMES))
        .Check("where the window is, the pointer to rest where a button is in full screen",
               [origin, rest, weston] {
                   ASSERT_TRUE(OnThePicture()) << Where();
                   *origin = {FIRST.x - Game->Mouse->x, FIRST.y - Game->Mouse->y};
                   const double scale = static_cast<double>(OUTPUT_W) / LOGICAL_W;
                   std::string buttons;
                   for (const char* name : {"options", "instructions", "oneplayer", "twoplayers"}) {
                       const TButtonPtr button = Game->CurrentTScreen->Menu->FindButton(name);
                       if (!button)
                           continue;
                       const int x = static_cast<int>(button->x) + button->w / 2;
                       const int y = static_cast<int>(button->y) + button->h / 2;
                       buttons += std::string(" ") + name + " at " + std::to_string(x) + "," +
                                  std::to_string(y);
                       *rest = {static_cast<int>(std::lround(x * scale)),
                                static_cast<int>(std::lround(y * scale))};
                       if (OnFullScreen({rest->x, rest->y}).x == x && rest->x < LOGICAL_W &&
                           rest->y < LOGICAL_H)
                           break;
                       *rest = {-1, -1};
                   }
                   ASSERT_GE(rest->x, 0)
                       << "no button of the title screen lies where a place on the window falls "
                          "on the full-screen picture:"
                       << buttons;
                   weston->MovePointer(origin->x + rest->x, origin->y + rest->y);
               })
        .Then("the pointer at rest there",
              [rest, frames = 0]() mutable { return Near(*rest) || ++frames > COMPOSITOR_FRAMES; })
        .Check("no word of the pointer after this, SDL's place and presses kept where they are",
               [withheld, rest, checkFrames] {
                   ASSERT_TRUE(Near(*rest))
                       << Where() << ", the real pointer at " << rest->x << "," << rest->y;
                   int x = 0, y = 0;
                   SDL_GetMouseState(&x, &y);
                   frozenX = x;
                   frozenY = y;
                   frozenPlace = true;
                   SDL_SetEventFilter(Withhold, withheld.get());
                   withheld->moves = true;
                   withheld->crossings = true;
                   withheld->stalePresses = true;
                   silencedEvents = 0;
                   watchSilenced = true;
                   *checkFrames = true;
               })
        .Key(platform::KEY_ENTER, platform::KEY_LALT)
        .Then("in full screen, the compositor's word of the pointer come and withheld",
              [frames = 0]() mutable {
                  return (platform::GraphicsFullScreen() && silencedEvents > 0) ||
                         ++frames > COMPOSITOR_FRAMES;
              })
        .Then("frames meanwhile", [frames = 0]() mutable { return ++frames > 10; })
        .Check("no pointer on the picture",
               [nowhere] {
                   ASSERT_TRUE(platform::GraphicsFullScreen()) << "no full screen after Alt+Enter";
                   EXPECT_TRUE(nowhere(Game->Mouse->x, Game->Mouse->y) &&
                               nowhere(platform::MouseX(), platform::MouseY()))
                       << Where() << ": where the compositor never said the pointer is";
               })
        .Check("a press with no move before it",
               [weston, presses, hook] {
                   watchSilenced = false;
                   *hook = platform::AddHook([presses](const platform::TEvent& e) {
                       if (e.id == platform::EVENT_MOUSEDOWN || e.id == platform::EVENT_MOUSEUP)
                           presses->push_back(e);
                   });
                   weston->Click();
               })
        .Then("the press and the release come",
              [presses, frames = 0]() mutable {
                  return presses->size() >= 2 || ++frames > COMPOSITOR_FRAMES;
              })
        .Then("frames meanwhile", [frames = 0]() mutable { return ++frames > 30; })
        .Check("the press acted on nothing",
               [presses, nowhere] {
                   EXPECT_EQ(presses->size(), 2u) << "presses and releases of the click";
                   for (const platform::TEvent& e : *presses)
                       EXPECT_TRUE(nowhere(e.x, e.y))
                           << (e.id == platform::EVENT_MOUSEDOWN ? "pressed" : "released") << " at "
                           << e.x << "," << e.y << " of the picture";
                   EXPECT_TRUE(ProgramScript::Idle(TitleScreen))
                       << "the click left the title screen";
                   EXPECT_TRUE(nowhere(Game->Mouse->x, Game->Mouse->y) &&
                               nowhere(platform::MouseX(), platform::MouseY()))
                       << Where() << " after the press";
               })
        .Check("the first move",
               [weston, moved, checkFrames, drawnAt] {
                   *checkFrames = false;
                   for (const Point& p : *drawnAt)
                       ADD_FAILURE() << "a frame in full screen drew the pointer at " << p.x << ","
                                     << p.y << " before the compositor said where it is";
                   weston->MovePointer(moved.x, moved.y);
               })
        .Then("the pointer there",
              [moved, frames = 0]() mutable {
                  return Near(OnFullScreen(moved)) || ++frames > COMPOSITOR_FRAMES;
              })
        .Check("the game's pointer where the real one is after the move",
               [moved] {
                   const Point expected = OnFullScreen(moved);
                   EXPECT_TRUE(Near(expected))
                       << Where() << ", the real pointer at " << expected.x << "," << expected.y;
               })
        .Check("quit", [hook] {
            platform::RemoveHook(*hook);
            frozenPlace = false;
            SDL_SetEventFilter(nullptr, nullptr);
            Game->FadeOnExit = 0;
            platform::InjectQuit();
        });
    EXPECT_TRUE(RunsToTheEnd(driver, script));
    delete weston;
}

using Clock = std::chrono::steady_clock;

// Until ready, for a minute at most, or at once after a failure: a loaded machine may be slow to
// bring the compositor's word to the game and to show the game's frame; none of the waiting is
// needed to pass.
std::function<bool()> Awaiting(std::function<bool()> ready) {
    return [ready, since = std::optional<Clock::time_point>()]() mutable {
        if (!since)
            since = Clock::now();
        return ready() || ::testing::Test::HasFailure() ||
               Clock::now() - *since > std::chrono::minutes(1);
    };
}

// Ready once it has held for a number of frames on end: the compositor shows a frame of the game
// some time after the game drew it, and its own cursor may cross the picture for a moment before
// the game's surface hides it, so one look can see a picture that does not last.
std::function<bool()> Steadily(std::function<bool()> ready) {
    return [ready, held = 0]() mutable {
        held = ready() ? held + 1 : 0;
        return held >= 20;
    };
}

// The game's picture as the compositor shows it, its top-left corner at origin on the output.
std::vector<uint32_t> PictureShown(const NestedWeston& weston, const Point& origin) {
    const NestedWeston::Output shown = weston.Shown();
    std::vector<uint32_t> picture;
    picture.reserve(static_cast<size_t>(LOGICAL_W) * LOGICAL_H);
    for (int y = origin.y; y < origin.y + LOGICAL_H; ++y)
        for (int x = origin.x; x < origin.x + LOGICAL_W; ++x)
            picture.push_back(x >= 0 && x < shown.w && y >= 0 && y < shown.h ? shown.At(x, y) : 0);
    return picture;
}

size_t Differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    size_t differing = a.size() == b.size() ? 0 : std::max(a.size(), b.size());
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        differing += a[i] != b[i];
    return differing;
}

// A place on the output beside the window, where there is most room, with the window's top-left
// corner at origin.
Point Outside(const Point& origin) {
    const int left = origin.x, right = OUTPUT_W - origin.x - LOGICAL_W;
    if (std::max(left, right) > 0)
        return {left > right ? left / 2 : OUTPUT_W - right / 2, OUTPUT_H / 2};
    return {OUTPUT_W / 2, origin.y > 0 ? origin.y / 2 : (origin.y + LOGICAL_H + OUTPUT_H) / 2};
}

// The pointer goes while SDL tells the game nothing of it, as SDL 3 does once the pointer went
// while a button was held: the compositor's leave never reaches the game through SDL, nor does a
// seat that loses its pointer. The compositor's word to the display's own watch hides the game's
// pointer and unlights the button under it, each time; its enter brings the pointer back. Read
// back from the compositor's output: the picture is as it was with no pointer over it.
void PlayPointerGoneWithoutSdlsWord() {
    ASSERT_FALSE(SDL_WasInit(SDL_INIT_VIDEO));
    NestedWeston* weston = OpenCompositor();
    if (!weston)
        return;

    auto withheld = std::make_shared<Withheld>();
    auto origin = std::make_shared<Point>();
    auto target = std::make_shared<Point>(); // a button's centre, on the picture
    auto name = std::make_shared<std::string>();
    auto nothingDrawn = std::make_shared<std::vector<uint32_t>>(); // the picture, no pointer on it
    const auto onTheButton = [target, name] {
        return Near(*target) && ProgramScript::Lit() == *name;
    };
    const auto awayAndNothingLit = [] {
        return !OnThePicture() && platform::MouseX() == Game->Mouse->x &&
               platform::MouseY() == Game->Mouse->y && ProgramScript::Lit().empty();
    };
    // Until the shown picture has stayed as it is a while.
    const auto settledPicture = [weston, origin](std::shared_ptr<std::vector<uint32_t>> picture) {
        return Awaiting([weston, origin, picture, same = 0]() mutable {
            std::vector<uint32_t> now = PictureShown(*weston, *origin);
            same = now == *picture ? same + 1 : 0;
            *picture = std::move(now);
            return same >= 30;
        });
    };
    const auto toTheButton = [weston, origin, target] {
        weston->MovePointer(origin->x + target->x, origin->y + target->y);
    };
    const auto outOfTheWindow = [weston, origin] {
        const Point outside = Outside(*origin);
        weston->MovePointer(outside.x, outside.y);
    };
    // The pointer gone: none drawn, nothing lit.
    const auto gone = [weston, origin, nothingDrawn, awayAndNothingLit](const std::string& how) {
        return std::pair{
            Awaiting(Steadily([weston, origin, nothingDrawn, awayAndNothingLit] {
                return awayAndNothingLit() &&
                       Differing(PictureShown(*weston, *origin), *nothingDrawn) == 0;
            })),
            [weston, origin, nothingDrawn, how] {
                EXPECT_TRUE(!OnThePicture() && ProgramScript::Lit().empty())
                    << how << ": the game's pointer at " << Where()
                    << ", lit:" << ProgramScript::Lit();
                EXPECT_EQ(Differing(PictureShown(*weston, *origin), *nothingDrawn), 0u)
                    << how << ": pixels of the picture differ from the picture with no pointer";
            }};
    };
    // The pointer back on the button: drawn, the button lit.
    const auto back = [weston, origin, nothingDrawn, onTheButton, target,
                       name](const std::string& how) {
        return std::pair{Awaiting(Steadily([weston, origin, nothingDrawn, onTheButton] {
                             return onTheButton() &&
                                    Differing(PictureShown(*weston, *origin), *nothingDrawn) > 0;
                         })),
                         [weston, origin, nothingDrawn, onTheButton, target, name, how] {
                             EXPECT_TRUE(onTheButton())
                                 << how << ": the game's pointer at " << Where()
                                 << ", lit:" << ProgramScript::Lit() << "; the button" << *name
                                 << " at " << target->x << "," << target->y;
                             EXPECT_GT(Differing(PictureShown(*weston, *origin), *nothingDrawn), 0u)
                                 << how
                                 << ": the picture shows nothing of the pointer on the button";
                         }};
    };

    ShellDriver driver;
    // Each wait has a bound of its own, by time.
    ProgramScript script(std::numeric_limits<int>::max());
    script.Then("title", Awaiting([] { return ProgramScript::Idle(TitleScreen); }))
        .Check("on Wayland, a move onto the window",
               [weston] {
                   ASSERT_TRUE(ProgramScript::Idle(TitleScreen)) << "no title";
                   ASSERT_FALSE(platform::CanPlacePointer())
                       << "the game's display is not on the compositor";
                   weston->MovePointer(FIRST.x + 1, FIRST.y + 1);
                   weston->MovePointer(FIRST.x, FIRST.y);
               })
        .Then("the pointer over the window, at rest",
              Awaiting([last = Point{-1, -1}, same = 0]() mutable {
                  const Point now{Game->Mouse->x, Game->Mouse->y};
                  same = now.x == last.x && now.y == last.y ? same + 1 : 0;
                  last = now;
                  return OnThePicture() && same >= 10;
              }))
        .Check("where the window and a button are",
               [origin, target, name] {
                   ASSERT_TRUE(OnThePicture()) << Where();
                   *origin = {FIRST.x - Game->Mouse->x, FIRST.y - Game->Mouse->y};
                   const TButtonPtr button = Game->CurrentTScreen->Menu->FindButton("options");
                   ASSERT_NE(button, nullptr);
                   *name = " " + button->name;
                   *target = {static_cast<int>(button->x) + button->w / 2,
                              static_cast<int>(button->y) + button->h / 2};
               })
        .Check("out of the window, SDL telling of it", outOfTheWindow)
        .Then("no pointer and nothing lit", Awaiting(awayAndNothingLit));
    script.Then("the picture with no pointer on it", settledPicture(nothingDrawn))
        .Check("SDL's word of the pointer's enters and leaves withheld from now on",
               [withheld, awayAndNothingLit] {
                   ASSERT_TRUE(awayAndNothingLit()) << Where() << ", lit:" << ProgramScript::Lit();
                   SDL_SetEventFilter(Withhold, withheld.get());
                   withheld->crossings = true;
               });
    for (int round = 1; round <= 2; ++round) {
        const std::string r = " (round " + std::to_string(round) + ")";
        const auto [onIt, isOnIt] = back("onto the button" + r);
        const auto [goneAcross, isGoneAcross] = gone("out across the edge" + r);
        script.Check("onto the button" + r, toTheButton)
            .Then("the pointer on the button, lit" + r, onIt)
            .Check("drawn, the button lit" + r, isOnIt)
            .Check("out across the edge, with no leave from SDL" + r, outOfTheWindow)
            .Then("no pointer drawn, nothing lit" + r, goneAcross)
            .Check("none drawn, nothing lit" + r, isGoneAcross);
    }
    const auto [onIt, isOnIt] = back("onto the button");
    const auto [seatLost, isSeatLost] = gone("the seat's pointer gone");
    const auto [seatBack, isSeatBack] = back("the seat's pointer back");
    script.Check("onto the button", toTheButton)
        .Then("the pointer on the button, lit", onIt)
        .Check("drawn, the button lit", isOnIt)
        .Check("the seat loses its pointer, unknown to SDL", [] { SeatHasPointer(false); })
        .Then("no pointer drawn, nothing lit", seatLost)
        .Check("none drawn, nothing lit", isSeatLost)
        .Check("the seat gets its pointer back", [] { SeatHasPointer(true); })
        .Then("the pointer on the button again", seatBack)
        .Check("back on the button", isSeatBack)
        .Check("quit", [] {
            SDL_SetEventFilter(nullptr, nullptr);
            Game->FadeOnExit = 0;
            platform::InjectQuit();
        });
    EXPECT_TRUE(RunsToTheEnd(driver, script));
    delete weston;
}

// Puts this process on the compositor, as a client of SDL's Wayland driver.
void UseCompositor(const NestedWeston& weston) {
    for (const auto& [name, value] : weston.ClientEnvironment()) {
        if (value.empty())
            unsetenv(name.c_str());
        else
            setenv(name.c_str(), value.c_str(), 1);
    }
}

// A window of SDL's, with a pointer of our own watched on SDL's connection: what the compositor
// tells of the pointer over the window, as it moves in, about and out, whatever SDL makes of it,
// and in its order: a mark comes after what the compositor said before it.
void WatchThePointer() {
    ASSERT_FALSE(SDL_WasInit(SDL_INIT_VIDEO));
    auto desktop = std::make_unique<PrivateDesktop>(OUTPUT_W, OUTPUT_H, false);
    ASSERT_EQ(desktop->Error(), "");
    auto weston = std::make_unique<NestedWeston>(*desktop);
    ASSERT_EQ(weston->Error(), "");
    UseCompositor(*weston);
    const Point first{OUTPUT_W / 2, OUTPUT_H / 2};
    weston->MovePointer(first.x, first.y);

    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    // Watched before it shows, as the game's window is.
    SDL_Window* window = SDL_CreateWindow("watched", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          LOGICAL_W, LOGICAL_H, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_TRUE(SDL_GetWindowWMInfo(window, &info)) << SDL_GetError();
    ASSERT_EQ(info.subsystem, SDL_SYSWM_WAYLAND);
    using platform::detail::TPointerWord;
    auto watch = std::make_unique<platform::detail::TWaylandPointer>(info.info.wl.display);
    ASSERT_TRUE(watch->Listening()) << "the watch has no queue on SDL's connection";
    SDL_ShowWindow(window);

    // Until the watch's words say the pointer is where `wanted` has it (or SDL has shown the window
    // a while): SDL reads the connection, the watch takes what came for it. All the words since
    // the last mark are kept in `words`.
    bool over = false, news = false;
    Point at{-1, -1};
    const void* entered = nullptr;
    std::vector<TPointerWord> words;
    const auto await = [&](const auto& wanted) {
        news = false;
        for (int frame = 0; frame < COMPOSITOR_FRAMES; ++frame) {
            SDL_Surface* picture = SDL_GetWindowSurface(window);
            if (picture) {
                SDL_FillRect(picture, nullptr, SDL_MapRGB(picture->format, 40, 90, 40));
                SDL_UpdateWindowSurface(window);
            }
            SDL_PumpEvents();
            const size_t before = words.size();
            watch->Take(words);
            for (size_t i = before; i < words.size(); ++i) {
                const TPointerWord& word = words[i];
                news = news || word.kind != TPointerWord::Kind::MARK;
                if (word.kind == TPointerWord::Kind::ENTER)
                    entered = word.surface;
                else if (word.kind == TPointerWord::Kind::LEAVE)
                    entered = nullptr;
                if (word.kind == TPointerWord::Kind::ENTER ||
                    word.kind == TPointerWord::Kind::MOTION)
                    at = {word.x, word.y};
            }
            // The window's surface as it is now, as the game asks: SDL 2.32 makes the window
            // anew for the picture's framebuffer.
            over = entered && SDL_GetWindowWMInfo(window, &info) && entered == info.info.wl.surface;
            if (wanted())
                return;
            SDL_Delay(10);
        }
    };
    // Exactly: the compositor's pointer reaches a place by an enter beside it and a move of a
    // pixel onto it.
    const auto exactlyAt = [&](const Point& p) { return over && at.x == p.x && at.y == p.y; };
    const auto where = [&] {
        return over ? std::to_string(at.x) + "," + std::to_string(at.y) : std::string("none");
    };

    // A compositor need not tell of a window shown under a pointer at rest (weston 14 does not):
    // a move onto it does. Then until the compositor's word of it rests. The pointer may be over
    // the window already (an enter while SDL showed it): the move's word comes after.
    int frames = 0;
    await([&] { return ++frames >= 20; });
    weston->MovePointer(first.x + 1, first.y + 1);
    weston->MovePointer(first.x, first.y);
    await([&] { return over && news; });
    ASSERT_TRUE(over) << "the pointer never came over the window";
    EXPECT_TRUE(news) << "the watch told of no news as the pointer came over the window";
    int quiet = 0;
    await([&] {
        quiet = news ? 0 : quiet + 1;
        news = false;
        return quiet >= 10;
    });
    ASSERT_TRUE(at.x >= 0 && at.x < LOGICAL_W && at.y >= 0 && at.y < LOGICAL_H) << where();
    const Point origin{first.x - at.x, first.y - at.y};

    const Point moved{at.x + 37, at.y - 21};
    weston->MovePointer(origin.x + moved.x, origin.y + moved.y);
    await([&] { return exactlyAt(moved); });
    EXPECT_TRUE(exactlyAt(moved)) << where() << ", the real pointer at " << moved.x << ","
                                  << moved.y;
    EXPECT_TRUE(news) << "the watch told of no news as the pointer moved";

    // Out of the window, to the side with room beside it.
    const int left = origin.x, right = OUTPUT_W - origin.x - LOGICAL_W;
    if (std::max(left, right) > 0)
        weston->MovePointer(left > right ? left / 2 : OUTPUT_W - right / 2, OUTPUT_H / 2);
    else
        weston->MovePointer(OUTPUT_W / 2,
                            origin.y > 0 ? origin.y / 2 : (origin.y + LOGICAL_H + OUTPUT_H) / 2);
    await([&] { return !over; });
    EXPECT_FALSE(over) << where() << " after the pointer left";
    EXPECT_TRUE(news) << "the watch told of no news as the pointer left";

    const Point back{200, 150};
    weston->MovePointer(origin.x + back.x, origin.y + back.y);
    await([&] { return exactlyAt(back); });
    EXPECT_TRUE(exactlyAt(back)) << where() << ", the real pointer at " << back.x << "," << back.y;

    // A place the compositor gave before a mark comes before it, though the watch takes it only
    // after the mark is asked for: SDL has read it from the connection (its own place moved), the
    // watch not yet.
    const Point before{back.x + 30, back.y + 20};
    weston->MovePointer(origin.x + before.x, origin.y + before.y);
    Point sdls{-1, -1};
    for (int frame = 0; frame < COMPOSITOR_FRAMES && (sdls.x != before.x || sdls.y != before.y);
         ++frame) {
        SDL_Delay(10);
        SDL_PumpEvents();
        SDL_GetMouseState(&sdls.x, &sdls.y);
    }
    ASSERT_TRUE(sdls.x == before.x && sdls.y == before.y)
        << "SDL has the pointer at " << sdls.x << "," << sdls.y << ", the real one at " << before.x
        << "," << before.y;
    words.clear();
    watch->Mark();
    const auto marked = [&] {
        return std::find_if(words.begin(), words.end(), [](const TPointerWord& word) {
            return word.kind == TPointerWord::Kind::MARK;
        });
    };
    await([&] { return marked() != words.end(); });
    ASSERT_NE(marked(), words.end()) << "no answer to the mark";
    const auto said = [&](const Point& p) {
        return std::find_if(words.begin(), words.end(), [&p](const TPointerWord& word) {
            return word.kind == TPointerWord::Kind::MOTION && word.x == p.x && word.y == p.y;
        });
    };
    EXPECT_LT(said(before), marked()) << "the move to " << before.x << "," << before.y
                                      << " is not among the words before the mark";
    // What the compositor says after it comes after the mark.
    const Point after{back.x - 20, back.y + 10};
    weston->MovePointer(origin.x + after.x, origin.y + after.y);
    await([&] { return exactlyAt(after); });
    EXPECT_TRUE(exactlyAt(after)) << where() << ", the real pointer at " << after.x << ","
                                  << after.y;
    EXPECT_TRUE(said(after) != words.end() && said(after) > marked())
        << "the move to " << after.x << "," << after.y << " is not among the words after the mark";

    watch.reset();
    SDL_DestroyWindow(window);
    SDL_Quit();
}

TEST(PointerOnWayland, IsWatchedWhereTheCompositorHasIt) {
    EXPECT_EXIT(
        {
            WatchThePointer();
            testing_support::EndOwnProcess();
        },
        testing::ExitedWithCode(0), "");
}

TEST(PointerOnWayland, IsWhereTheRealOneIsAfterAnEnterAndASwitchWithNoMoveAfterThem) {
    EXPECT_EXIT(
        {
            PlayWithoutMoves();
            testing_support::EndOwnProcess();
        },
        testing::ExitedWithCode(0), "");
}

TEST(PointerOnWayland, IsNowhereAfterASwitchWithNoWordOfItUntilItMoves) {
    EXPECT_EXIT(
        {
            PlaySwitchWithNoWordAfterIt(false);
            testing_support::EndOwnProcess();
        },
        testing::ExitedWithCode(0), "");
}

TEST(PointerOnWayland, IsGoneWhereTheCompositorSaysItWentThoughSdlSaysNothing) {
    EXPECT_EXIT(
        {
            PlayPointerGoneWithoutSdlsWord();
            testing_support::EndOwnProcess();
        },
        testing::ExitedWithCode(0), "");
}

TEST(PointerOnWayland, IsNowhereAfterASwitchWithNoWordOfItWhereTheSeatGotItsPointerLate) {
    EXPECT_EXIT(
        {
            PlaySwitchWithNoWordAfterIt(true);
            testing_support::EndOwnProcess();
        },
        testing::ExitedWithCode(0), "");
}

} // namespace
