// The display's dealings with the X server behind SDL's X11 driver: a window manager frames the
// window in windows of its own, which come and go as the window is shown and hidden, and SDL asks
// the server about them.
#include "platform/system.h"
#include "platform/system_internal.h"
#include "platform/x11_window_internal.h"

#include <SDL.h>
#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>
#endif

namespace platform::detail {

#if defined(SDL_VIDEO_DRIVER_X11)

namespace {

// Longer than any window manager in order takes to let go of a hidden window.
constexpr auto WITHDRAWAL_LIMIT = std::chrono::seconds(2);

std::mutex xErrorMutex;
::Window ownWindow = 0;
std::string keptError; // the first error about the program's own resources not raised yet

bool X11Driver() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && std::strcmp(driver, "x11") == 0;
}

bool OnX11(SDL_Window* window, SDL_SysWMinfo& info) {
    SDL_VERSION(&info.version);
    return window && X11Driver() && SDL_GetWindowWMInfo(window, &info) &&
           info.subsystem == SDL_SYSWM_X11;
}

std::string Describe(Display* display, const XErrorEvent& e) {
    char what[256] = "";
    XGetErrorText(display, e.error_code, what, sizeof what);
    const std::string major = std::to_string(e.request_code);
    char request[128] = "";
    XGetErrorDatabaseText(display, "XRequest", major.c_str(), "", request, sizeof request);
    char resource[32];
    std::snprintf(resource, sizeof resource, "0x%lx", e.resourceid);
    std::string text = std::string("X error ") + what + " in request " + major;
    if (request[0])
        text += std::string(" (") + request + ")";
    else
        text += "." + std::to_string(e.minor_code);
    return text + " on " + resource;
}

// Runs inside the Xlib call that met the error, so it only takes note: a C++ error cannot leave
// through Xlib, and the process must not end there.
int OnXError(Display* display, XErrorEvent* e) {
    const std::string text = Describe(display, *e);
    const bool aboutAWindow = e->error_code == BadWindow || e->error_code == BadDrawable;
    bool ours;
    {
        std::lock_guard<std::mutex> lock(xErrorMutex);
        ours = !aboutAWindow || (ownWindow != 0 && e->resourceid == ownWindow);
        if (ours && keptError.empty())
            keptError = text;
    }
    if (!ours)
        Warn("display", "ignored " + text + ", a window that is not the program's");
    return 0;
}

// The handler of lost connections found before this layer's (the X library's own, which writes its
// line on standard error), and the process that installed this layer's.
std::atomic<XIOErrorHandler> foundIOHandler{nullptr};
std::atomic<pid_t> watchingProcess{0};

// Runs inside the X library, on the thread whose call met the loss, with the connection unusable
// and other threads still running: it says its last words without a word to the server, lets the
// handler found before it write its line, then ends the process as the library does after a
// handler (exit, status 1) instead of returning into the library. A fork that shows a message box
// has a connection of its own, and the program's log is not its to write.
int OnLostConnection(Display* display) {
    // The library's handler tells a server that went from other faults by errno.
    const int error = errno;
    if (getpid() == watchingProcess.load()) {
        // Another thread that meets the loss meanwhile waits until the words are out.
        static std::once_flag said;
        std::call_once(said, [display] {
            try {
                const char* name = DisplayString(display);
                SayLastWords("The connection to the display \"" + std::string(name ? name : "") +
                             "\" was lost.");
            } catch (...) {
                // Nothing may unwind through the library; the end goes on without the words.
            }
        });
    }
    errno = error;
    if (const XIOErrorHandler found = foundIOHandler.load())
        found(display);
    std::exit(1);
}

// True once the window is back on the root window and no window manager counts it as shown
// (ICCCM: WM_STATE removed or Withdrawn); at once without a window manager.
bool Withdrawn(Display* display, ::Window window, Atom wmState) {
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count))
        return true;
    if (children)
        XFree(children);
    if (parent != root)
        return false;
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, wmState, 0, 1, False, AnyPropertyType, &type, &format,
                           &items, &after, &data) != Success)
        return true;
    const bool withdrawn = type == None || items == 0 || format != 32 ||
                           *reinterpret_cast<const long*>(data) == WithdrawnState;
    if (data)
        XFree(data);
    return withdrawn;
}

} // namespace

void WatchXErrors() {
    if (!X11Driver())
        return;
    // SDL's own handler puts changed display modes back and ends the process; this layer changes
    // no modes (full screen is a window over the desktop), so it is not called on.
    XSetErrorHandler(OnXError);
}

void WatchXConnection() {
    // Before any driver is chosen: SDL's X11 driver opens and closes connections while it is tried.
    const XIOErrorHandler found = XSetIOErrorHandler(OnLostConnection);
    if (found != OnLostConnection)
        foundIOHandler = found;
    watchingProcess = getpid();
}

void SetOwnWindow(SDL_Window* window) {
    SDL_SysWMinfo info;
    const ::Window id = OnX11(window, info) ? info.info.x11.window : 0;
    std::lock_guard<std::mutex> lock(xErrorMutex);
    ownWindow = id;
}

void RaiseXError() {
    std::string text;
    {
        std::lock_guard<std::mutex> lock(xErrorMutex);
        text.swap(keptError);
    }
    if (!text.empty())
        RuntimeError("The display failed: " + text);
}

// A window manager lets go of a hidden window in its own time: it puts the window back on the root
// window and destroys its frame. Until then SDL still takes the frame for the window's parent
// (when it handles a configure event or places the window) and asks the server about it after it
// is gone; and the window shown again in the meantime may never be mapped.
void AwaitWithdrawal(SDL_Window* window) {
    SDL_SysWMinfo info;
    if (!OnX11(window, info))
        return;
    Display* display = info.info.x11.display;
    const Atom wmState = XInternAtom(display, "WM_STATE", False);
    const auto limit = std::chrono::steady_clock::now() + WITHDRAWAL_LIMIT;
    while (!Withdrawn(display, info.info.x11.window, wmState) &&
           std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

// OpenGL sizes the window's buffers from the server's answer, and SDL's own figure may be the size
// it asked for and the window manager has not granted yet.
bool WindowSizeOnServer(SDL_Window* window, int& width, int& height) {
    SDL_SysWMinfo info;
    if (!OnX11(window, info))
        return false;
    ::Window root = 0;
    int x = 0, y = 0;
    unsigned int w = 0, h = 0, border = 0, depth = 0;
    if (!XGetGeometry(info.info.x11.display, info.info.x11.window, &root, &x, &y, &w, &h, &border,
                      &depth))
        return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

bool SetX11Icon(SDL_Window* window, const std::vector<PixmapPtr>& icons) {
    SDL_SysWMinfo info;
    if (!OnX11(window, info))
        return false;
    // Format 32 travels as long in Xlib, whatever its width: width, height, then the pixels as
    // 0xAARRGGBB, not premultiplied, row by row.
    std::vector<unsigned long> data;
    for (const PixmapPtr& icon : icons) {
        data.push_back(static_cast<unsigned long>(icon->Width()));
        data.push_back(static_cast<unsigned long>(icon->Height()));
        for (int y = 0; y < icon->Height(); ++y)
            for (int x = 0; x < icon->Width(); ++x)
                data.push_back(icon->ReadPixel(x, y));
    }
    Display* display = info.info.x11.display;
    XChangeProperty(display, info.info.x11.window, XInternAtom(display, "_NET_WM_ICON", False),
                    XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(data.data()),
                    static_cast<int>(data.size()));
    XFlush(display);
    return true;
}

void SetX11StartupId(SDL_Window* window, const std::string& id) {
    SDL_SysWMinfo info;
    if (!OnX11(window, info))
        return;
    Display* display = info.info.x11.display;
    XChangeProperty(display, info.info.x11.window, XInternAtom(display, "_NET_STARTUP_ID", False),
                    XInternAtom(display, "UTF8_STRING", False), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(id.data()), static_cast<int>(id.size()));
    XFlush(display);
}

namespace {

// A value of a startup-notification message, quoted where it holds a space, a quote or a
// backslash.
std::string StartupValue(const std::string& value) {
    if (value.find_first_of(" \"\\") == std::string::npos)
        return value;
    std::string quoted = "\"";
    for (char c : value) {
        if (c == '"' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

// The "remove" message on the display's connection.
void SendStartupRemoval(Display* display, const std::string& id) {
    const ::Window root = DefaultRootWindow(display);
    // The message goes out in pieces of 20 bytes, its closing NUL included, all naming one window
    // of the sender's own that lives as long as the message takes, as the protocol asks.
    const std::string message = "remove: ID=" + StartupValue(id) + std::string(1, '\0');
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    const ::Window sender =
        XCreateWindow(display, root, -100, -100, 1, 1, 0, CopyFromParent, InputOnly, CopyFromParent,
                      CWOverrideRedirect, &attributes);
    const Atom begin = XInternAtom(display, "_NET_STARTUP_INFO_BEGIN", False);
    const Atom more = XInternAtom(display, "_NET_STARTUP_INFO", False);
    for (size_t at = 0; at < message.size(); at += 20) {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.display = display;
        e.xclient.window = sender;
        e.xclient.message_type = at == 0 ? begin : more;
        e.xclient.format = 8;
        message.copy(e.xclient.data.b, 20, at);
        XSendEvent(display, root, False, PropertyChangeMask, &e);
    }
    XDestroyWindow(display, sender);
    XFlush(display);
}

} // namespace

void EndX11Startup(SDL_Window* window, const std::string& id) {
    SDL_SysWMinfo info;
    if (OnX11(window, info))
        SendStartupRemoval(info.info.x11.display, id);
}

bool EndX11StartupWithoutWindow(const std::string& id) {
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    SendStartupRemoval(display, id);
    XCloseDisplay(display);
    return true;
}

#else

void WatchXErrors() {}
void WatchXConnection() {}
void SetOwnWindow(SDL_Window*) {}
void RaiseXError() {}
void AwaitWithdrawal(SDL_Window*) {}
bool WindowSizeOnServer(SDL_Window*, int&, int&) {
    return false;
}
bool SetX11Icon(SDL_Window*, const std::vector<PixmapPtr>&) {
    return false;
}
void SetX11StartupId(SDL_Window*, const std::string&) {}
void EndX11Startup(SDL_Window*, const std::string&) {}
bool EndX11StartupWithoutWindow(const std::string&) {
    return false;
}

#endif

} // namespace platform::detail
