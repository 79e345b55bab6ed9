// Drawing functions checked by reading the frame back from a real window.

#include "framework/util/drawing.h"

#include "framework/util/input.h"
#include "framework/util/pixels.h"
#include "platform/graphics.h"
#include "platform/input.h"
#include "platform/pixmap.h"
#include "platform/system.h"
#include "tests/support/drawing_support.h"
#include "tests/support/window_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using testing_support::Filled;

// Fixture over a real 800x600 window: each test draws, calls Grab to read the frame back, and then
// checks pixels with At, Lit and ExpectNear.
class DrawingInWindow : public testing_support::InWindow<> {
protected:
    // Restores solid mode, sets the viewport to the whole window and clears to black without a
    // flip, so every test starts from a black frame.
    void SetUp() override {
        InWindow::SetUp();
        // Lets each colour channel be off by up to 2 in ExpectNear, to allow for small rounding
        // differences in the drawn frame.
        tolerance = 2;
        ccRestoreSolidMode();
        platform::SetViewport(0, 0, 800, 600);
        ccClsNoFlip(0, 0, 0);
    }
    // A pixel counts as lit when any channel is above zero, which only works because SetUp clears
    // to black.
    bool Lit(int x, int y) const {
        const testing_support::Rgb c = At(x, y);
        return c.r + c.g + c.b > 0;
    }
    // The columns of lit pixels in a band of rows: [first, last], or (-1, -1) when none.
    std::pair<int, int> LitColumns(int top, int bottom) const {
        int first = -1, last = -1;
        // Scans column by column, so first is the leftmost lit column and last the rightmost. For
        // example, lit pixels at x 402 and x 430 in the band give {402, 430}.
        for (int x = 0; x < 800; x++)
            for (int y = top; y < bottom; y++)
                if (Lit(x, y)) {
                    if (first < 0)
                        first = x;
                    last = x;
                }
        return {first, last};
    }
    // Builds a w by h image of a single ARGB colour for the image-drawing tests.
    static platform::ImagePtr Solid(int w, int h, uint32_t argb) {
        return platform::LoadImage(Filled(w, h, argb), 0);
    }
};

TEST_F(DrawingInWindow, DimScreenDarkensEverythingByItsAlpha) {
    ccClsNoFlip(200, 100, 50);
    // Dimming 200,100,50 by 0.5 halves each channel to 100,50,25. Both opposite corners are
    // checked, so the dim must cover the whole viewport.
    ccDimScreen(0.5f);
    Grab();
    ExpectNear(At(0, 0), {100, 50, 25}, "top-left");
    ExpectNear(At(799, 599), {100, 50, 25}, "bottom-right");
}

TEST_F(DrawingInWindow, AlignedTextSitsLeftOfCentredOnOrRightOfX) {
    const std::string text = "HHHH";
    const int w = platform::TextWidth(text);
    const int h = platform::TextHeight(text);
    // Only the alignment argument changes between the four calls. The test expects 0 to start the
    // text at x, 1 to centre it on x, 2 to end it before x, and 7 to draw nothing.
    ccDrawTextAligned(text, 400.0f, 100.0f, 0, 0, 1);
    ccDrawTextAligned(text, 400.0f, 200.0f, 0, 1, 1);
    ccDrawTextAligned(text, 400.0f, 300.0f, 0, 2, 1);
    ccDrawTextAligned(text, 400.0f, 400.0f, 0, 7, 1);
    Grab();
    auto left = LitColumns(100, 100 + h);
    auto centred = LitColumns(200, 200 + h);
    auto right = LitColumns(300, 300 + h);
    ASSERT_GE(left.first, 0);
    EXPECT_GE(left.first, 400);
    EXPECT_LE(left.second, 400 + w);
    // The midpoint rounds up: for example, first 380 and last 419 give (380 + 419 + 1) / 2 = 400.
    EXPECT_LE(std::abs((centred.first + centred.second + 1) / 2 - 400), 2);
    EXPECT_LT(right.second, 400);
    EXPECT_GE(right.first, 400 - w);
    EXPECT_EQ(LitColumns(400, 400 + h).first, -1);
}

TEST_F(DrawingInWindow, RectOutlineIsOnePixelAroundTheRectangle) {
    // Width 50 and height 30 from 100,100 cover columns 100 to 149 and rows 100 to 129. Corners
    // and edge midpoints must be lit, while the inside and the pixel just past each edge stay
    // dark.
    ccDrawRectOutline(100, 100, 50, 30);
    Grab();
    for (auto [x, y] : {std::pair{100, 100},
                        {149, 100},
                        {149, 129},
                        {100, 129},
                        {120, 100},
                        {149, 115},
                        {120, 129},
                        {100, 115}})
        EXPECT_TRUE(Lit(x, y)) << x << "," << y;
    for (auto [x, y] : {std::pair{150, 100}, {100, 130}, {99, 100}, {120, 115}, {101, 101}})
        EXPECT_FALSE(Lit(x, y)) << x << "," << y;
}

TEST_F(DrawingInWindow, ImageAreaPastTheRightEdgeDrawsOnlyThePartInside) {
    platform::ImagePtr red = Solid(16, 16, 0xFFFF0000);
    // The source starts at column 10 of a 16-wide image, so only columns 10 to 15 exist even
    // though the width asked is 10. The image therefore covers x 200 to 205, and rows 200 to 215
    // for its 16 rows.
    ccDrawImageArea(red, 200.0f, 200.0f, 10.0f, 0.0f, 10.0f, 16.0f, 0);
    Grab();
    ExpectNear(At(200, 200), {255, 0, 0}, "first column");
    ExpectNear(At(205, 215), {255, 0, 0}, "last column");
    EXPECT_FALSE(Lit(206, 205));
    EXPECT_FALSE(Lit(205, 216));
}

TEST_F(DrawingInWindow, ClipImageToViewportCutsTheImageToTheView) {
    platform::ImagePtr green = Solid(20, 20, 0xFF00FF00);
    // The 20x20 image at 90,90 spans 90 to 109, and the view at 100,100 spans 100 to 149. Only
    // their overlap, 100 to 109, may be green.
    ccClipImageToViewport(green, 90.0f, 90.0f, 100.0f, 100.0f, 50.0f, 50.0f, 0, 0);
    Grab();
    ExpectNear(At(100, 100), {0, 255, 0}, "view corner");
    ExpectNear(At(109, 109), {0, 255, 0}, "image corner");
    EXPECT_FALSE(Lit(99, 105));
    EXPECT_FALSE(Lit(105, 99));
    EXPECT_FALSE(Lit(110, 105));
}

TEST_F(DrawingInWindow, ShadowTextLeavesItsShadowBelowRight) {
    ccClsNoFlip(100, 100, 100);
    platform::SetColor(255, 255, 255);
    ccShadowText(300.0f, 300.0f, "I", 0);
    Grab();
    // Somewhere the text lies over its own shadow's edge: a white pixel with a darker pixel one
    // step below and right, darker than the background.
    bool found = false;
    // Searches near the text's origin and stops at the first white pixel whose down-right
    // neighbour is below 90. That neighbour is darker than the grey 100 background, so it can only
    // be shadow.
    for (int y = 295; y < 325 && !found; y++)
        for (int x = 295; x < 320 && !found; x++)
            found = At(x, y).r > 200 && At(x + 1, y + 1).r < 90;
    EXPECT_TRUE(found);
}

TEST_F(DrawingInWindow, ClsFlipsAtItsSyncAndAFadeOutCutShortStillEndsCleared) {
    std::vector<platform::PixmapPtr> shown;
    // Keeps a copy of the frame each flip shows, so the test can check what reached the screen
    // rather than the back buffer.
    platform::SetFlipHook([&] { shown.push_back(platform::GrabPixmap(0, 0, 800, 600)); });
    // For each ccFlipSync value, ccCls must flip with that sync while ccClsVSync always flips with
    // 1. Each pass must produce exactly two flips.
    for (int sync : {0, 1, -1}) {
        SCOPED_TRACE(sync);
        ccFlipSync = sync;
        ccCls(0, 90, 0);
        EXPECT_EQ(platform::LastFlipSync(), sync);
        ccClsVSync(0, 0, 90);
        EXPECT_EQ(platform::LastFlipSync(), 1);
        ASSERT_EQ(shown.size(), 2u);
        ExpectNear(At(shown[0], 400, 300), {0, 90, 0}, "ccCls");
        ExpectNear(At(shown[1], 400, 300), {0, 0, 90}, "ccClsVSync");
        shown.clear();
    }

    // A fade out over ten 100 ms steps of a clock that moves only with the frames, cut short by a
    // key on its third frame; the screen is cleared to blue with a red square on it.
    ccFlipSync = 0;
    ccEnablePolledInput();
    int now = 0;
    // The fade reads this clock, which moves only in the flip hook, 100 per frame. Its timing
    // therefore depends on frames alone.
    platform::SetMilliSecsSource([&] { return now; });
    platform::SetFlipHook([&] {
        shown.push_back(platform::GrabPixmap(0, 0, 800, 600));
        now += 100;
        if (shown.size() == 3)
            platform::InjectKey(platform::KEY_SPACE, true);
    });
    ccClsNoFlip(0, 0, 80);
    platform::SetColor(255, 0, 0);
    ccDrawRect(100.0f, 100.0f, 50.0f, 50.0f);
    ccRestoreSolidMode();
    // Fades over 1000 ms. The space press injected at the third flip is expected to end the fade
    // after one more frame.
    ccFadeScreen(1000, 1);
    platform::InjectKey(platform::KEY_SPACE, false);
    ASSERT_EQ(shown.size(), 4u) << "the key ends the fade at once";
    // The clock reads 200 at the third flip, giving 1 − 200/1000 = 0.8. The square's 255 red
    // becomes 204, and the blue 80 behind it shows through at 0.2, giving 16.
    ExpectNear(At(shown[2], 120, 120), {204, 0, 16}, "third frame, at 0.8");
    ExpectNear(At(shown[3], 120, 120), {0, 0, 80}, "last frame, square");
    ExpectNear(At(shown[3], 600, 400), {0, 0, 80}, "last frame, background");
}

} // namespace
