// The pointer's one place, and whose word of it counts.
#include "platform/pointer_place_internal.h"

#include "platform/display_internal.h"
#include "platform/graphics.h"

#include <algorithm>

namespace platform::detail {

void TPointerPlace::FollowCompositor(std::unique_ptr<TPointerWatch> watch,
                                     std::function<const void*()> windowSurface) {
    FollowSdlAlone();
    compositor_ = true;
    watch_ = std::move(watch);
    windowSurface_ = std::move(windowSurface);
}

void TPointerPlace::FollowSdlAlone() {
    compositor_ = false;
    watch_.reset();
    windowSurface_ = {};
    following_ = false;
    over_ = nullptr;
    marks_ = 0;
    heard_ = false;
    words_.clear();
}

void TPointerPlace::Moved(int x, int y) {
    following_ = false;
    Place(x, y);
}

void TPointerPlace::Entered(bool placed, int x, int y) {
    // SDL's enter may bring the place it had before the window changed.
    if (following_) {
        TakeCompositorsWord();
        return;
    }
    in_ = true;
    if (placed) {
        x_ = x;
        y_ = y;
    }
}

void TPointerPlace::Left() {
    following_ = false;
    in_ = false;
}

bool TPointerPlace::Pressed(int x, int y) {
    if (following_)
        return TakeCompositorsWord();
    Place(x, y);
    return false;
}

void TPointerPlace::ChangeBegins() {
    in_ = false;
    if (!watch_)
        return;
    following_ = true;
    heard_ = false;
    ++marks_;
    watch_->Mark();
}

bool TPointerPlace::Changed(bool placed, int x, int y) {
    if (!compositor_)
        return false;
    if (watch_) {
        following_ = true;
        return TakeCompositorsWord();
    }
    if (!placed)
        return false;
    Place(x, y);
    return true;
}

bool TPointerPlace::Poll() {
    return watch_ && TakeCompositorsWord();
}

void TPointerPlace::Position(int& x, int& y) const {
    x = x_;
    y = y_;
    if (in_)
        return;
    const int w = LogicalWidth(), h = LogicalHeight();
    const int left = x, right = w - 1 - x, top = y, bottom = h - 1 - y;
    const int nearest = std::min({left, right, top, bottom});
    if (nearest == left)
        x -= w;
    else if (nearest == right)
        x += w;
    else if (nearest == top)
        y -= h;
    else
        y += h;
}

void TPointerPlace::LastPlace(int& x, int& y) const {
    x = x_;
    y = y_;
}

bool TPointerPlace::CompositorPlace(int& x, int& y) {
    if (!heard_ || marks_ > 0 || !over_ || !windowSurface_ || over_ != windowSurface_())
        return false;
    WindowToLogical(overX_, overY_, x, y);
    return true;
}

bool TPointerPlace::TakeCompositorsWord() {
    words_.clear();
    watch_->Take(words_);
    for (const TPointerWord& word : words_) {
        switch (word.kind) {
        case TPointerWord::Kind::MARK:
            marks_ = std::max(marks_ - 1, 0);
            break;
        case TPointerWord::Kind::ENTER:
            over_ = word.surface;
            [[fallthrough]];
        case TPointerWord::Kind::MOTION:
            overX_ = word.x;
            overY_ = word.y;
            // Said before the compositor saw the change begin: of the window as it was.
            heard_ = heard_ || marks_ == 0;
            break;
        case TPointerWord::Kind::LEAVE:
            over_ = nullptr;
            break;
        }
    }
    if (!following_)
        return false;
    int x = 0, y = 0;
    if (CompositorPlace(x, y)) {
        const bool moved = !in_ || x != x_ || y != y_;
        Place(x, y);
        return moved;
    }
    const bool wasIn = in_;
    in_ = false;
    return wasIn;
}

void TPointerPlace::Place(int x, int y) {
    in_ = true;
    x_ = x;
    y_ = y;
}

} // namespace platform::detail
