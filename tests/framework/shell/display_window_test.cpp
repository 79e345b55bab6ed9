/*
 * Tests that the game opens its window, switches between window and full screen, and reads back
 * the first frame it draws after each switch. Each test starts from a fresh game that the fixture
 * builds windowed. Tests that need a window open it themselves with GraphicsCreate, and TearDown
 * ends the graphics after each test.
 */
#include "framework/graphics/mouse_pointer.h"
#include "framework/shell/game.h"
#include "framework/util/drawing.h"
#include "framework/util/globals.h"
#include "platform/graphics.h"
#include "platform/pixmap.h"
#include "tests/support/shell_driver.h"

#include <gtest/gtest.h>

namespace {

using testing_support::ShellDriver;

class Display : public ::testing::Test {
protected:
    void SetUp() override {
        driver.UseGame(std::make_unique<TGame>());
        Game->SetSubPathWrapper("Display Test");
        Game->Init(4);
        // Set after Init, so a test starts windowed unless it asks for full screen before
        // GraphicsCreate.
        Game->FullScreen = 0;
    }
    void TearDown() override { platform::EndGraphics(); }
    ShellDriver driver;
};

TEST_F(Display, OpensAWindowAndSwitchesToFullScreenAndBack) {
    Game->GraphicsCreate();
    EXPECT_TRUE(platform::GraphicsOpen());
    EXPECT_FALSE(platform::GraphicsFullScreen());
    EXPECT_EQ(DebugInt, 139);
    EXPECT_EQ(Game->Driver, 1);
    EXPECT_EQ(Game->DesktopRefreshRate, 60);
    EXPECT_EQ(Game->GameRefreshRate, -1);
    EXPECT_NE(Game->WindowHandle, 0);
    int x = 0, y = 0;
    ASSERT_TRUE(platform::WindowPosition(x, y));
    EXPECT_EQ(Game->ClientX, x);
    EXPECT_EQ(Game->ClientY, y);

    Game->Mouse->x = 900;
    Game->Mouse->y = -5;
    Game->ToggleFullScreen();
    EXPECT_EQ(Game->FullScreen, 1);
    EXPECT_TRUE(platform::GraphicsFullScreen());
    // Switching keeps the pointer on the 800 by 600 screen: x 900 is brought to the last column,
    // 799, and y -5 to 0.
    EXPECT_EQ(Game->Mouse->x, 799);
    EXPECT_EQ(Game->Mouse->y, 0);
    // Full screen too, the pointer is measured from the window's own origin.
    Game->SetClientCoords();
    ASSERT_TRUE(platform::WindowPosition(x, y));
    EXPECT_EQ(Game->ClientX, x);
    EXPECT_EQ(Game->ClientY, y);
    Game->ToggleFullScreen();
    EXPECT_EQ(Game->FullScreen, 0);
    EXPECT_TRUE(platform::GraphicsOpen());
    EXPECT_FALSE(platform::GraphicsFullScreen());

    EXPECT_EQ(Game->SetDriver(1), 0); // already the OpenGL driver
    EXPECT_EQ(Game->SetDriver(0), 1); // re-opened, and OpenGL again
    EXPECT_EQ(Game->Driver, 1);
    EXPECT_TRUE(platform::GraphicsOpen());
}

TEST_F(Display, FullScreenOnceRefusedCannotBeEnteredAgain) {
    Game->ForceWindowedMode = 1;
    Game->VSync = 1;
    std::string before = testing_support::ReadTextFile(Game->IniFilePath());
    // Windowed mode is forced, so the toggle returns 0 and the mode stays windowed.
    EXPECT_EQ(Game->ToggleFullScreen(), 0);
    EXPECT_EQ(Game->FullScreen, 0);
    // The settings file is unchanged, so a refused switch saves nothing.
    EXPECT_EQ(testing_support::ReadTextFile(Game->IniFilePath()), before);
}

// A full-screen start (with its probe window), then the switches to a window and back: the first
// frame after each is read back as drawn, as a screenshot or the error box drawn over it read it.
TEST_F(Display, TheFirstFrameAfterEachSwitchIsReadBackAsDrawn) {
    Game->FullScreen = 1;
    Game->GraphicsCreate();
    for (int fullScreen : {1, 0, 1}) {
        SCOPED_TRACE(fullScreen ? "full screen" : "window");
        // The game starts full screen, so the first pass toggles nothing, the second goes to a
        // window and the third goes back.
        if (Game->FullScreen != fullScreen)
            Game->ToggleFullScreen();
        ASSERT_EQ(platform::GraphicsFullScreen(), fullScreen == 1);
        ccRestoreSolidMode();
        ccClsNoFlip(0, 0, 255);
        platform::SetColor(255, 0, 0);
        // Draws a 10 by 10 square in the bottom-right corner, covering columns 790 to 799.
        platform::DrawRect(790, 590, 10, 10);
        const platform::PixmapPtr frame = platform::GrabPixmap(0, 0, 800, 600);
        EXPECT_EQ(frame->ReadPixel(0, 0), 0xFF0000FFu);
        EXPECT_EQ(frame->ReadPixel(799, 599), 0xFFFF0000u);
        // Column 789 lies just left of the square, so it keeps the clear colour.
        EXPECT_EQ(frame->ReadPixel(789, 599), 0xFF0000FFu);
    }
}

} // namespace
