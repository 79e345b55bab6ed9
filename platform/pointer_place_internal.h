#pragma once
// Where the pointer is over the program's window: one place, kept from every report of it, and the
// one rule of whose report counts when.

#include <functional>
#include <memory>
#include <vector>

namespace platform::detail {

// One thing a compositor said of the pointer, as a watch of it read it.
struct TPointerWord {
    enum class Kind {
        ENTER,  // the pointer came over `surface`, at (x, y)
        MOTION, // it moved to (x, y) of the surface it is over
        LEAVE,  // it left the surface it was over, or the seat lost it
        MARK,   // the answer to TPointerWatch::Mark
    };
    Kind kind = Kind::MOTION;
    const void* surface = nullptr;
    int x = 0, y = 0; // in the surface's coordinates, which are SDL's window coordinates
};

// The compositor's own word of the pointer, as it sent it, in order: it decides nothing.
class TPointerWatch {
public:
    virtual ~TPointerWatch() = default;
    // Asks for a MARK among the words: it comes after every word the compositor sent before it read
    // the request, and before every word it sends for what the program asks after it.
    virtual void Mark() = 0;
    // Appends the words that came since the last call, oldest first.
    virtual void Take(std::vector<TPointerWord>& words) = 0;
};

// The pointer's place on the picture, and whether it is over the window at all; off the picture
// while it is not, so that nothing lies under it.
//
// Whose word counts: SDL's, each move, enter, leave and press it reports. Except on a compositor
// that SDL's word may lag behind or miss, where the display watches the compositor's own word
// (Wayland: SDL 3 holds a move back until the compositor ends its frame, a press carries no place
// of its own, some compositors say nothing of a pointer that rests while the window changes under
// it, and once the pointer went while a button was held SDL 3 tells of no leave or enter again).
// There the compositor's word counts from a change of the window, and from its word that the
// pointer left the window or that the seat lost it, until SDL's next move or leave: the pointer is
// then where the compositor has said it is over the window since it saw the change begin (the
// watch's mark) and since it last left, by an enter or a move; until it says so, or where it says
// the pointer is elsewhere, the pointer is nowhere, and a press lands on nothing. A new size that
// the compositor gives on its own comes with no mark: the surface stays, and the compositor's word
// from before it holds until it says more. A compositor whose word cannot be watched leaves SDL's
// place at a change as the best there is; on other window systems the program places the pointer
// itself after a change, and the move the system reports brings it there.
class TPointerPlace {
public:
    // From now on the pointer is on a compositor, whose word the watch reads (null: it cannot be
    // watched); windowSurface says which surface is the window's at each look, as SDL may give the
    // window a new one.
    void FollowCompositor(std::unique_ptr<TPointerWatch> watch,
                          std::function<const void*()> windowSurface);
    // From now on SDL's word alone counts: the window system reports the pointer itself.
    void FollowSdlAlone();

    // SDL's word, in the picture's coordinates. An enter has SDL's place where placed holds; a
    // press true where the pointer moved first, which is a move to report before the press.
    void Moved(int x, int y);
    void Entered(bool placed, int x, int y);
    void Left();
    bool Pressed(int x, int y);

    // The window is about to change under the pointer (shown anew, or full screen): the pointer is
    // over it only once the window system says so.
    void ChangeBegins();
    // The window changed (shown, or given a new size); SDL's place is (x, y) where placed holds.
    // True where the pointer has a place to report as a move.
    bool Changed(bool placed, int x, int y);
    // What the compositor said since the last look; true where the pointer has a place, or none
    // after one, to report.
    bool Poll();
    // Whether the pointer is over the window.
    bool Over() const { return in_; }

    // Where the pointer is: while it is not over the window, beyond the edge nearest to where it
    // was last by a whole picture, so that a clamp to the picture gives back that edge.
    void Position(int& x, int& y) const;
    // Its last place over the window, whether it is there now or not.
    void LastPlace(int& x, int& y) const;

private:
    // Where the compositor has said the pointer is over the window since it saw the last change
    // begin, and since it last left; false where it has said nothing since, or that it is
    // elsewhere.
    bool CompositorPlace(int& x, int& y);
    // Reads the watch's words; while the compositor is followed, the pointer is where it says:
    // true where that is a new place, or none after one.
    bool TakeCompositorsWord();
    void Place(int x, int y);

    // Whose word counts now.
    enum class TWord {
        SDL_ALONE,     // the window system reports the pointer itself
        SDL_UNWATCHED, // SDL's; at a change, SDL's place is the best there is
        SDL_WATCHED,   // SDL's, until the window changes or the compositor says the pointer left
        COMPOSITORS,   // the compositor's, from either until SDL's next move or leave
    };
    bool Watched() const { return word_ == TWord::SDL_WATCHED || word_ == TWord::COMPOSITORS; }

    int x_ = 0, y_ = 0;
    bool in_ = false; // over the window
    TWord word_ = TWord::SDL_ALONE;
    std::unique_ptr<TPointerWatch> watch_; // while watched
    std::function<const void*()> windowSurface_;
    // The compositor's word as last read: the surface the pointer is over (null: none) and where.
    const void* over_ = nullptr;
    int overX_ = 0, overY_ = 0;
    // Marks asked for and not answered yet; heard_: an enter or a move came since the last answer.
    int marks_ = 0;
    bool heard_ = false;
    std::vector<TPointerWord> words_;
};

} // namespace platform::detail
