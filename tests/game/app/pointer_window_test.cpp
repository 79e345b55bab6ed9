// The game's own pointer and the real one on an X server of the test's own: before the real
// pointer first comes into the window, and once it has left, the game's is off the picture and no
// button is lit, and the game does not bring the real one back; back in, it is where the real one
// is. A switch between window and full screen keeps the pointer on its spot of the picture. Each
// case runs in a process of its own, the test binary run again for it alone: the desktop must
// stand before the process opens a display.

#include "framework/graphics/mouse_pointer.h"
#include "framework/shell/game.h"
#include "framework/ui/menu.h"
#include "game/board/program_data.h"
#include "platform/display_internal.h"
#include "platform/graphics.h"
#include "platform/input.h"
#include "tests/support/own_process_end.h"
#include "tests/support/private_desktop.h"
#include "tests/support/program_script.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

using testing_support::PrivateDesktop;
using testing_support::ProgramScript;
using testing_support::RunsToTheEnd;
using testing_support::ShellDriver;

constexpr int DESKTOP_W = 1280, DESKTOP_H = 1024;

struct Point {
    int x = 0, y = 0;
};

bool OnThePicture() {
    return Game->Mouse->x >= 0 && Game->Mouse->x < platform::LogicalWidth() &&
           Game->Mouse->y >= 0 && Game->Mouse->y < platform::LogicalHeight();
}

void PlayWithThePointer() {
    ASSERT_FALSE(SDL_WasInit(SDL_INIT_VIDEO));
    // Kept to the end of the process: the display's connection to it is never closed.
    const PrivateDesktop* desktop = new PrivateDesktop(DESKTOP_W, DESKTOP_H, false);
    ASSERT_EQ(desktop->Error(), "");
    // The window stands in the desktop's middle: its corner is outside.
    desktop->WarpPointer(2, 2);
    ShellDriver driver;

    auto target = std::make_shared<Point>();
    auto name = std::make_shared<std::string>();
    const auto pointAtOptions = [desktop, target, name] {
        const TButtonPtr b = Game->CurrentTScreen->Menu->FindButton("options");
        ASSERT_NE(b, nullptr);
        *name = " " + b->name;
        *target = {static_cast<int>(b->x) + b->w / 2, static_cast<int>(b->y) + b->h / 2};
        const PrivateDesktop::Geometry window = desktop->ProgramWindow();
        desktop->WarpPointer(window.x + target->x, window.y + target->y);
    };
    const auto onOptions = [target, name] {
        return Game->Mouse->x == target->x && Game->Mouse->y == target->y &&
               ProgramScript::Lit() == *name;
    };
    const auto awayAndNothingLit = [] { return !OnThePicture() && ProgramScript::Lit().empty(); };

    ProgramScript script(600);
    script.Await("title", &TitleScreen)
        .Then("no pointer and nothing lit before the pointer came in", awayAndNothingLit)
        .Check("point at options", pointAtOptions)
        .Then("the pointer on options, lit", onOptions)
        .Check("pointer out of the window", [desktop] { desktop->WarpPointer(2, 2); })
        .Then("no pointer and nothing lit once it left", awayAndNothingLit)
        // As after a switch of the display while the pointer is away: the game leaves it there.
        .Check("the pointer placed where the game has it",
               [] { platform::MoveMouse(Game->Mouse->x, Game->Mouse->y); })
        .Then("frames meanwhile", [frames = 0]() mutable { return ++frames > 30; })
        .Check("the real pointer where it was",
               [] {
                   int x = 0, y = 0;
                   SDL_GetGlobalMouseState(&x, &y);
                   EXPECT_EQ(x, 2);
                   EXPECT_EQ(y, 2);
               })
        .Then("still no pointer and nothing lit", awayAndNothingLit)
        .Check("point at options again", pointAtOptions)
        .Then("the pointer back on options, lit", onOptions)
        .Check("quit", [] {
            Game->FadeOnExit = 0;
            platform::InjectQuit();
        });
    EXPECT_TRUE(RunsToTheEnd(driver, script));
}

// A switch between window and full screen with the pointer resting on a button: the game places
// the real pointer on the same spot of the new picture, and its own pointer is there, the button
// lit, with no move of the mouse.
void SwitchUnderTheRestingPointer() {
    ASSERT_FALSE(SDL_WasInit(SDL_INIT_VIDEO));
    // Kept to the end of the process: the display's connection to it is never closed.
    const PrivateDesktop* desktop = new PrivateDesktop(1024, 768, false);
    ASSERT_EQ(desktop->Error(), "");
    desktop->WarpPointer(2, 2);
    ShellDriver driver;

    auto target = std::make_shared<Point>();
    auto name = std::make_shared<std::string>();
    const auto onOptions = [target, name] {
        return Game->Mouse->x == target->x && Game->Mouse->y == target->y &&
               ProgramScript::Lit() == *name;
    };
    // The real pointer on the target's spot of the picture as the window shows it now, and the
    // game's there.
    const auto expectOnOptions = [desktop, target, onOptions](const std::string& when) {
        const PrivateDesktop::Geometry window = desktop->ProgramWindow();
        int wx = 0, wy = 0;
        platform::detail::LogicalToWindow(target->x, target->y, wx, wy);
        int x = 0, y = 0;
        SDL_GetGlobalMouseState(&x, &y);
        EXPECT_TRUE(x == window.x + wx && y == window.y + wy)
            << when << ": the real pointer at " << x << "," << y << ", options' centre at "
            << window.x + wx << "," << window.y + wy << " of the screen";
        EXPECT_TRUE(onOptions()) << when << ": the game's pointer at " << Game->Mouse->x << ","
                                 << Game->Mouse->y << ", lit:" << ProgramScript::Lit()
                                 << "; options' centre at " << target->x << "," << target->y;
    };
    const auto switched = [onOptions](bool full) {
        return [onOptions, full, frames = 0]() mutable {
            return (platform::GraphicsFullScreen() == full && onOptions()) || ++frames > 100;
        };
    };

    ProgramScript script(600);
    script.Await("title", &TitleScreen)
        .Check("point at options",
               [desktop, target, name] {
                   const TButtonPtr b = Game->CurrentTScreen->Menu->FindButton("options");
                   ASSERT_NE(b, nullptr);
                   *name = " " + b->name;
                   *target = {static_cast<int>(b->x) + b->w / 2, static_cast<int>(b->y) + b->h / 2};
                   const PrivateDesktop::Geometry window = desktop->ProgramWindow();
                   desktop->WarpPointer(window.x + target->x, window.y + target->y);
               })
        .Then("the pointer on options, lit",
              [onOptions, frames = 0]() mutable { return onOptions() || ++frames > 100; })
        .Check("in the window", [expectOnOptions] { expectOnOptions("in the window"); })
        .Key(platform::KEY_ENTER, platform::KEY_LALT)
        .Then("full screen", switched(true))
        .Check("full screen",
               [expectOnOptions] {
                   ASSERT_TRUE(platform::GraphicsFullScreen());
                   expectOnOptions("in full screen");
               })
        .Key(platform::KEY_ENTER, platform::KEY_LALT)
        .Then("a window again", switched(false))
        .Check("a window again",
               [expectOnOptions] {
                   ASSERT_FALSE(platform::GraphicsFullScreen());
                   expectOnOptions("back in a window");
               })
        .Check("quit", [] {
            Game->FadeOnExit = 0;
            platform::InjectQuit();
        });
    EXPECT_TRUE(RunsToTheEnd(driver, script));
}

TEST(PointerOnX11, OutsideTheWindowTheGamesPointerIsOffThePictureAndNothingIsLit) {
    EXPECT_EXIT(
        {
            PlayWithThePointer();
            testing_support::EndOwnProcess();
        },
        testing::ExitedWithCode(0), "");
}

TEST(PointerOnX11, AfterASwitchTheRealAndTheGamesPointerAreOnTheSameSpotOfThePicture) {
    EXPECT_EXIT(
        {
            SwitchUnderTheRestingPointer();
            testing_support::EndOwnProcess();
        },
        testing::ExitedWithCode(0), "");
}

} // namespace
