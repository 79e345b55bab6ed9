/*
 * Draws a one-button message box with Xlib core fonts, and passes an icon between processes in a
 * sealed in-memory file. ShowX11MessageBox opens the display and loads the first font in FONTS
 * that the server has. It then runs a TBox: Show shapes the text into lines, lays them out in the
 * usable screen area, creates the window and sets its properties before mapping it, and
 * AwaitAnswer handles events until the box is answered. Paint redraws everything from the layout
 * and the pressed state that TBoxAnswer keeps. IconFile writes the icon items into a memfd and
 * seals it, and ReadIconFile accepts only such a fully sealed file whose sizes add up.
 */
#include "platform/message_box/x11_message_box.h"

#include "platform/message_box/box_look.h"
#include "platform/utf8_internal.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#ifndef PELORIN_APP_ID
#error "PELORIN_APP_ID: the desktop entry's ID"
#endif

namespace platform::detail {

namespace {

// The core fonts tried in turn, at 12 points: one that covers Unicode where the server has one,
// else Latin-1; "fixed" is built into every X server.
constexpr const char* FONTS[] = {
    "-*-helvetica-medium-r-normal--*-120-*-*-p-*-iso10646-1",
    "-*-*-medium-r-normal--*-120-*-*-*-*-iso10646-1",
    "-*-helvetica-medium-r-normal--*-120-*-*-p-*-iso8859-1",
    "-*-*-medium-r-normal--*-120-*-*-p-*-iso8859-1",
    "fixed",
};
// The most an icon file may hold: far more than every size up to 256 pixels.
constexpr off_t ICON_FILE_LIMIT = 4 << 20;
// The seals that leave the file as its writer left it.
constexpr int ICON_SEALS = F_SEAL_SEAL | F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE;

// A line as the font draws it: one byte a character in a Latin-1 font, two in a Unicode one.
// What the font cannot hold is drawn as a question mark.
struct Line {
    // Only one of the two is filled: bytes for a single-byte font, wide for a two-byte one, as
    // wideFont_ decides in Shape.
    std::string bytes;
    std::vector<XChar2b> wide;
};

class TBox {
public:
    TBox(Display* display, XFontStruct* font) : display_(display), font_(font) {
        // A font whose first-byte range is 0..0 is indexed by one byte; any other range needs
        // XChar2b pairs.
        wideFont_ = font->min_byte1 != 0 || font->max_byte1 != 0;
    }
    // GC and window stay zero when Show never ran, so each is freed only if it was made. Both need
    // display_, which must outlive the box.
    ~TBox() {
        if (gc_)
            XFreeGC(display_, gc_);
        if (window_)
            XDestroyWindow(display_, window_);
    }
    TBox(const TBox&) = delete;
    TBox& operator=(const TBox&) = delete;

    // Must run before AwaitAnswer, which paints with the window, GC, layout and lines that Show
    // sets up.
    void Show(const std::string& title, const std::string& text, const std::string& wmClass,
              const TIconItems& icon);
    void AwaitAnswer();

private:
    Line Shape(const std::string& text) const;
    int Width(const Line& line) const;
    void Draw(const Line& line, int x, int baseline) const;
    unsigned long Pixel(TBoxColour c) const;
    struct Pixels {
        unsigned long background, text, buttonBorder, buttonBackground, buttonPressed;
    };
    void SetProperties(const std::string& title, const std::string& wmClass, const TIconItems& icon,
                       int x, int y);
    void Paint() const;

    Display* display_;
    XFontStruct* font_;
    bool wideFont_ = false;
    Window window_ = 0;
    GC gc_ = nullptr;
    Pixels pixels_{};
    std::vector<Line> lines_;
    Line button_;
    TBoxLayout layout_;
    TBoxAnswer answer_;
};

// Each UTF-8 sequence from Utf8SequenceEnd becomes one character. For example, U+20AC becomes
// {0x20, 0xAC} in a wide font but '?' in a Latin-1 one, and anything above 0xFFFF becomes '?' in
// either.
Line TBox::Shape(const std::string& text) const {
    Line line;
    for (size_t at = 0; at < text.size();) {
        char32_t code = 0;
        at = Utf8SequenceEnd(text, at, code);
        const bool fits = wideFont_ ? code <= 0xFFFF : code <= 0xFF;
        if (!fits)
            code = '?';
        if (wideFont_)
            line.wide.push_back(XChar2b{static_cast<unsigned char>(code >> 8),
                                        static_cast<unsigned char>(code & 0xFF)});
        else
            line.bytes.push_back(static_cast<char>(code));
    }
    return line;
}

int TBox::Width(const Line& line) const {
    // Measures in the same encoding that Shape chose, so widths match what Draw puts on screen.
    return wideFont_ ? XTextWidth16(font_, line.wide.data(), static_cast<int>(line.wide.size()))
                     : XTextWidth(font_, line.bytes.data(), static_cast<int>(line.bytes.size()));
}

void TBox::Draw(const Line& line, int x, int baseline) const {
    if (wideFont_)
        XDrawString16(display_, window_, gc_, x, baseline, line.wide.data(),
                      static_cast<int>(line.wide.size()));
    else
        XDrawString(display_, window_, gc_, x, baseline, line.bytes.data(),
                    static_cast<int>(line.bytes.size()));
}

// Multiplying by 257 spreads a channel over the 16-bit range: 255 gives 65535 and 0 gives 0.
unsigned long TBox::Pixel(TBoxColour c) const {
    const int screen = DefaultScreen(display_);
    XColor colour{};
    colour.red = static_cast<unsigned short>(c.r * 257);
    colour.green = static_cast<unsigned short>(c.g * 257);
    colour.blue = static_cast<unsigned short>(c.b * 257);
    colour.flags = DoRed | DoGreen | DoBlue;
    if (XAllocColor(display_, DefaultColormap(display_, screen), &colour))
        return colour.pixel;
    // When no colour cell can be had, the colour falls back to white or black by brightness:
    // (200,200,200) sums to 600, which is over 384, so white; (40,40,40) gives black.
    return c.r + c.g + c.b > 3 * 128 ? WhitePixel(display_, screen) : BlackPixel(display_, screen);
}

// The CARDINALs of a property of the window; empty where it has none.
std::vector<long> Cardinals(Display* display, Window window, const char* property) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<long> items;
    // A length of LONG_MAX/4 in 32-bit units asks for the whole property. Only a 32-bit CARDINAL
    // property is taken; any other type leaves the vector empty, but the returned data is still
    // freed.
    if (XGetWindowProperty(display, window, XInternAtom(display, property, False), 0, LONG_MAX / 4,
                           False, XA_CARDINAL, &type, &format, &count, &after, &data) == Success &&
        type == XA_CARDINAL && format == 32 && data) {
        // Format 32 travels as long in Xlib, whatever its width.
        const auto* values = reinterpret_cast<const long*>(data);
        items.assign(values, values + count);
    }
    if (data)
        XFree(data);
    return items;
}

// The part of the screen that the desktop leaves to windows (its panels and docks taken away) on
// the desktop shown, as the window manager tells (EWMH); the whole screen where it tells nothing.
TBoxArea UsableArea(Display* display, int screen) {
    const TBoxArea whole{0, 0, DisplayWidth(display, screen), DisplayHeight(display, screen)};
    const Window root = RootWindow(display, screen);
    const std::vector<long> shown = Cardinals(display, root, "_NET_CURRENT_DESKTOP");
    const std::vector<long> areas = Cardinals(display, root, "_NET_WORKAREA");
    // No current-desktop value means desktop 0. A negative value casts to a huge size_t and fails
    // the check below, so the whole screen is used.
    const size_t desktop = shown.empty() ? 0 : static_cast<size_t>(shown[0]);
    // _NET_WORKAREA holds x, y, width, height for each desktop, so eight values cover desktops 0
    // and 1.
    if (desktop >= areas.size() / 4)
        return whole;
    const long* a = &areas[4 * desktop];
    // Clipped to the screen. For example, a 1920x1080 screen with work area (0,32,1920,1048) gives
    // left 0, top 32, right 1920, bottom 1080, so the area is {0,32,1920,1048}.
    const long left = std::max<long>(a[0], whole.x), top = std::max<long>(a[1], whole.y);
    const long right = std::min<long>(a[0] + a[2], whole.x + whole.w),
               bottom = std::min<long>(a[1] + a[3], whole.y + whole.h);
    // A work area that lies wholly off the screen would leave nothing, so the whole screen is used
    // instead.
    if (right <= left || bottom <= top)
        return whole;
    return {static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
            static_cast<int>(bottom - top)};
}

// Replaces the property with the raw UTF-8 bytes in format 8, with no terminator.
void SetText(Display* display, Window window, Atom property, const std::string& text) {
    XChangeProperty(display, window, property, XInternAtom(display, "UTF8_STRING", False), 8,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(text.data()),
                    static_cast<int>(text.size()));
}

void TBox::SetProperties(const std::string& title, const std::string& wmClass,
                         const TIconItems& icon, int x, int y) {
    // The title as SDL's windows name theirs: UTF-8 in both the old and the new property.
    SetText(display_, window_, XA_WM_NAME, title);
    SetText(display_, window_, XInternAtom(display_, "_NET_WM_NAME", False), title);

    // XClassHint takes non-const char pointers, so it gets writable copies; the instance name and
    // the class are both wmClass.
    std::string name = wmClass, kind = wmClass;
    XClassHint hint{name.data(), kind.data()};
    XSetClassHint(display_, window_, &hint);

    // The process that owns the window, with the machine it runs on, which gives the number its
    // meaning (EWMH).
    char host[HOST_NAME_MAX + 1] = "";
    // gethostname need not terminate a truncated name, so the last byte is forced to zero.
    if (gethostname(host, sizeof host) == 0) {
        host[HOST_NAME_MAX] = '\0';
        XChangeProperty(display_, window_, XA_WM_CLIENT_MACHINE, XA_STRING, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(host),
                        static_cast<int>(std::char_traits<char>::length(host)));
    }
    // Held as long because Xlib reads format-32 data from an array of long.
    const long pid = getpid();
    XChangeProperty(display_, window_, XInternAtom(display_, "_NET_WM_PID", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&pid), 1);

    if (!icon.empty()) {
        // Format 32 travels as long in Xlib, whatever its width.
        const std::vector<unsigned long> items(icon.begin(), icon.end());
        XChangeProperty(display_, window_, XInternAtom(display_, "_NET_WM_ICON", False),
                        XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(items.data()),
                        static_cast<int>(items.size()));
    }

    const Atom dialog = XInternAtom(display_, "_NET_WM_WINDOW_TYPE_DIALOG", False);
    XChangeProperty(display_, window_, XInternAtom(display_, "_NET_WM_WINDOW_TYPE", False), XA_ATOM,
                    32, PropModeReplace, reinterpret_cast<const unsigned char*>(&dialog), 1);
    // Listing WM_DELETE_WINDOW makes the window manager send a ClientMessage on close, which
    // AwaitAnswer treats as an answer.
    Atom close = XInternAtom(display_, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(display_, window_, &close, 1);

    XWMHints hints{};
    hints.flags = InputHint | StateHint;
    hints.input = True;
    hints.initial_state = NormalState;
    XSetWMHints(display_, window_, &hints);

    XSizeHints size{};
    // Equal minimum and maximum sizes keep the box at its laid-out size. USPosition asks that the
    // position from PlaceBox be kept.
    size.flags = USPosition | USSize | PMinSize | PMaxSize;
    size.x = x;
    size.y = y;
    size.width = size.min_width = size.max_width = layout_.width;
    size.height = size.min_height = size.max_height = layout_.height;
    XSetWMNormalHints(display_, window_, &size);
}

void TBox::Show(const std::string& title, const std::string& text, const std::string& wmClass,
                const TIconItems& icon) {
    int textWidth = 0;
    // The test start <= size yields one line more than there are line feeds. "a\n" gives "a" and
    // then "" (start 2 equals the size), and empty text gives one empty line.
    for (size_t start = 0; start <= text.size();) {
        const size_t end = std::min(text.find('\n', start), text.size());
        lines_.push_back(Shape(text.substr(start, end - start)));
        textWidth = std::max(textWidth, Width(lines_.back()));
        start = end + 1;
    }
    button_ = Shape(BOX_BUTTON_TEXT);
    const int screen = DefaultScreen(display_);
    const TBoxArea area = UsableArea(display_, screen);
    // The title's width is measured in the same font and passed to LayOutBox with the usable
    // width.
    layout_ = LayOutBox(static_cast<int>(lines_.size()), textWidth, Width(button_), font_->ascent,
                        font_->descent, Width(Shape(title)), area.w);
    const TBoxArea place = PlaceBox(layout_, area);
    const int x = place.x, y = place.y;
    pixels_ = {Pixel(BOX_BACKGROUND), Pixel(BOX_TEXT), Pixel(BOX_BUTTON_BORDER),
               Pixel(BOX_BUTTON_BACKGROUND), Pixel(BOX_BUTTON_PRESSED)};
    XSetWindowAttributes attributes{};
    attributes.background_pixel = pixels_.background;
    // StructureNotifyMask is asked for, but AwaitAnswer ignores those events in its default case.
    attributes.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | KeyPressMask |
                            KeyReleaseMask | StructureNotifyMask;
    window_ = XCreateWindow(display_, RootWindow(display_, screen), x, y,
                            static_cast<unsigned>(layout_.width),
                            static_cast<unsigned>(layout_.height), 0, CopyFromParent, InputOutput,
                            CopyFromParent, CWBackPixel | CWEventMask, &attributes);
    gc_ = XCreateGC(display_, window_, 0, nullptr);
    XSetFont(display_, gc_, font_->fid);
    // All of it before the map: a window manager reads them when it takes the window on.
    SetProperties(title, wmClass, icon, x, y);
    // Nothing is drawn here: the first Expose after the map triggers Paint.
    XMapRaised(display_, window_);
    XFlush(display_);
}

void TBox::Paint() const {
    // Paint draws back to front: the background, the text, the button fill (the pressed colour
    // while held), the border, then the label.
    const TBoxLayout& l = layout_;
    XSetForeground(display_, gc_, pixels_.background);
    XFillRectangle(display_, window_, gc_, 0, 0, static_cast<unsigned>(l.width),
                   static_cast<unsigned>(l.height));
    XSetForeground(display_, gc_, pixels_.text);
    for (size_t i = 0; i < lines_.size(); ++i)
        Draw(lines_[i], l.textX, l.firstBaseline + static_cast<int>(i) * l.lineHeight);
    XSetForeground(display_, gc_,
                   answer_.Pressed() ? pixels_.buttonPressed : pixels_.buttonBackground);
    XFillRectangle(display_, window_, gc_, l.buttonX, l.buttonY, static_cast<unsigned>(l.buttonW),
                   static_cast<unsigned>(l.buttonH));
    XSetForeground(display_, gc_, pixels_.buttonBorder);
    // XDrawRectangle covers width+1 by height+1 pixels, so the sizes are reduced by one to stay
    // inside the fill.
    XDrawRectangle(display_, window_, gc_, l.buttonX, l.buttonY,
                   static_cast<unsigned>(l.buttonW - 1), static_cast<unsigned>(l.buttonH - 1));
    XSetForeground(display_, gc_, pixels_.text);
    Draw(button_, l.buttonTextX, l.buttonBaseline);
    XFlush(display_);
}

void TBox::AwaitAnswer() {
    const Atom protocols = XInternAtom(display_, "WM_PROTOCOLS", False);
    const Atom close = XInternAtom(display_, "WM_DELETE_WINDOW", False);
    for (;;) {
        XEvent e;
        XNextEvent(display_, &e);
        switch (e.type) {
        case Expose:
            // count is the number of Expose events still to come in the same series, so the window
            // is repainted once per series, at its last event.
            if (e.xexpose.count == 0)
                Paint();
            break;
        case ClientMessage:
            if (e.xclient.message_type == protocols &&
                static_cast<Atom>(e.xclient.data.l[0]) == close)
                return;
            break;
        case KeyPress:
            answer_.KeyDown(e.xkey.keycode);
            break;
        case KeyRelease: {
            // Index 0 takes the unshifted keysym, so modifiers do not change which keys answer.
            const KeySym key = XLookupKeysym(&e.xkey, 0);
            // KeyUp gets the keycode and whether it is an answering key; only a true result ends
            // the wait.
            if (answer_.KeyUp(e.xkey.keycode, key == XK_Return || key == XK_KP_Enter ||
                                                  key == XK_Escape || key == XK_space))
                return;
            break;
        }
        case ButtonPress:
            // Only the left button counts. A press that TBoxAnswer takes as a press of the button
            // repaints it in the pressed colour.
            if (e.xbutton.button == Button1 &&
                answer_.ButtonDown(layout_, e.xbutton.x, e.xbutton.y))
                Paint();
            break;
        case ButtonRelease: {
            if (e.xbutton.button != Button1)
                break;
            const TBoxAnswer::TRelease release =
                answer_.ButtonUp(layout_, e.xbutton.x, e.xbutton.y);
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

} // namespace

std::string WindowClass() {
    const char* chosen = std::getenv("SDL_VIDEO_X11_WMCLASS");
    // An empty variable counts as unset.
    return chosen && *chosen ? chosen : PELORIN_APP_ID;
}

bool ShowX11MessageBox(const std::string& title, const std::string& text,
                       const std::string& wmClass, const TIconItems& icon) {
    // The null name makes Xlib use the DISPLAY environment variable.
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    XFontStruct* font = nullptr;
    // The first font the server can load wins; if none loads, font stays null.
    for (const char* name : FONTS)
        if ((font = XLoadQueryFont(display, name)))
            break;
    if (!font) {
        XCloseDisplay(display);
        return false;
    }
    {
        // The inner scope destroys the box, and with it the GC and window, while the display and
        // font are still open.
        TBox box(display, font);
        box.Show(title, text, wmClass, icon);
        box.AwaitAnswer();
    }
    XFreeFont(display, font);
    XCloseDisplay(display);
    return true;
}

// An empty icon gives -1 without creating a file.
int IconFile(const TIconItems& icon) {
    if (icon.empty())
        return -1;
    // MFD_ALLOW_SEALING is needed for F_ADD_SEALS below, and MFD_CLOEXEC keeps the descriptor out
    // of programs this process executes.
    const int fd = memfd_create("pelorin-icon", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (fd < 0)
        return -1;
    const auto* bytes = reinterpret_cast<const char*>(icon.data());
    const size_t size = icon.size() * sizeof icon[0];
    size_t done = 0;
    while (done < size) {
        // Short writes continue from where they stopped and EINTR retries. Any other failure
        // leaves done short, so the file is closed and -1 returned.
        const ssize_t put = write(fd, bytes + done, size - done);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            break;
        done += static_cast<size_t>(put);
    }
    // Sealing comes after the write, since the write seal forbids any later write; F_SEAL_SEAL
    // fixes the set of seals.
    if (done != size || fcntl(fd, F_ADD_SEALS, ICON_SEALS) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

TIconItems ReadIconFile(int fd) {
    // Only a file that nobody can change any more: whatever else stands on standard input is not
    // the game's icon.
    const int seals = fcntl(fd, F_GET_SEALS);
    struct stat s{};
    // A size that is zero, over 4 MiB, or not a whole number of 32-bit items is rejected.
    if (seals < 0 || (seals & ICON_SEALS) != ICON_SEALS || fstat(fd, &s) != 0 || s.st_size <= 0 ||
        s.st_size > ICON_FILE_LIMIT || s.st_size % sizeof(uint32_t) != 0)
        return {};
    // A 16x16 icon is 2+256 = 258 items, which is 1032 bytes.
    TIconItems items(static_cast<size_t>(s.st_size) / sizeof(uint32_t));
    auto* bytes = reinterpret_cast<char*>(items.data());
    const auto size = static_cast<size_t>(s.st_size);
    size_t done = 0;
    while (done < size) {
        // pread at an explicit offset reads from the start, wherever the descriptor's position
        // stands, and leaves that position unmoved.
        const ssize_t got = pread(fd, bytes + done, size - done, static_cast<off_t>(done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return {};
        done += static_cast<size_t>(got);
    }
    // Every size whole, none empty: a window manager reads the items as they come.
    for (size_t at = 0; at < items.size();) {
        // A width with no height after it reads as height 0 and is rejected. The product is taken
        // in 64 bits so that large sizes cannot wrap.
        const uint64_t w = items[at], h = at + 1 < items.size() ? items[at + 1] : 0;
        // When h is nonzero, at+2 does not exceed the count, so the subtraction cannot wrap. With
        // 258 items, 16x16 needs 256 and 256 remain, so the walk ends at 258; with 257 items, 256
        // exceeds 255 and the icon is rejected.
        if (w == 0 || h == 0 || w * h > items.size() - at - 2)
            return {};
        at += 2 + static_cast<size_t>(w * h);
    }
    return items;
}

} // namespace platform::detail
