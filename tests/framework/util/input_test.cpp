/*
 * Tests the input layer in its two modes. In normal mode, ccInputKeyDown, ccInputKeyUp and
 * ccInputChar feed the Keys count table and a 256-slot character ring, which KeyHit, KeyDown,
 * KeyPressed and GetChar read. After ccEnablePolledInput, the same queries ask the platform, fed
 * here by InjectKey, InjectText and InjectMouseButton. Looping tests reset between passes with
 * ccCreateInputArrays and ccDisablePolledInput.
 */
#include "framework/util/input.h"

#include "platform/input.h"
#include "platform/system.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

class InputLayer : public ::testing::Test {
protected:
    // Presses and releases, so one hit is recorded without leaving the button held.
    static void Click(int button) {
        platform::InjectMouseButton(button, true);
        platform::InjectMouseButton(button, false);
    }
};

TEST_F(InputLayer, KeyHitTakesAHitOnceAndCountsOfTwoHideFromKeyPressed) {
    // Two downs with no up leave a count of 2. KeyPressed and AnyKeyPressed only see a count of 1,
    // so they report nothing.
    ccInputKeyDown(65);
    ccInputKeyDown(65);
    EXPECT_EQ(Keys[65], 2);
    EXPECT_EQ(KeyPressed(), -1);
    EXPECT_EQ(AnyKeyPressed(), 0);
    // KeyHit reports 1 and takes the hits, so a second call gives 0. KeyDown still sees the key
    // held until ccInputKeyUp.
    EXPECT_EQ(KeyHit(65), 1);
    EXPECT_EQ(KeyHit(65), 0);
    EXPECT_EQ(KeyDown(65), 1);
    ccInputKeyUp(65);
    EXPECT_EQ(KeyDown(65), 0);
}

TEST_F(InputLayer, AltIsTakenAsItWasWhenTheKeyWentDown) {
    constexpr int ENTER = 13, LALT = 164, RALT = 165;
    struct Step {
        int code;
        bool down;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        int withAlt;   // KeyHitWithAlt(ENTER)
        int plainLeft; // KeyHit(ENTER) after it
    };
    // The hot key's cases (right Alt, Alt after Enter...) are told through the real tick.
    const Case cases[] = {
        {"Alt and Enter, both up again", {{LALT, 1}, {ENTER, 1}, {ENTER, 0}, {LALT, 0}}, 1, 0},
        {"Alt up before Enter", {{RALT, 1}, {RALT, 0}, {ENTER, 1}}, 0, 1},
        {"a plain hit goes with one under Alt",
         {{ENTER, 1}, {ENTER, 0}, {LALT, 1}, {ENTER, 1}},
         1,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the tables so each case starts with no keys held or hit.
        ccCreateInputArrays();
        for (const Step& s : c.steps)
            s.down ? ccInputKeyDown(s.code) : ccInputKeyUp(s.code);
        EXPECT_EQ(KeyHitWithAlt(ENTER), c.withAlt);
        EXPECT_EQ(KeyHitWithAlt(ENTER), 0);
        EXPECT_EQ(KeyHit(ENTER), c.plainLeft);
    }

    // Whatever takes the key's hits takes Alt's mark with them: it is not read a tick later.
    const std::pair<const char*, void (*)()> takers[] = {
        {"KeyHit", [] { KeyHit(ENTER); }},
        {"ccAnyKeyPressed", [] { ccAnyKeyPressed(); }},
        {"ccDropKeyPresses", [] { ccDropKeyPresses(); }},
        {"FlushKeys", [] { FlushKeys(); }},
    };
    for (const auto& [name, take] : takers) {
        SCOPED_TRACE(name);
        ccCreateInputArrays();
        ccInputKeyDown(LALT);
        ccInputKeyDown(ENTER);
        // The taker clears the first Alt-marked hit. The next Enter press comes after Alt is up,
        // so it must count only as a plain hit.
        take();
        ccInputKeyUp(LALT);
        ccInputKeyDown(ENTER);
        EXPECT_EQ(KeyHitWithAlt(ENTER), 0);
        EXPECT_EQ(KeyHit(ENTER), 1);
    }

    // Polled mode keeps no mark per press: Alt must be held when asked.
    ccEnablePolledInput();
    platform::InjectKey(ENTER, true);
    EXPECT_EQ(KeyHitWithAlt(ENTER), 0);
    platform::InjectKey(LALT, true);
    // In polled mode, Alt counts only if it is held when asked. That call also takes the plain
    // hit, so KeyHit then gives 0.
    EXPECT_EQ(KeyHitWithAlt(ENTER), 1);
    EXPECT_EQ(KeyHit(ENTER), 0);
}

TEST_F(InputLayer, KeyPressedGivesTheLowestCodeAndTakesNothing) {
    // 32 is reported even though 65 went down first, and neither count changes.
    ccInputKeyDown(65);
    ccInputKeyDown(32);
    EXPECT_EQ(KeyPressed(), 32);
    EXPECT_EQ(AnyKeyPressed(), 1);
    EXPECT_EQ(Keys[32], 1);
    EXPECT_EQ(Keys[65], 1);
}

TEST_F(InputLayer, CodesOutsideTheTableAreIgnored) {
    // The table covers codes 0 to 255, so -1, 256 and -5 must be ignored rather than indexed.
    ccInputKeyDown(-1);
    ccInputKeyDown(256);
    EXPECT_EQ(KeyPressed(), -1);
    EXPECT_EQ(KeyHit(256), 0);
    EXPECT_EQ(KeyDown(-5), 0);
}

TEST_F(InputLayer, CharacterRingKeepsOrderAndDropsThe257th) {
    for (int i = 0; i < 257; i++)
        ccInputChar(i % 250 + 1);
    EXPECT_EQ(charPut - charGet, 256);
    for (int i = 0; i < 256; i++)
        ASSERT_EQ(GetChar(), i % 250 + 1) << i;
    EXPECT_EQ(GetChar(), 0);
    // The ring goes on past its end.
    ccInputChar(77);
    EXPECT_EQ(GetChar(), 77);
    EXPECT_EQ(GetChar(), 0);
}

TEST_F(InputLayer, FlushKeysReleasesHeldKeysAndEmptiesTheRing) {
    ccInputKeyDown(40);
    ccInputChar('a');
    // Besides releasing keys and emptying the ring, FlushKeys sets both ring counters back to 0.
    FlushKeys();
    EXPECT_EQ(KeyDown(40), 0);
    EXPECT_EQ(KeyHit(40), 0);
    EXPECT_EQ(GetChar(), 0);
    EXPECT_EQ(charGet, 0);
    EXPECT_EQ(charPut, 0);
}

TEST_F(InputLayer, DroppingKeyPressesKeepsHeldKeysHeldInEitherMode) {
    for (int polled : {0, 1}) {
        SCOPED_TRACE(polled);
        if (polled) {
            ccEnablePolledInput();
            platform::InjectKey(65, true); // held on
            platform::InjectKey(66, true);
            platform::InjectKey(66, false);
            platform::InjectText("xy");
        } else {
            ccInputKeyDown(65);
            ccInputKeyDown(66);
            ccInputKeyUp(66);
            ccInputChar('x');
            ccInputChar('y');
        }
        // Hits and typed characters are taken, but key 65, never released, must still read as
        // down.
        ccDropKeyPresses();
        EXPECT_EQ(KeyHit(65), 0);
        EXPECT_EQ(KeyHit(66), 0);
        EXPECT_EQ(GetChar(), 0);
        EXPECT_EQ(KeyDown(65), 1);
        // Leaves polled mode and clears the tables so the next pass starts clean.
        ccDisablePolledInput();
        ccCreateInputArrays();
    }
}

TEST_F(InputLayer, FlushAllQueuedForgetsInputStillQueuedButNotACloseRequest) {
    platform::InjectKey(65, true);
    platform::InjectText("a");
    platform::InjectQuit();
    Click(1);
    // The queued key, text and click are dropped; the close request must remain as the only event.
    ccFlushAllQueued();
    ASSERT_TRUE(platform::PollEvent());
    EXPECT_EQ(platform::CurrentEvent().id, platform::EVENT_APPTERMINATE);
    EXPECT_FALSE(platform::PollEvent());
}

TEST_F(InputLayer, AnyKeyPressedTakesOnlyTheFirstHit) {
    ccInputKeyDown(10);
    ccInputKeyDown(200);
    // Each call takes only the lowest hit key, so 10 goes first and 200 waits. The call returns 1
    // twice, then 0.
    EXPECT_EQ(ccAnyKeyPressed(), 1);
    EXPECT_EQ(Keys[10], 0);
    EXPECT_EQ(Keys[200], 1);
    EXPECT_EQ(ccAnyKeyPressed(), 1);
    EXPECT_EQ(ccAnyKeyPressed(), 0);
}

TEST_F(InputLayer, FlushMouseInNormalModeAsksTheDrawnPointerHook) {
    // Static because the hook is a plain function pointer: a capturing lambda could not convert to
    // it, but a static local needs no capture.
    static int calls = 0;
    calls = 0;
    // Restored at the end, so later tests keep whatever hook was installed.
    void (*saved)() = FlushDrawnMouseHook;
    FlushDrawnMouseHook = nullptr;
    FlushMouse(); // no pointer hooked: nothing to clear, no crash
    FlushDrawnMouseHook = [] { ++calls; };
    // In normal mode, the flush asks the hook exactly once to clear the drawn pointer.
    ccFlushAll();
    EXPECT_EQ(calls, 1);
    ccEnablePolledInput();
    FlushMouse(); // polled mode asks the platform only
    EXPECT_EQ(calls, 1);
    FlushDrawnMouseHook = saved;
}

TEST_F(InputLayer, PolledModeAsksThePlatform) {
    ccEnablePolledInput();
    EXPECT_EQ(ccPolledInputState, 1);
    platform::InjectKey(65, true);
    platform::InjectKey(65, false);
    platform::InjectKey(65, true);
    platform::InjectText("q");
    // In polled mode, the Keys table stays untouched; KeyDown and KeyHit come from the platform,
    // which counted two downs.
    EXPECT_EQ(Keys[65], 0);
    EXPECT_EQ(KeyDown(65), 1);
    EXPECT_EQ(KeyHit(platform::KEY_A), 2); // the platform's count
    EXPECT_EQ(GetChar(), 'q');
    FlushKeys();
    EXPECT_EQ(KeyDown(65), 0);
}

TEST_F(InputLayer, MouseButtonsSumsAndTakesEveryHit) {
    ccEnablePolledInput();
    Click(1);
    Click(1);
    Click(2);
    // Two clicks of button 1 and one of button 2 sum to 3, and all of them are taken.
    EXPECT_EQ(ccMouseButtons(), 3);
    EXPECT_EQ(ccMouseButtons(), 0);
}

TEST_F(InputLayer, MouseHitStopsAtTheFirstButton) {
    ccEnablePolledInput();
    Click(1);
    Click(3);
    EXPECT_EQ(ccMouseHit(), 1);
    EXPECT_EQ(ccMouseHit(), 1); // button 3's hit was still pending
    EXPECT_EQ(ccMouseHit(), 0);
    platform::InjectMouseButton(2, true);
    // Button 2 is held, so both the first-button and total queries see one button down.
    EXPECT_EQ(ccMouseDown(), 1);
    EXPECT_EQ(ccMouseDownTotal(), 1);
    platform::InjectMouseButton(2, false);
    EXPECT_EQ(ccMouseDown(), 0);
}

TEST_F(InputLayer, DisablingPolledInputDiscardsQueuedEventsButWhereThePointerIsAndACloseRequest) {
    ccEnablePolledInput();
    platform::EmitEvent({platform::EVENT_KEYDOWN, 65, 0, 0, nullptr});
    platform::EmitEvent({platform::EVENT_MOUSEMOVE, 0, 10, 20, nullptr});
    platform::EmitEvent({platform::EVENT_APPTERMINATE, 0, 0, 0, nullptr});
    platform::EmitEvent({platform::EVENT_MOUSEDOWN, 1, 10, 20, nullptr});
    platform::EmitEvent({platform::EVENT_MOUSEMOVE, 0, 30, 40, nullptr});
    platform::EmitEvent({platform::EVENT_APPTERMINATE, 0, 0, 0, nullptr});
    // Six events are queued. Only the last pointer move (30,40) and a single close request may
    // survive, in that order.
    ccDisablePolledInput();
    EXPECT_EQ(ccPolledInputState, 0);
    // Where the pointer went last and the request to close stay for the program's pump, once
    // each: a new display tells where the pointer is as it opens, with nothing after it.
    ASSERT_TRUE(platform::PollEvent());
    EXPECT_EQ(platform::CurrentEvent().id, platform::EVENT_MOUSEMOVE);
    EXPECT_EQ(platform::CurrentEvent().x, 30);
    EXPECT_EQ(platform::CurrentEvent().y, 40);
    ASSERT_TRUE(platform::PollEvent());
    EXPECT_EQ(platform::CurrentEvent().id, platform::EVENT_APPTERMINATE);
    EXPECT_FALSE(platform::PollEvent());
}

TEST_F(InputLayer, WaitForTimeEndsOnInputOrAfterTheTime) {
    int now = 0;
    // Each read of the clock moves it 10, so a 100 ms wait must read it more than ten times before
    // returning 0.
    platform::SetMilliSecsSource([&] { return now += 10; });
    EXPECT_EQ(ccWaitForTime(100.0f), 0);
    EXPECT_GT(now, 100);

    ccInputKeyDown(13); // a key hit waiting in normal mode
    // A pending hit ends even a long wait at once with -1, and the wait takes that hit.
    EXPECT_EQ(ccWaitForTime(100000.0f), -1);
    EXPECT_EQ(Keys[13], 0);

    ccEnablePolledInput();
    Click(1);
    int before = now;
    // Even a zero wait checks once for input, reading the clock at most twice (20 ms).
    EXPECT_EQ(ccWaitForTime(0.0f), -1); // a wait of 0 still looks once
    EXPECT_LE(now - before, 20);
}

} // namespace
