// The pointer's one place, and whose word of it counts.
#include "platform/pointer_place_internal.h"

#include "platform/display_internal.h"
#include "platform/graphics.h"

#include <algorithm>

namespace platform::detail {

void TPointerPlace::FollowCompositor(std::unique_ptr<TPointerWatch> watch,
                                     std::function<const void*()> windowSurface) {
    FollowSdlAlone();
    word_ = watch ? TWord::SDL_WATCHED : TWord::SDL_UNWATCHED;
    watch_ = std::move(watch);
    windowSurface_ = std::move(windowSurface);
}

void TPointerPlace::FollowSdlAlone() {
    word_ = TWord::SDL_ALONE;
    watch_.reset();
    windowSurface_ = {};
    over_ = nullptr;
    marks_ = 0;
    heard_ = false;
    words_.clear();
}

void TPointerPlace::Moved(int x, int y) {
    if (word_ == TWord::COMPOSITORS)
        word_ = TWord::SDL_WATCHED;
    Place(x, y);
}

void TPointerPlace::Entered(bool placed, int x, int y) {
    // SDL's enter may bring the place it had before the window changed; the compositor's own word
    // of the enter came on the same connection, no later.
    if (word_ == TWord::COMPOSITORS) {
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
    if (word_ == TWord::COMPOSITORS)
        word_ = TWord::SDL_WATCHED;
    in_ = false;
}

bool TPointerPlace::Pressed(int x, int y) {
    if (word_ == TWord::COMPOSITORS)
        return TakeCompositorsWord();
    Place(x, y);
    return false;
}

void TPointerPlace::ChangeBegins() {
    in_ = false;
    if (!Watched())
        return;
    word_ = TWord::COMPOSITORS;
    heard_ = false;
    ++marks_;
    watch_->Mark();
}

bool TPointerPlace::Changed(bool placed, int x, int y) {
    switch (word_) {
    case TWord::SDL_ALONE:
        return false;
    case TWord::SDL_UNWATCHED:
        if (!placed)
            return false;
        Place(x, y);
        return true;
    case TWord::SDL_WATCHED:
    case TWord::COMPOSITORS:
        break;
    }
    // Begun by ChangeBegins, or a new size the compositor gave on its own: either way SDL's place
    // may be of the window as it was.
    word_ = TWord::COMPOSITORS;
    return TakeCompositorsWord();
}

bool TPointerPlace::Poll() {
    return Watched() && TakeCompositorsWord();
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
            // SDL may never tell of it (SDL 3, once the pointer went while a button was held).
            if (word_ == TWord::SDL_WATCHED)
                word_ = TWord::COMPOSITORS;
            break;
        }
    }
    if (word_ == TWord::SDL_WATCHED)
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
