#include "platform/message_box/drawn_message_box.h"

#include "platform/font_data_internal.h"
#include "platform/utf8_internal.h"
#include "platform/wayland_scale_internal.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

#ifndef PELORIN_APP_ID
#error "PELORIN_APP_ID: the desktop entry's ID"
#endif

namespace platform::detail {

namespace {

using font_data::BakedGlyph;

// The glyphs of the built-in font by Latin-1 code; null where it has none.
const std::array<const BakedGlyph*, 256>& Glyphs() {
    static const std::array<const BakedGlyph*, 256> glyphs = [] {
        std::array<const BakedGlyph*, 256> all{};
        for (int i = 0; i < font_data::GLYPH_COUNT; ++i)
            all[static_cast<size_t>(font_data::GLYPHS[i].code)] = &font_data::GLYPHS[i];
        return all;
    }();
    return glyphs;
}

// A line as the font draws it: its glyphs, a question mark for each character it lacks.
std::vector<const BakedGlyph*> Shape(std::string_view text) {
    std::vector<const BakedGlyph*> line;
    for (size_t at = 0; at < text.size();) {
        char32_t code = 0;
        at = Utf8SequenceEnd(text, at, code);
        const BakedGlyph* glyph = code <= 0xFF ? Glyphs()[code] : nullptr;
        line.push_back(glyph ? glyph : Glyphs()['?']);
    }
    return line;
}

int Width(const std::vector<const BakedGlyph*>& line) {
    int width = 0;
    for (const BakedGlyph* glyph : line)
        width += glyph->advance;
    return width;
}

uint32_t Rgb(TBoxColour c) {
    return static_cast<uint32_t>(c.r) << 16 | static_cast<uint32_t>(c.g) << 8 | c.b;
}

class TCanvas {
public:
    explicit TCanvas(TBoxPicture& picture) : p_(picture) {}

    void Fill(int x, int y, int w, int h, TBoxColour c) {
        for (int row = std::max(0, y); row < std::min(y + h, p_.layout.height); ++row)
            for (int col = std::max(0, x); col < std::min(x + w, p_.layout.width); ++col)
                At(col, row) = Rgb(c);
    }
    // A frame one pixel wide on the rectangle's edge.
    void Outline(int x, int y, int w, int h, TBoxColour c) {
        Fill(x, y, w, 1, c);
        Fill(x, y + h - 1, w, 1, c);
        Fill(x, y, 1, h, c);
        Fill(x + w - 1, y, 1, h, c);
    }
    // The glyphs' coverage mixes the colour into what stands beneath.
    void Text(const std::vector<const BakedGlyph*>& line, int x, int baseline, TBoxColour c) {
        const int top = baseline - font_data::BASELINE;
        for (const BakedGlyph* glyph : line) {
            const unsigned char* coverage = font_data::COVERAGE + glyph->offset;
            for (int row = 0; row < glyph->h; ++row)
                for (int col = 0; col < glyph->w; ++col)
                    Blend(x + glyph->x + col, top + glyph->y + row, c, *coverage++);
            x += glyph->advance;
        }
    }

private:
    uint32_t& At(int x, int y) {
        return p_.rgb[static_cast<size_t>(y) * static_cast<size_t>(p_.layout.width) +
                      static_cast<size_t>(x)];
    }
    void Blend(int x, int y, TBoxColour c, int alpha) {
        if (x < 0 || y < 0 || x >= p_.layout.width || y >= p_.layout.height)
            return;
        uint32_t& pixel = At(x, y);
        uint32_t mixed = 0;
        for (int shift : {16, 8, 0}) {
            const int under = static_cast<int>((pixel >> shift) & 255);
            const int over = static_cast<int>((Rgb(c) >> shift) & 255);
            mixed |= static_cast<uint32_t>(under + ((over - under) * alpha + 127) / 255) << shift;
        }
        pixel = mixed;
    }

    TBoxPicture& p_;
};

// The events of another window, or of none, that came while the box waited: the display's own,
// if the process runs one, handed back to SDL's queue in their order once the box is gone.
// Those of the box's window are the box's alone, those that come as it goes included.
class TOthersEvents {
public:
    // The box's window, by SDL's number.
    Uint32 box = 0;

    // False for an event of the box's.
    bool Keep(const SDL_Event& e) {
        if (WindowOf(e) == box)
            return false;
        kept_.push_back(e);
        return true;
    }
    void HandBack() {
        SDL_PumpEvents();
        SDL_Event e;
        while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1)
            Keep(e);
        if (!kept_.empty())
            SDL_PeepEvents(kept_.data(), static_cast<int>(kept_.size()), SDL_ADDEVENT, 0, 0);
    }

private:
    static Uint32 WindowOf(const SDL_Event& e) {
        switch (e.type) {
        case SDL_WINDOWEVENT:
            return e.window.windowID;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            return e.key.windowID;
        case SDL_TEXTEDITING:
            return e.edit.windowID;
        case SDL_TEXTINPUT:
            return e.text.windowID;
        case SDL_MOUSEMOTION:
            return e.motion.windowID;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            return e.button.windowID;
        case SDL_MOUSEWHEEL:
            return e.wheel.windowID;
        default:
            return 0;
        }
    }

    std::vector<SDL_Event> kept_;
};

class TWindowBox {
public:
    // On the display given, within the part of it that the desktop leaves to windows.
    TWindowBox(const std::string& title, const std::string& text, int display)
        : title_(title), text_(text) {
        SDL_Rect usable{};
        int x = SDL_WINDOWPOS_CENTERED_DISPLAY(display), y = x;
        if (SDL_GetDisplayUsableBounds(display, &usable) == 0 && usable.w > 0 && usable.h > 0)
            widest_ = usable.w;
        const TBoxLayout layout = DrawBox(title_, text_, false, widest_).layout;
        if (widest_ != NO_BOUND) {
            const TBoxArea place = PlaceBox(layout, {usable.x, usable.y, usable.w, usable.h});
            x = place.x;
            y = place.y;
        }
        window_ =
            SDL_CreateWindow(title.c_str(), x, y, layout.width, layout.height, SDL_WINDOW_HIDDEN);
    }
    ~TWindowBox() {
        if (window_)
            SDL_DestroyWindow(window_);
    }
    TWindowBox(const TWindowBox&) = delete;
    TWindowBox& operator=(const TWindowBox&) = delete;

    // Shows the window with its picture; false where the window or its picture cannot be made.
    // The picture's way to the window is made before the window shows: a renderer of SDL's may
    // make the window anew for itself, and on Wayland no picture may come before the window shows.
    bool Show() {
        if (!window_ || !SDL_GetWindowSurface(window_))
            return false;
        SDL_ShowWindow(window_);
        return Paint();
    }

    bool Paint() {
        if (!window_)
            return false;
        SDL_Surface* shown = SDL_GetWindowSurface(window_);
        if (!shown)
            return false;
        TBoxPicture picture = DrawBox(title_, text_, answer_.Pressed(), widest_);
        SDL_Surface* drawn = SDL_CreateRGBSurfaceWithFormatFrom(
            picture.rgb.data(), picture.layout.width, picture.layout.height, 32,
            picture.layout.width * 4, SDL_PIXELFORMAT_RGB888);
        if (!drawn)
            return false;
        SDL_FillRect(
            shown, nullptr,
            SDL_MapRGB(shown->format, BOX_BACKGROUND.r, BOX_BACKGROUND.g, BOX_BACKGROUND.b));
        const bool blitted = SDL_BlitSurface(drawn, nullptr, shown, nullptr) == 0;
        SDL_FreeSurface(drawn);
        return blitted && SDL_UpdateWindowSurface(window_) == 0;
    }

    void AwaitAnswer(TOthersEvents& others) {
        const TBoxLayout layout = DrawBox(title_, text_, false, widest_).layout;
        SDL_Event e;
        while (SDL_WaitEvent(&e)) {
            // SDL asks the process to end only where the display is lost (the box neither ends
            // with the last window nor turns signals into requests here): the box goes, and the
            // request stays for whoever else reads SDL's events.
            if (e.type == SDL_QUIT) {
                others.Keep(e);
                return;
            }
            if (others.Keep(e))
                continue;
            switch (e.type) {
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_CLOSE)
                    return;
                // Drawn anew at each change of the window's state, not only when it is exposed: a
                // frame that SDL draws around it (libdecor's, under a compositor that draws none)
                // shows only with a picture committed after it.
                Paint();
                break;
            case SDL_KEYDOWN:
                if (!e.key.repeat)
                    answer_.KeyDown(e.key.keysym.scancode);
                break;
            case SDL_KEYUP: {
                const SDL_Keycode key = e.key.keysym.sym;
                if (answer_.KeyUp(e.key.keysym.scancode,
                                  key == SDLK_RETURN || key == SDLK_KP_ENTER ||
                                      key == SDLK_ESCAPE || key == SDLK_SPACE))
                    return;
                break;
            }
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT &&
                    answer_.ButtonDown(layout, e.button.x, e.button.y))
                    Paint();
                break;
            case SDL_MOUSEBUTTONUP: {
                if (e.button.button != SDL_BUTTON_LEFT)
                    break;
                const TBoxAnswer::TRelease release =
                    answer_.ButtonUp(layout, e.button.x, e.button.y);
                if (release == TBoxAnswer::TRelease::ANSWER)
                    return;
                if (release == TBoxAnswer::TRelease::REDRAW)
                    Paint();
                break;
            }
            default:
                break;
            }
        }
    }

    Uint32 Id() const { return window_ ? SDL_GetWindowID(window_) : 0; }

private:
    std::string title_, text_;
    int widest_ = NO_BOUND;
    SDL_Window* window_ = nullptr;
    TBoxAnswer answer_;
};

// The video drivers that put a window on a desktop; on any other (a console's, or one that shows
// nothing) the box would be seen by nobody, or cover the screen.
bool ShowsWindows(const char* driver) {
    return driver && (std::strcmp(driver, "wayland") == 0 || std::strcmp(driver, "x11") == 0);
}

} // namespace

TBoxPicture DrawBox(const std::string& title, const std::string& text, bool pressed, int widest) {
    std::vector<std::vector<const BakedGlyph*>> lines;
    int textWidth = 0;
    for (size_t start = 0; start <= text.size();) {
        const size_t end = std::min(text.find('\n', start), text.size());
        lines.push_back(Shape(std::string_view(text).substr(start, end - start)));
        textWidth = std::max(textWidth, Width(lines.back()));
        start = end + 1;
    }
    const std::vector<const BakedGlyph*> button = Shape(BOX_BUTTON_TEXT);
    TBoxPicture p;
    p.layout =
        LayOutBox(static_cast<int>(lines.size()), textWidth, Width(button), font_data::BASELINE,
                  font_data::LINE_HEIGHT - font_data::BASELINE, Width(Shape(title)), widest);
    const TBoxLayout& l = p.layout;
    p.rgb.assign(static_cast<size_t>(l.width) * static_cast<size_t>(l.height), Rgb(BOX_BACKGROUND));
    TCanvas canvas(p);
    for (size_t i = 0; i < lines.size(); ++i)
        canvas.Text(lines[i], l.textX, l.firstBaseline + static_cast<int>(i) * l.lineHeight,
                    BOX_TEXT);
    canvas.Fill(l.buttonX, l.buttonY, l.buttonW, l.buttonH,
                pressed ? BOX_BUTTON_PRESSED : BOX_BUTTON_BACKGROUND);
    canvas.Outline(l.buttonX, l.buttonY, l.buttonW, l.buttonH, BOX_BUTTON_BORDER);
    canvas.Text(button, l.buttonTextX, l.buttonBaseline, BOX_TEXT);
    return p;
}

std::string AppId() {
    const char* chosen = std::getenv("SDL_VIDEO_WAYLAND_WMCLASS");
    return chosen && *chosen ? chosen : PELORIN_APP_ID;
}

bool ShowDrawnMessageBox(const std::string& title, const std::string& text,
                         const std::string& appId) {
    // SDL 2 reads the app id from the environment as its video starts (a process that set it
    // before has it there already); SDL 3 from its own hint, which its SDL 2 layer passes on.
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", appId.c_str(), 0);
    SDL_SetHint("SDL_APP_ID", appId.c_str());
    // The box's window is never a reason for SDL to ask the process to end.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // The size it has at scale 1, as the game's window has.
    KeepWindowsInDesktopUnits();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return false;
    bool shown = false;
    if (ShowsWindows(SDL_GetCurrentVideoDriver())) {
        // Where SDL shows a window's picture through a renderer of its own (always on Wayland),
        // that renderer makes an OpenGL context of its own current.
        SDL_Window* glWindow = SDL_GL_GetCurrentWindow();
        SDL_GLContext gl = SDL_GL_GetCurrentContext();
        TOthersEvents others;
        {
            // On the display of the process's own window, where it has one.
            const int display = glWindow ? std::max(0, SDL_GetWindowDisplayIndex(glWindow)) : 0;
            TWindowBox box(title, text, display);
            others.box = box.Id();
            shown = box.Show();
            if (shown)
                box.AwaitAnswer(others);
        }
        others.HandBack();
        if (gl)
            SDL_GL_MakeCurrent(glWindow, gl);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return shown;
}

} // namespace platform::detail
