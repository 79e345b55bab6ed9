// The game's own pointer under a Wayland compositor of the test's own (weston), with the game in
// this process on SDL's Wayland driver, given the events that some compositors give: the pointer
// comes into the window with no move after it, and the display switches to full screen under the
// resting pointer with the move before the new size and none after it. Both times the game's
// pointer is where the real one is before the mouse moves again. Weston itself tells of the pointer
// after each (a move, or a leave and an enter), so the test withholds that from the game (SDL still
// learns from it where the pointer is) and hands the new size over only once it has come. Over the
// switch SDL's place is kept where it was, as SDL 3 keeps it where the compositor ends no frame
// after the move (sway): the game takes the place from the compositor's own word. The case runs in
// a process of its own, the test binary run again for it alone: the compositor must stand before
// the process opens a display. Besides, the display's own watch of the pointer (for a compositor
// that sends a move without ending its frame, which SDL 3 then holds back) is checked on its own
// against where the compositor has the pointer.

#include "framework/graphics/mouse_pointer.h"
#include "framework/shell/game.h"
#include "game/board/program_data.h"
#include "platform/graphics.h"
#include "platform/input.h"
#include "platform/wayland_pointer_internal.h"
#include "tests/support/nested_weston.h"
#include "tests/support/private_desktop.h"
#include "tests/support/program_script.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <memory>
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
struct Withheld {
    bool moves = false, crossings = false, sizes = false;
    int seen = 0; // of the pointer's events withheld
    std::vector<SDL_Event> held;
};

int Withhold(void* data, SDL_Event* e) {
    auto& w = *static_cast<Withheld*>(data);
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

void PlayWithoutMoves() {
    ASSERT_FALSE(SDL_WasInit(SDL_INIT_VIDEO));
    auto* desktop = new PrivateDesktop(OUTPUT_W, OUTPUT_H, false);
    ASSERT_EQ(desktop->Error(), "");
    auto* weston = new NestedWeston(*desktop);
    ASSERT_EQ(weston->Error(), "");
    for (const auto& [name, value] : weston->ClientEnvironment()) {
        if (value.empty())
            unsetenv(name.c_str());
        else
            setenv(name.c_str(), value.c_str(), 1);
    }
    // Where the window opens, whatever place the compositor gives it: an 800 by 600 window on
    // the output always covers its middle.
    const Point first{OUTPUT_W / 2, OUTPUT_H / 2};
    weston->MovePointer(first.x, first.y);

    auto withheld = std::make_shared<Withheld>();
    auto origin = std::make_shared<Point>();
    auto inside = std::make_shared<Point>(); // on the output
    // Waits until the game's pointer has stayed put a while, or a bound on frames has passed.
    const auto settled = [](int frames) {
        return [last = Point{-1, -1}, same = 0, frames, count = 0]() mutable {
            const Point now{Game->Mouse->x, Game->Mouse->y};
            same = now.x == last.x && now.y == last.y ? same + 1 : 0;
            last = now;
            return same >= 10 || ++count > frames;
        };
    };

    ShellDriver driver;
    ProgramScript script(COMPOSITOR_FRAMES + 100);
    script.Await("title", &TitleScreen)
        .Check("on Wayland", [] { ASSERT_FALSE(platform::CanPlacePointer()); })
        .Then("the pointer over the window", settled(COMPOSITOR_FRAMES))
        .Check("where the window is",
               [origin, first] {
                   ASSERT_TRUE(OnThePicture()) << Where();
                   *origin = {first.x - Game->Mouse->x, first.y - Game->Mouse->y};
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
                   ASSERT_TRUE(platform::GraphicsFullScreen());
                   ASSERT_FALSE(withheld->held.empty());
                   withheld->sizes = false;
                   for (SDL_Event& e : withheld->held)
                       SDL_PushEvent(&e);
                   withheld->held.clear();
               })
        .Then("frames meanwhile", [frames = 0]() mutable { return ++frames > 10; })
        .Check("the game's pointer where the real one is in full screen",
               [inside] {
                   // The picture fills the output exactly, 800 by 600 onto 1024 by 768.
                   const double scale = static_cast<double>(OUTPUT_W) / LOGICAL_W;
                   const Point expected{static_cast<int>(std::floor((inside->x + 0.5) / scale)),
                                        static_cast<int>(std::floor((inside->y + 0.5) / scale))};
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
// tells of the pointer over the window, as it moves in, about and out, whatever SDL makes of it.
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
    auto watch = std::make_unique<platform::detail::TWaylandPointer>(info.info.wl.display);
    ASSERT_TRUE(watch->Watching());
    SDL_ShowWindow(window);

    // Until the watch says the pointer is where `wanted` has it (or SDL has shown the window a
    // while): SDL reads the connection, the watch takes what came for it.
    bool over = false, news = false;
    Point at{-1, -1};
    const auto await = [&](const auto& wanted) {
        news = false;
        for (int frame = 0; frame < COMPOSITOR_FRAMES; ++frame) {
            SDL_Surface* picture = SDL_GetWindowSurface(window);
            if (picture) {
                SDL_FillRect(picture, nullptr, SDL_MapRGB(picture->format, 40, 90, 40));
                SDL_UpdateWindowSurface(window);
            }
            SDL_PumpEvents();
            news = watch->Update() || news;
            // The window's surface as it is now, as the game asks: SDL 2.32 makes the window
            // anew for the picture's framebuffer.
            over =
                SDL_GetWindowWMInfo(window, &info) && watch->Over(info.info.wl.surface, at.x, at.y);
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
    // a move onto it does. Then until the compositor's word of it rests.
    int frames = 0;
    await([&] { return ++frames >= 20; });
    weston->MovePointer(first.x + 1, first.y + 1);
    weston->MovePointer(first.x, first.y);
    await([&] { return over; });
    ASSERT_TRUE(over) << "the pointer never came over the window";
    EXPECT_TRUE(news);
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
    EXPECT_TRUE(news);

    // Out of the window, to the side with room beside it.
    const int left = origin.x, right = OUTPUT_W - origin.x - LOGICAL_W;
    if (std::max(left, right) > 0)
        weston->MovePointer(left > right ? left / 2 : OUTPUT_W - right / 2, OUTPUT_H / 2);
    else
        weston->MovePointer(OUTPUT_W / 2,
                            origin.y > 0 ? origin.y / 2 : (origin.y + LOGICAL_H + OUTPUT_H) / 2);
    await([&] { return !over; });
    EXPECT_FALSE(over) << where() << " after the pointer left";
    EXPECT_TRUE(news);

    const Point back{200, 150};
    weston->MovePointer(origin.x + back.x, origin.y + back.y);
    await([&] { return exactlyAt(back); });
    EXPECT_TRUE(exactlyAt(back)) << where() << ", the real pointer at " << back.x << "," << back.y;

    watch.reset();
    SDL_DestroyWindow(window);
    SDL_Quit();
}

TEST(PointerOnWayland, IsWatchedWhereTheCompositorHasIt) {
    EXPECT_EXIT(
        {
            WatchThePointer();
            std::fflush(stdout);
            _exit(::testing::Test::HasFailure() ? 1 : 0);
        },
        testing::ExitedWithCode(0), "");
}

TEST(PointerOnWayland, IsWhereTheRealOneIsAfterAnEnterAndASwitchWithNoMoveAfterThem) {
    EXPECT_EXIT(
        {
            PlayWithoutMoves();
            std::fflush(stdout);
            _exit(::testing::Test::HasFailure() ? 1 : 0);
        },
        testing::ExitedWithCode(0), "");
}

} // namespace
