// How wide a drawn box is, whatever draws it: as its title needs, but within the screen; and how it
// takes its answer, whichever system delivers the events: a key pressed before the box showed does
// not answer it, and a click counts only where it is pressed and let go on the button.

#include "platform/message_box/box_look.h"

#include <gtest/gtest.h>

namespace {

using platform::detail::LayOutBox;
using platform::detail::TBoxAnswer;
using platform::detail::TBoxLayout;

TEST(BoxLayout, IsAsWideAsItsPartsAndTheFramesTitleNeedButNoWiderThanTheScreen) {
    // Lines 13 pixels high (ascent 10, descent 1): a margin of 13 on either side, and the button,
    // 64 pixels at the least, 77 with its own margin.
    constexpr int MARGINS = 2 * 13, FRAME_BUTTONS = 4 * 32, BUTTON_ROOM = 77 + MARGINS;
    struct Case {
        const char* name;
        int textWidth, titleWidth, widest;
        int width;
    };
    const Case cases[] = {
        {"short text and title: the least width", 50, 40, 1280, 200},
        {"a text wider than that", 400, 40, 1280, 400 + MARGINS},
        {"a title beside the frame's buttons", 50, 400, 1280, 400 + MARGINS + FRAME_BUTTONS},
        // 200 characters of the box's font.
        {"a long title on a small screen", 50, 2020, 1280, 1280},
        {"a long title on the usable part of a screen", 50, 2020, 600, 600},
        {"a long line of text on a small screen", 2000, 40, 640, 640},
        {"a screen narrower than the button", 50, 2020, 60, BUTTON_ROOM},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TBoxLayout l = LayOutBox(1, c.textWidth, 20, 10, 1, c.titleWidth, c.widest);
        EXPECT_EQ(l.width, c.width);
        // The button whole in the middle, the text where it starts.
        EXPECT_EQ(l.buttonX, (l.width - l.buttonW) / 2);
        EXPECT_GE(l.buttonX, 13);
        EXPECT_EQ(l.textX, 13);
    }
}

TEST(BoxAnswer, OnlyAnAnsweringKeyPressedInTheBoxAnswersIt) {
    TBoxAnswer answer;
    EXPECT_FALSE(answer.KeyUp(36, true))
        << "the key that started the game, let go as the box shows";
    answer.KeyDown(36);
    EXPECT_FALSE(answer.KeyUp(36, false)) << "a key that does not answer";
    EXPECT_FALSE(answer.KeyUp(9, true)) << "another key than the one pressed";
    EXPECT_TRUE(answer.KeyUp(36, true));
    EXPECT_FALSE(TBoxAnswer().KeyUp(0, true)) << "no key";
}

TEST(BoxAnswer, AClickIsThePressAndReleaseOnTheButton) {
    const TBoxLayout l = LayOutBox(1, 100, 20, 10, 3, 0, 1280);
    const int inX = l.buttonX + 1, inY = l.buttonY + 1, outX = l.buttonX - 1;
    using R = TBoxAnswer::TRelease;

    TBoxAnswer offButton;
    EXPECT_FALSE(offButton.ButtonDown(l, outX, inY));
    EXPECT_EQ(offButton.ButtonUp(l, inX, inY), R::NOTHING) << "pressed beside the button";

    TBoxAnswer movedOff;
    EXPECT_TRUE(movedOff.ButtonDown(l, inX, inY));
    EXPECT_TRUE(movedOff.Pressed());
    EXPECT_EQ(movedOff.ButtonUp(l, outX, inY), R::REDRAW) << "moving off takes the click back";
    EXPECT_FALSE(movedOff.Pressed());

    TBoxAnswer click;
    click.ButtonDown(l, inX, inY);
    EXPECT_EQ(click.ButtonUp(l, l.buttonX + l.buttonW - 1, l.buttonY + l.buttonH - 1), R::ANSWER);
}

} // namespace
