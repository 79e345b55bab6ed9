#pragma once
// How long Flip waits for the next frame boundary where the swap does not wait for the vertical
// blank, and when a swap may wait for the compositor at all, as plain arithmetic on readings of
// the monotonic clock, apart from the window.

#include <algorithm>
#include <chrono>

namespace platform {

struct TFramePace {
    std::chrono::nanoseconds sleep{0}; // how long to wait before the frame counts as shown
    std::chrono::steady_clock::time_point lastFlip; // the boundary the next frame is paced from
};

// now: the clock after the swap; lastFlip: as the previous call gave it; sync: the flip asked for
// the vertical blank; vsyncWorks: the driver took the request to wait for it.
inline TFramePace FramePace(std::chrono::steady_clock::time_point now,
                            std::chrono::steady_clock::time_point lastFlip,
                            std::chrono::nanoseconds period, bool sync, bool vsyncWorks) {
    if (!sync)
        return {std::chrono::nanoseconds(0), now};
    const auto target = lastFlip + period;
    // A swap that took most of a period has waited for the blank already.
    const bool swapWaited = vsyncWorks && now - lastFlip >= period * 3 / 4;
    if (swapWaited || now >= target)
        return {std::chrono::nanoseconds(0), now};
    // The next boundary is never more than a period away, unless the clock stepped back (a
    // faked clock can): then the wait is one period, and the boundaries start again from now.
    const auto sleep = std::min<std::chrono::nanoseconds>(target - now, period);
    // now + sleep is the target whenever the clock ran forward: the boundaries stay even when a
    // sleep overshoots.
    return {sleep, now + sleep};
}

// Where a swap that asks for an interval of 1 waits for the compositor's frame callback (Wayland),
// a compositor sends none for a surface it does not show (minimised, covered, on another
// workspace, the screen blanked): SDL gives up on it by itself, after 50 ms (SDL 2.32) or ten
// frames' time (SDL 2.26, about 166 ms), and the game would run at 20 or 6 frames a second; its
// logic counts at most 50 ms of a frame and evens out the frames' lengths over many, so its fades,
// and its answer to a request to end with them, took up to three times as long. So for a while
// after a swap that waited longer than two and a half frames, the frames ask for no wait and are
// paced by the clock alone; then the wait is tried again. Only the swap's own time counts, taken
// with the frame's drawing finished: a frame slow to draw on a loaded machine was shown all the
// same. Elsewhere a slow swap is a slow frame, and one that does not wait may tear: the rule is
// off.
class TUnshownFrames {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::seconds PACED{1};

    explicit TUnshownFrames(bool waitsForCompositor = false)
        : waitsForCompositor_(waitsForCompositor) {}

    // The interval the next swap asks for: 1 where the frame wants the vertical blank and no paced
    // stretch runs. A stretch lasts PACED from its start whatever the clock does meanwhile.
    int Interval(Clock::time_point now, bool sync) const {
        const bool paced = now < pacedUntil_ && pacedUntil_ - now <= PACED;
        return sync && !paced ? 1 : 0;
    }
    // Whether a swap with this interval is timed: then it is given to Swapped, its drawing
    // finished before.
    bool Times(int interval) const { return waitsForCompositor_ && interval == 1; }
    // A timed swap that ended at now and took swap, the display's frame lasting frame.
    void Swapped(Clock::time_point now, std::chrono::nanoseconds swap,
                 std::chrono::nanoseconds frame) {
        if (waitsForCompositor_ && swap > frame * 5 / 2)
            pacedUntil_ = now + PACED;
    }

private:
    bool waitsForCompositor_;
    Clock::time_point pacedUntil_{};
};

} // namespace platform
