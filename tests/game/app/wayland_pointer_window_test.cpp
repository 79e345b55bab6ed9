// The game's own pointer under a Wayland compositor of the test's own (weston), with the game in
// this process on SDL's Wayland driver, given the events that some compositors give: the pointer
// comes into the window with no move after it, and the display switches to full screen under the
// resting pointer with the move before the new size and none after it. Both times the game's
// pointer is where the real one is before the mouse moves again. Weston itself tells of the pointer
// after each (a move, or a leave and an enter), so the test withholds that from the game (SDL still
// learns from it where the pointer is) and hands the new size over only once it has come. The case
// runs in a process of its own, the test binary run again for it alone: the compositor must stand
// before the process opens a display.

#include "framework/graphics/mouse_pointer.h"
#include "framework/shell/game.h"
#include "game/board/program_data.h"
#include "platform/graphics.h"
#include "platform/input.h"
#include "tests/support/nested_weston.h"
#include "tests/support/private_desktop.h"
#include "tests/support/program_script.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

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
        .Check("the pointer's word withheld, the new size held back",
               [withheld] {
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
            SDL_SetEventFilter(nullptr, nullptr);
            Game->FadeOnExit = 0;
            platform::InjectQuit();
        });
    EXPECT_TRUE(RunsToTheEnd(driver, script));
    delete weston;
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
