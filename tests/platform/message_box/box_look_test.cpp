// How a drawn box takes its answer, whichever system delivers the events: a key pressed before the
// box showed does not answer it, and a click counts only where it is pressed and let go on the
// button.

#include "platform/message_box/box_look.h"

#include <gtest/gtest.h>

namespace {

using platform::detail::LayOutBox;
using platform::detail::TBoxAnswer;
using platform::detail::TBoxLayout;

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
    const TBoxLayout l = LayOutBox(1, 100, 20, 10, 3, 0);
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
