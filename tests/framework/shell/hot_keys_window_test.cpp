// Alt+Enter changes the display mode, which opens a window.

#include "framework/shell/game.h"
#include "framework/util/input.h"
#include "tests/framework/shell/hot_keys_fixture.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int RALT = 165;
constexpr bool DOWN = true, UP = false;

struct AltEnterCase {
    const char* name;
    std::vector<std::pair<int, bool>> keys; // all sent before the tick
    int fullScreen;                         // after the tick, from windowed
    int enterLeft;                          // an Enter hit still pending for the screen
};

void PrintTo(const AltEnterCase& c, std::ostream* os) {
    *os << c.name;
}

class AltEnter : public HotKeys, public ::testing::WithParamInterface<AltEnterCase> {};

TEST_P(AltEnter, CountsAltAsItWasWhenEnterWentDown) {
    const AltEnterCase& c = GetParam();
    Game->IgnoreFrameworkKeys = 1; // as the game has it: Alt+Enter works all the same
    Game->FullScreen = 0;
    for (const auto& [key, down] : c.keys)
        platform::InjectKey(key, down);
    Tick();
    EXPECT_EQ(Game->FullScreen, c.fullScreen);
    EXPECT_EQ(KeyHit(ENTER), c.enterLeft);
    if (c.fullScreen) {
        EXPECT_EQ(KeyDown(LALT), 0); // the toggle flushes the keys
    }
}

INSTANTIATE_TEST_SUITE_P(
    Bursts, AltEnter,
    ::testing::Values(AltEnterCase{"AltHeld", {{LALT, DOWN}, {ENTER, DOWN}}, 1, 0},
                      AltEnterCase{"AltReleasedBeforeTheTick",
                                   {{LALT, DOWN}, {ENTER, DOWN}, {ENTER, UP}, {LALT, UP}},
                                   1,
                                   0},
                      AltEnterCase{
                          "RightAlt", {{RALT, DOWN}, {ENTER, DOWN}, {ENTER, UP}, {RALT, UP}}, 1, 0},
                      // Hits of one tick count once, as for every hot key.
                      AltEnterCase{"TwoBurstsInOneTick",
                                   {{LALT, DOWN},
                                    {ENTER, DOWN},
                                    {ENTER, UP},
                                    {LALT, UP},
                                    {LALT, DOWN},
                                    {ENTER, DOWN},
                                    {ENTER, UP},
                                    {LALT, UP}},
                                   1,
                                   0},
                      AltEnterCase{"EnterAlone", {{ENTER, DOWN}, {ENTER, UP}}, 0, 1},
                      AltEnterCase{"AltPressedAfterEnter", {{ENTER, DOWN}, {LALT, DOWN}}, 0, 1},
                      AltEnterCase{"AltReleasedBeforeEnter",
                                   {{LALT, DOWN}, {LALT, UP}, {ENTER, DOWN}, {ENTER, UP}},
                                   0,
                                   1}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
