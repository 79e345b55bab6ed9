#include "platform/frame_pacing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace {

using namespace platform;
using namespace std::chrono_literals;
using TimePoint = std::chrono::steady_clock::time_point;
using std::chrono::nanoseconds;

constexpr nanoseconds PERIOD = nanoseconds(1'000'000'000 / 60);
// An arbitrary reading of the clock, far from its epoch.
const TimePoint T0 = TimePoint(1000h);

TEST(FramePace, DecisionTable) {
    struct Case {
        std::string what;
        nanoseconds sinceLast; // now - lastFlip
        bool sync, vsyncWorks;
        nanoseconds sleep;
        nanoseconds newLastSinceLast; // the returned lastFlip - the old one
    };
    const Case cases[] = {
        {"no sync: never waits", 1ms, false, false, 0ns, 1ms},
        {"early frame waits for the boundary", 5ms, true, false, PERIOD - 5ms, PERIOD},
        {"frame on the boundary", PERIOD, true, false, 0ns, PERIOD},
        {"late frame starts from now", 40ms, true, false, 0ns, 40ms},
        {"swap waited for the blank", 15ms, true, true, 0ns, 15ms},
        {"swap returned early despite vsync", 2ms, true, true, PERIOD - 2ms, PERIOD},
        {"clock stepped back by minutes: one period", -5min, true, false, PERIOD, -5min + PERIOD},
        {"clock stepped back by minutes, vsync", -5min, true, true, PERIOD, -5min + PERIOD},
        {"clock stepped back a little: one period", -3ms, true, false, PERIOD, PERIOD - 3ms},
        {"clock jumped forward", 10min, true, false, 0ns, 10min},
        {"clock jumped forward, vsync", 10min, true, true, 0ns, 10min},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TFramePace pace = FramePace(T0 + c.sinceLast, T0, PERIOD, c.sync, c.vsyncWorks);
        EXPECT_EQ(pace.sleep, c.sleep);
        EXPECT_EQ(pace.lastFlip - T0, c.newLastSinceLast);
    }
}

// A loop that draws in 4 ms and flips without a working vertical blank, on a clock that steps
// back by ten minutes and later forward by an hour: every wait is at most a period, and the frames
// keep coming at one a period before, between and after the steps.
TEST(FramePace, LoopKeepsItsRateAcrossClockSteps) {
    nanoseconds real{0};     // time as it passes
    nanoseconds offset{0};   // what the clock adds to it
    TimePoint lastFlip = T0; // as the display starts
    nanoseconds realAt[3]{}; // when frames 60, 120 and 180 have been shown
    for (int frame = 0; frame < 180; ++frame) {
        if (frame == 60)
            offset -= 10min;
        if (frame == 120)
            offset += 1h;
        real += 4ms; // drawing
        const TFramePace pace = FramePace(T0 + real + offset, lastFlip, PERIOD, true, false);
        ASSERT_LE(pace.sleep, PERIOD) << "frame " << frame;
        real += pace.sleep;
        lastFlip = pace.lastFlip;
        if ((frame + 1) % 60 == 0)
            realAt[frame / 60] = real;
    }
    // The first frame after each step may be a frame late or early (its boundary is gone); the
    // rest are paced as before.
    EXPECT_EQ(realAt[0], 60 * PERIOD);
    EXPECT_GE(realAt[1] - realAt[0], 59 * PERIOD);
    EXPECT_LE(realAt[1] - realAt[0], 61 * PERIOD);
    EXPECT_GE(realAt[2] - realAt[1], 59 * PERIOD);
    EXPECT_LE(realAt[2] - realAt[1], 61 * PERIOD);
}

// Frames of a loop on a made-up clock, each drawn in draw and swapped: a swap that asks for the
// compositor's frame callback (interval 1) takes waited, one that does not takes 1 ms.
struct Frames {
    std::string intervals;              // what each frame asked for, "1" or "0"
    std::vector<nanoseconds> pacedFrom; // when each paced stretch began: after its slow swap
};

Frames RunFrames(TUnshownFrames& unshown, int count, nanoseconds draw, nanoseconds waited) {
    Frames frames;
    TimePoint now = T0;
    for (int i = 0; i < count; ++i) {
        now += draw;
        const int interval = unshown.Interval(now, true);
        frames.intervals += std::to_string(interval);
        const nanoseconds swap = interval == 1 ? waited : nanoseconds(1ms);
        now += swap;
        if (unshown.Times(interval)) {
            unshown.Swapped(now, swap, PERIOD);
            if (unshown.Interval(now, true) == 0)
                frames.pacedFrom.push_back(now - T0);
        }
        now += std::max(nanoseconds(0), PERIOD - draw - swap); // paced to the period
    }
    return frames;
}

// While the compositor sends no frame callback, one slow swap a second: the frames after it ask
// for no wait for a second from its end, then the wait is tried again. A frame slow to draw, or a
// swap within two and a half frames, is a frame shown: every frame goes on asking for the wait.
// Where no swap waits for the compositor the rule is off.
TEST(UnshownFrames, OneSecondPacedByTheClockAfterASwapThatWaitedForAFrameCallbackThatDidNotCome) {
    TUnshownFrames wayland(true);
    const Frames missing = RunFrames(wayland, 130, 4ms, 50ms);
    ASSERT_EQ(missing.pacedFrom.size(), 3u) << missing.intervals;
    EXPECT_EQ(missing.pacedFrom[0], 54ms);
    for (size_t i = 1; i < missing.pacedFrom.size(); ++i) {
        SCOPED_TRACE(i);
        // The stretch ends a second after its slow swap: the next frame asks again and waits.
        const nanoseconds between = missing.pacedFrom[i] - missing.pacedFrom[i - 1];
        EXPECT_GE(between, nanoseconds(TUnshownFrames::PACED) + 50ms);
        EXPECT_LE(between, nanoseconds(TUnshownFrames::PACED) + 50ms + PERIOD);
    }
    EXPECT_EQ(missing.intervals.substr(0, 4), "1000");
    EXPECT_EQ(std::count(missing.intervals.begin(), missing.intervals.end(), '1'), 3);

    struct Case {
        std::string what;
        bool waitsForCompositor;
        nanoseconds draw, waited;
    };
    const Case shown[] = {
        {"a frame slow to draw", true, 80ms, 2ms},
        {"a swap that waited two frames", true, 4ms, PERIOD * 2},
        {"a slow swap where none waits for the compositor", false, 4ms, 200ms},
    };
    for (const Case& c : shown) {
        SCOPED_TRACE(c.what);
        TUnshownFrames unshown(c.waitsForCompositor);
        const Frames frames = RunFrames(unshown, 130, c.draw, c.waited);
        EXPECT_EQ(frames.intervals, std::string(130, '1'));
        EXPECT_TRUE(frames.pacedFrom.empty());
        EXPECT_EQ(unshown.Times(1), c.waitsForCompositor);
    }
}

// A frame that does not ask for the vertical blank asks for no wait, and is not timed; a stretch
// lasts a second from its start even where the clock steps back meanwhile.
TEST(UnshownFrames, NoSyncNoWaitAndAStretchOutlastsNoClockStep) {
    TUnshownFrames unshown(true);
    EXPECT_EQ(unshown.Interval(T0, false), 0);
    EXPECT_FALSE(unshown.Times(0));
    unshown.Swapped(T0, 100ms, PERIOD);
    EXPECT_EQ(unshown.Interval(T0 + 999ms, true), 0);
    EXPECT_EQ(unshown.Interval(T0 + 1s, true), 1);
    EXPECT_EQ(unshown.Interval(T0 - 10min, true), 1);
}

} // namespace
