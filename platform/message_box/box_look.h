#pragma once
// What the message boxes the program draws itself share, whatever they draw with: the colours and
// the layout of SDL's box, so that the box looks as it did, on X and elsewhere.

#include <algorithm>

namespace platform::detail {

struct TBoxColour {
    unsigned char r, g, b;
};
constexpr TBoxColour BOX_BACKGROUND{56, 54, 53};
constexpr TBoxColour BOX_TEXT{209, 207, 205};
constexpr TBoxColour BOX_BUTTON_BORDER{140, 135, 129};
constexpr TBoxColour BOX_BUTTON_BACKGROUND{105, 102, 99};
constexpr TBoxColour BOX_BUTTON_PRESSED{205, 202, 53};

constexpr const char* BOX_BUTTON_TEXT = "OK";

// Where everything stands in the box, in pixels from its top left corner.
struct TBoxLayout {
    int width = 0, height = 0;
    int lineHeight = 0;
    // The first line's baseline; each further line stands one line's height lower.
    int textX = 0, firstBaseline = 0;
    int buttonX = 0, buttonY = 0, buttonW = 0, buttonH = 0;
    int buttonTextX = 0, buttonBaseline = 0;

    bool InButton(int x, int y) const {
        return x >= buttonX && x < buttonX + buttonW && y >= buttonY && y < buttonY + buttonH;
    }
};

// Laid out as SDL lays out its box, in steps of the line's height (the font's ascent and descent,
// and two): lines of text as wide as textWidth at the most, the button's text as wide as
// buttonTextWidth. The box is also as wide as a usual window frame needs for its title, as wide
// as titleWidth in the box's font, beside the frame's icon and three buttons: a narrower frame
// cuts the title short. But no wider than widest, the screen's width that the desktop leaves to
// windows, so long as the button fits: a box wider than the screen would show neither its end nor,
// in the end, its button; the frame cuts a title that long short, and the box a line that long.
inline TBoxLayout LayOutBox(int lines, int textWidth, int buttonTextWidth, int ascent, int descent,
                            int titleWidth, int widest) {
    constexpr int MIN_BUTTON_WIDTH = 64;
    constexpr int MIN_BOX_WIDTH = 200;
    constexpr int MIN_BOX_HEIGHT = 100;
    constexpr int FRAME_BUTTONS_WIDTH = 4 * 32;
    TBoxLayout l;
    l.lineHeight = ascent + descent + 2;
    l.textX = l.lineHeight;
    l.firstBaseline = 2 * l.lineHeight;
    l.buttonW = std::max(MIN_BUTTON_WIDTH, buttonTextWidth) + l.lineHeight;
    l.buttonH = 2 * l.lineHeight;
    const int buttonsTop = 3 * l.lineHeight + (lines - 1) * l.lineHeight;
    const int buttonRoom = l.buttonW + 2 * l.lineHeight;
    l.width = std::min(std::max({MIN_BOX_WIDTH, textWidth + 2 * l.lineHeight, buttonRoom,
                                 titleWidth + 2 * l.lineHeight + FRAME_BUTTONS_WIDTH}),
                       std::max(widest, buttonRoom));
    l.height = std::max(MIN_BOX_HEIGHT, buttonsTop + 2 * l.buttonH);
    l.buttonX = (l.width - l.buttonW) / 2;
    l.buttonY = buttonsTop + (l.height - buttonsTop - l.buttonH) / 2;
    l.buttonTextX = l.buttonX + (l.buttonW - buttonTextWidth) / 2;
    l.buttonBaseline = l.buttonY + (l.buttonH - l.lineHeight - 1) / 2 + l.lineHeight;
    return l;
}

// A rectangle of the screen, in pixels.
struct TBoxArea {
    int x = 0, y = 0, w = 0, h = 0;
};

// Where a box laid out for area stands on it, as SDL puts its box: across its middle, a third of
// the way down; at its top left corner where the box does not fit.
inline TBoxArea PlaceBox(const TBoxLayout& layout, const TBoxArea& area) {
    return {area.x + std::max(0, (area.w - layout.width) / 2),
            area.y + std::max(0, (area.h - layout.height) / 3), layout.width, layout.height};
}

// How a box takes its answer, whatever delivers the events: a click is the button pressed and let
// go over it (moving off before letting go takes it back), and a key answers when it is let go,
// and only one pressed in the box: the key that started the game, let go as the box shows, is not
// an answer. Keys are the delivering system's codes; 0 is none.
class TBoxAnswer {
public:
    bool Pressed() const { return pressed_; }

    void KeyDown(unsigned key) { keyDown_ = key; }
    // Whether the key let go answers the box; answering says whether it is one that may.
    bool KeyUp(unsigned key, bool answering) const {
        return key != 0 && key == keyDown_ && answering;
    }

    // The first pointer button; true where the box is to be drawn again.
    bool ButtonDown(const TBoxLayout& layout, int x, int y) {
        if (!layout.InButton(x, y))
            return false;
        pressed_ = true;
        return true;
    }
    enum class TRelease { NOTHING, REDRAW, ANSWER };
    TRelease ButtonUp(const TBoxLayout& layout, int x, int y) {
        if (!pressed_)
            return TRelease::NOTHING;
        if (layout.InButton(x, y))
            return TRelease::ANSWER;
        pressed_ = false;
        return TRelease::REDRAW;
    }

private:
    bool pressed_ = false;
    unsigned keyDown_ = 0;
};

} // namespace platform::detail
