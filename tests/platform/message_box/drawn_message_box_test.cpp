// The drawn message box's picture: what the built-in font lacks is drawn as a question mark, the
// text's line feeds make lines of their own, a pressed button changes nothing outside itself, and
// the box is as wide as a window frame needs for its title.

#include "platform/message_box/drawn_message_box.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::detail::DrawBox;
using platform::detail::TBoxPicture;

TEST(DrawnBoxPicture, DrawsWhatTheFontLacksAsQuestionMarks) {
    struct Case {
        const char* text;
        const char* drawnAs;
    };
    const Case cases[] = {
        {"price: \xE2\x82\xAC"
         "5",
         "price: ?5"},                                        // beyond Latin-1
        {"\xE6\x97\xA5\xE6\x9C\xAC", "??"},                   // one mark for each character
        {"bad \xFF byte", "bad ? byte"},                      // no UTF-8
        {"a\xCC\x88", "a?"},                                  // a mark to combine, beyond Latin-1
        {"M\xC3\xBCller \xC3\x9F", "M\xC3\xBCller \xC3\x9F"}, // Latin-1 as it is
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.drawnAs);
        EXPECT_TRUE(DrawBox("", c.text).rgb == DrawBox("", c.drawnAs).rgb);
    }
    EXPECT_FALSE(DrawBox("", "M\xC3\xBCller").rgb == DrawBox("", "M?ller").rgb);
}

TEST(DrawnBoxPicture, EachLineFeedStartsALineAndThePressedButtonChangesOnlyItself) {
    // Above the box's least height.
    const TBoxPicture one = DrawBox("", "first line\n\nthird"),
                      two = DrawBox("", "first line\n\nthird\n4");
    EXPECT_EQ(two.layout.height - one.layout.height, one.layout.lineHeight);
    EXPECT_EQ(two.layout.width, one.layout.width);
    // The first lines are drawn alike in both.
    for (int y = 0; y < one.layout.firstBaseline + 2 * one.layout.lineHeight + 3; ++y)
        for (int x = 0; x < one.layout.width; ++x)
            ASSERT_EQ(one.rgb[static_cast<size_t>(y * one.layout.width + x)],
                      two.rgb[static_cast<size_t>(y * two.layout.width + x)])
                << x << "," << y;

    const TBoxPicture pressed = DrawBox("", "first line\n\nthird", true);
    int changed = 0;
    for (int y = 0; y < one.layout.height; ++y)
        for (int x = 0; x < one.layout.width; ++x) {
            const auto at = static_cast<size_t>(y * one.layout.width + x);
            if (one.rgb[at] == pressed.rgb[at])
                continue;
            ++changed;
            EXPECT_TRUE(one.layout.InButton(x, y)) << x << "," << y;
        }
    EXPECT_GT(changed, one.layout.buttonW * one.layout.buttonH / 2);
}

// A frame draws its icon and three buttons beside the title: the box leaves them room beside a
// title as long as its text would need, and widens the restore notice so, its text and button in
// place; a text wider than that keeps its width.
TEST(DrawnBoxPicture, IsAsWideAsAFrameNeedsForTheTitle) {
    const std::string longTitle = "Pelorin Demo v1.0 - a race game for two players";
    EXPECT_EQ(DrawBox(longTitle, "x").layout.width - DrawBox("", longTitle).layout.width, 4 * 32);

    const std::string title = "Pelorin Demo v1.0", notice = "Default ini file restored!";
    const TBoxPicture bare = DrawBox("", notice), titled = DrawBox(title, notice);
    EXPECT_GT(titled.layout.width, bare.layout.width);
    EXPECT_EQ(titled.layout.textX, bare.layout.textX);
    EXPECT_EQ(titled.layout.buttonX, (titled.layout.width - titled.layout.buttonW) / 2);
    const std::string wide(80, 'W');
    EXPECT_EQ(DrawBox(title, wide).layout.width, DrawBox("", wide).layout.width);
}

} // namespace
