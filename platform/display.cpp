// The display: one SDL window and one OpenGL 2.1 context for the whole process. Frames are drawn
// into a framebuffer object of the logical size; Flip shows it letterboxed in the window, so that
// reading the frame back and mapping the mouse are the same in a window and full screen. Where
// OpenGL runs in software and the window shows the frame pixel for pixel, frames are drawn
// straight into the window instead: the second full-screen pass would cost as much as the frame.
// The software renderer sizes the window's back buffer anew only after a swap (until then it keeps
// the size the window had), so drawing moves into the window only at a swap made while the window
// has the logical size, and every change of mode starts again in the framebuffer object.
#include "platform/desktop_internal.h"
#include "platform/display_internal.h"
#include "platform/draw_internal.h"
#include "platform/events_internal.h"
#include "platform/frame_pacing.h"
#include "platform/graphics.h"
#include "platform/system.h"
#include "platform/system_internal.h"
#include "platform/wayland_pointer_internal.h"
#include "platform/wayland_scale_internal.h"
#include "platform/x11_window_internal.h"

#include <SDL.h>
#include <SDL_opengl.h>
#include <SDL_syswm.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <strings.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;

// Where the driver cannot wait for the vertical blank, Flip(1) waits for the next boundary of
// this rate itself.
constexpr int SOFTWARE_HERTZ = 60;

struct Display {
    bool videoInit = false, videoFailed = false, eventsInit = false, eventsFailed = false;
    bool shutdownRegistered = false;
    bool wayland = false; // SDL's video runs on a Wayland compositor
    SDL_Window* window = nullptr;
    SDL_GLContext gl = nullptr;
    uint64_t serial = 0;
    bool open = false, fullScreen = false;
    int logicalW = 800, logicalH = 600, hertz = 60;
    GLuint fbo = 0, fboTexture = 0;
    int fboW = 0, fboH = 0;
    // The window's size as the server last confirmed it, equal to SDL's figure then; 0 by 0 after
    // a size the display asked for, until the server has granted it.
    int confirmedW = 0, confirmedH = 0;
    bool softwareGl = false; // OpenGL runs on the processor
    bool direct = false;     // drawing into the window's back buffer, not the framebuffer object
    int swapInterval = -1;   // as last asked of the driver; -1 before the first flip
    bool vsyncWorks = false;
    Clock::time_point lastFlip{};
    TUnshownFrames unshown;
    int64_t flips = 0;
    int lastSync = 1;
    std::function<void()> flipHook;
    std::string title;
    bool cursorShown = true;
};

Display D;
// Set once the process exits: images that static objects hold must not call OpenGL any more
// while the driver shuts down.
bool exiting = false;

PFNGLGENFRAMEBUFFERSPROC pGenFramebuffers = nullptr;
PFNGLDELETEFRAMEBUFFERSPROC pDeleteFramebuffers = nullptr;
PFNGLBINDFRAMEBUFFERPROC pBindFramebuffer = nullptr;
PFNGLFRAMEBUFFERTEXTURE2DPROC pFramebufferTexture2D = nullptr;
PFNGLCHECKFRAMEBUFFERSTATUSPROC pCheckFramebufferStatus = nullptr;

template <typename T> bool LoadGl(T& fn, const char* name, const char* extName) {
    fn = reinterpret_cast<T>(SDL_GL_GetProcAddress(name));
    if (!fn)
        fn = reinterpret_cast<T>(SDL_GL_GetProcAddress(extName));
    return fn != nullptr;
}

bool LoadFramebufferFunctions() {
    // The core names (GL 3.0, ARB_framebuffer_object) and the EXT ones take the same arguments.
    return LoadGl(pGenFramebuffers, "glGenFramebuffers", "glGenFramebuffersEXT") &&
           LoadGl(pDeleteFramebuffers, "glDeleteFramebuffers", "glDeleteFramebuffersEXT") &&
           LoadGl(pBindFramebuffer, "glBindFramebuffer", "glBindFramebufferEXT") &&
           LoadGl(pFramebufferTexture2D, "glFramebufferTexture2D", "glFramebufferTexture2DEXT") &&
           LoadGl(pCheckFramebufferStatus, "glCheckFramebufferStatus",
                  "glCheckFramebufferStatusEXT");
}

void Shutdown() {
    if (D.gl) {
        detail::FlushBatch();
        if (D.fbo)
            pDeleteFramebuffers(1, &D.fbo);
        if (D.fboTexture)
            glDeleteTextures(1, &D.fboTexture);
        SDL_GL_DeleteContext(D.gl);
    }
    // The watch of the pointer goes before the connection it reads.
    detail::FollowSdlAlone();
    if (D.window)
        SDL_DestroyWindow(D.window);
    detail::SetOwnWindow(nullptr);
    D.gl = nullptr;
    D.window = nullptr;
    D.fbo = D.fboTexture = 0;
    D.open = false;
    D.videoInit = D.eventsInit = false;
    SDL_Quit();
    detail::ReleaseRequestsAfterSdl();
}

void RegisterShutdown() {
    if (D.shutdownRegistered)
        return;
    D.shutdownRegistered = true;
    AtEnd(Shutdown);
}

void SetCommonHints() {
    // One window: closing it is an EVENT_APPTERMINATE of its own, not a second quit.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // A Wayland client cannot place the pointer. Asked to, SDL would lock the player's pointer
    // and move one of its own by relative motion, so that clicks land where it is drawn, not
    // where the player's pointer is, and the pointer could not leave the window.
    SDL_SetHint("SDL_VIDEO_WAYLAND_EMULATE_MOUSE_WARP", "0");
    detail::KeepWindowsInDesktopUnits();
}

// SDL_InitSubSystem with the layer's hints, SIGINT and SIGTERM left to the event layer; SDL's error
// is the caller's to report.
bool InitSubSystems(Uint32 flags) {
    SetCommonHints();
    // Before SDL's events start, so that SDL leaves SIGINT and SIGTERM to the event layer.
    if ((flags & SDL_INIT_EVENTS) != 0)
        detail::CatchRequestsWhileSdlRuns();
    if (SDL_InitSubSystem(flags) == 0)
        return true;
    if (!SDL_WasInit(SDL_INIT_EVENTS))
        detail::ReleaseRequestsAfterSdl();
    return false;
}

// Starts SDL subsystems once; a failure is reported once and remembered.
bool StartSdl(Uint32 flags, bool& started, bool& failed, const char* what) {
    if (started)
        return true;
    if (failed)
        return false;
    if (!InitSubSystems(flags)) {
        Warn(what, SDL_GetError());
        failed = true;
        return false;
    }
    RegisterShutdown();
    started = true;
    return true;
}

bool VideoDriverAskedFor() {
    const char* wanted = detail::WantedVideoDrivers();
    return wanted && *wanted;
}

// The displays the environment names, quoted, for the line that says none opened.
std::string NamedDisplays() {
    std::string named;
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(variable);
        if (!value || !*value)
            continue;
        named += (named.empty() ? "\"" : " nor \"") + std::string(value) + "\"";
    }
    return named;
}

constexpr Uint32 VIDEO_FLAGS = SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER;

// The mirror of InitSubSystems: the requests to end get their default action back once SDL's
// events are gone.
void QuitSubSystems(Uint32 flags) {
    SDL_QuitSubSystem(flags);
    if (!SDL_WasInit(SDL_INIT_EVENTS))
        detail::ReleaseRequestsAfterSdl();
}

enum class VideoTry { OPENED, SHOWS_NOTHING, FAILED };

// One try at SDL's video. Where no display opens, SDL falls back on a driver that shows nothing:
// that one serves only when it was asked for by name, and is shut down again otherwise.
VideoTry TryVideo(bool asked) {
    if (!InitSubSystems(VIDEO_FLAGS))
        return VideoTry::FAILED;
    if (asked || !detail::ShowsNothing(SDL_GetCurrentVideoDriver()))
        return VideoTry::OPENED;
    QuitSubSystems(VIDEO_FLAGS);
    return VideoTry::SHOWS_NOTHING;
}

bool InitVideo() {
    if (D.videoInit)
        return true;
    if (D.videoFailed)
        return false;
    // An X server that resets when its last client leaves (Xvfb's default) drops a connection in
    // flight when another client leaves just then; the next connection gets through. A driver
    // asked for by name gets the same tries.
    constexpr int DISPLAY_TRIES = 6;
    constexpr auto DISPLAY_RETRY = std::chrono::milliseconds(100);
    const bool asked = VideoDriverAskedFor();
    const std::string named = NamedDisplays();
    // A server that accepted the connection and never answers (a stopped one) holds a try for
    // good, and nothing is open yet that an orderly end would close.
    detail::TRequestsEndAtOnce atOnce;
    detail::WatchXConnection();
    // What the display's libraries write at each try (a Wayland library's complaint about its
    // runtime folder) is shown once.
    detail::TRepeatedLines libraryLines;
    for (int tries = 1;; ++tries) {
        libraryLines.Capture();
        const VideoTry result = TryVideo(asked);
        libraryLines.Release();
        if (result == VideoTry::OPENED)
            break;
        if (!named.empty() && tries < DISPLAY_TRIES) {
            std::this_thread::sleep_for(DISPLAY_RETRY);
            continue;
        }
        // SDL's error text is the failed driver's own only where that driver was asked for: else
        // it may be a stale one of another driver.
        const std::string why = result == VideoTry::FAILED && asked ? SDL_GetError() : "";
        std::string line = named.empty() ? "neither DISPLAY nor WAYLAND_DISPLAY is set"
                                         : "cannot open the display " + named;
        if (asked && !why.empty())
            line = named.empty() ? why : line + ": " + why;
        Warn("display", line);
        D.videoFailed = true;
        return false;
    }
    RegisterShutdown();
    D.videoInit = true;
    D.eventsInit = true;
    const char* driver = SDL_GetCurrentVideoDriver();
    D.wayland = driver && strcasecmp(driver, "wayland") == 0;
    D.unshown = TUnshownFrames(D.wayland);
    detail::WatchXErrors();
    return true;
}

// (Re)makes the framebuffer of the logical frame; its texture is the only one the display owns.
bool MakeFrame(int w, int h) {
    if (D.fbo && D.fboW == w && D.fboH == h)
        return true;
    detail::FlushBatch();
    if (!D.fboTexture)
        glGenTextures(1, &D.fboTexture);
    glBindTexture(GL_TEXTURE_2D, D.fboTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    if (!D.fbo)
        pGenFramebuffers(1, &D.fbo);
    pBindFramebuffer(GL_FRAMEBUFFER, D.fbo);
    pFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, D.fboTexture, 0);
    if (pCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        Warn("display", "the frame buffer of " + std::to_string(w) + "x" + std::to_string(h) +
                            " is incomplete");
        return false;
    }
    D.fboW = w;
    D.fboH = h;
    return true;
}

// Renderers that draw on the processor. Their swap keeps the back buffer as it was, so a frame
// drawn straight into the window can still be read back after the flip.
bool SoftwareRenderer(const std::string& name) {
    for (const char* soft : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"})
        if (name.find(soft) != std::string::npos)
            return true;
    return false;
}

// The window's Wayland surface as it is now: SDL may give the window a new one as it shows it.
wl_surface* WindowSurface() {
#if defined(SDL_VIDEO_DRIVER_WAYLAND)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(D.window, &info) && info.subsystem == SDL_SYSWM_WAYLAND)
        return info.info.wl.surface;
#endif
    return nullptr;
}

// On a Wayland compositor the pointer's place follows the compositor's own word too, through a
// pointer of the display's own on SDL's connection: SDL 3 holds a move back until the compositor
// ends its frame, and a compositor may end none after the move that the window's new size under a
// resting pointer brings. The watch lasts as long as the window, whether the seat has a pointer
// yet or not.
void WatchPointer() {
    if (!D.wayland)
        return;
    std::unique_ptr<detail::TWaylandPointer> watch;
#if defined(SDL_VIDEO_DRIVER_WAYLAND)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(D.window, &info) && info.subsystem == SDL_SYSWM_WAYLAND) {
        watch = std::make_unique<detail::TWaylandPointer>(info.info.wl.display);
        if (!watch->Listening())
            watch.reset();
    }
#endif
    detail::FollowCompositor(std::move(watch),
                             [] { return static_cast<const void*>(WindowSurface()); });
}

bool MakeWindow(int w, int h) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    D.window =
        SDL_CreateWindow(D.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                         SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!D.window) {
        Warn("display", SDL_GetError());
        return false;
    }
    detail::SetOwnWindow(D.window);
    D.gl = SDL_GL_CreateContext(D.window);
    if (!D.gl || !LoadFramebufferFunctions()) {
        Warn("display", std::string("no OpenGL context with frame buffers: ") + SDL_GetError());
        if (D.gl)
            SDL_GL_DeleteContext(D.gl);
        SDL_DestroyWindow(D.window);
        detail::SetOwnWindow(nullptr);
        D.gl = nullptr;
        D.window = nullptr;
        return false;
    }
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    D.softwareGl = SoftwareRenderer(renderer ? renderer : "");
    static const bool exitHandler = std::atexit([] { exiting = true; }) == 0;
    (void)exitHandler;
    ++D.serial;
    // Before the first swap. SDL's Wayland driver waits for the compositor's frame callback
    // itself, for a bounded time, once an interval is set; until then EGL keeps its own default of
    // 1, whose wait has no bound: a compositor sends no frame callback for a surface it does not
    // show, and the window is hidden and shown again at each change of mode.
    D.swapInterval = 0;
    SDL_GL_SetSwapInterval(0);
    D.vsyncWorks = false;
    D.lastFlip = Clock::now();
    WatchPointer();
    return true;
}

// Full screen is a window that covers the desktop. It is made borderless and given the desktop's
// place and size first: a window manager that honours the full-screen request does the same, but
// without one (or with one that ignores it) the request changes nothing on the server, while SDL
// takes the window for desktop-sized all the same.
void CoverDesktop() {
    const int display = std::max(SDL_GetWindowDisplayIndex(D.window), 0);
    SDL_Rect desktop;
    if (SDL_GetDisplayBounds(display, &desktop) != 0) {
        desktop.x = desktop.y = 0;
        DesktopSize(desktop.w, desktop.h);
    }
    SDL_SetWindowBordered(D.window, SDL_FALSE);
    SDL_SetWindowPosition(D.window, desktop.x, desktop.y);
    SDL_SetWindowSize(D.window, desktop.w, desktop.h);
    if (SDL_SetWindowFullscreen(D.window, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
        Warn("display", std::string("no full screen: ") + SDL_GetError());
}

// A framed window of the logical size, centred on the desktop.
void PlaceWindow(int w, int h) {
    SDL_SetWindowFullscreen(D.window, 0);
    SDL_SetWindowBordered(D.window, SDL_TRUE);
    SDL_SetWindowSize(D.window, w, h);
    SDL_SetWindowPosition(D.window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
}

// The letterbox: the logical frame scaled to fit (w, h) and centred.
void Letterbox(int w, int h, double& scale, double& offX, double& offY) {
    if (w <= 0 || h <= 0 || D.logicalW <= 0 || D.logicalH <= 0) {
        scale = 1;
        offX = offY = 0;
        return;
    }
    scale = std::min(static_cast<double>(w) / D.logicalW, static_cast<double>(h) / D.logicalH);
    offX = (w - D.logicalW * scale) / 2;
    offY = (h - D.logicalH * scale) / 2;
}

// The letterbox in window coordinates (SDL's points); false without an open display.
bool WindowLetterbox(double& scale, double& offX, double& offY) {
    if (!D.open)
        return false;
    int w = 0, h = 0;
    SDL_GetWindowSize(D.window, &w, &h);
    Letterbox(w, h, scale, offX, offY);
    return true;
}

// The size of the window's drawable as the window system has it now: the size the renderer gives
// the window's buffers when it sizes them anew.
// SDL's own figure serves once the server has confirmed it: SDL follows each size the server
// reports, but a size asked for stands in its figure before it is granted. So the server is asked
// (a round trip) only while the two may differ, not at every frame.
void DrawableSize(int& w, int& h) {
    SDL_GL_GetDrawableSize(D.window, &w, &h);
    if (w == D.confirmedW && h == D.confirmedH)
        return;
    int onServer = 0, onServerH = 0;
    if (!detail::WindowSizeOnServer(D.window, onServer, onServerH))
        return;
    if (onServer == w && onServerH == h) {
        D.confirmedW = w;
        D.confirmedH = h;
    }
    w = onServer;
    h = onServerH;
}

// Frames may be drawn straight into the window: on a software renderer, while the window shows
// the logical frame pixel for pixel.
bool WindowFitsFrame() {
    if (!D.softwareGl || D.fullScreen)
        return false;
    int w = 0, h = 0;
    DrawableSize(w, h);
    return w == D.logicalW && h == D.logicalH;
}

// The frame's texture drawn into (x0, y0)-(x1, y1) of the window's back buffer of dw by dh,
// bottom-up as the texture; the rest of the buffer black.
void DrawFrameTexture(int dw, int dh, int x0, int y0, int x1, int y1) {
    glViewport(0, 0, dw, dh);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, dw, 0, dh, -1, 1); // bottom-up, as the frame's texture
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_BLEND);
    glDisable(GL_ALPHA_TEST);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, D.fboTexture);
    // Pixel for pixel, and in a window of the logical size on an output at a whole scale, where
    // each logical pixel covers a square of the output's pixels (2 by 2 at scale 2): the frame's
    // pictures are made at the logical size, so that square is as sharp as they get.
    int ww = 0, wh = 0;
    SDL_GetWindowSize(D.window, &ww, &wh);
    const int factor = (x1 - x0) / D.logicalW;
    const bool whole = factor >= 1 && x1 - x0 == factor * D.logicalW &&
                       y1 - y0 == factor * D.logicalH &&
                       (factor == 1 || (ww == D.logicalW && wh == D.logicalH));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, whole ? GL_NEAREST : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, whole ? GL_NEAREST : GL_LINEAR);
    glColor4ub(255, 255, 255, 255);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex2i(x0, y0);
    glTexCoord2f(1, 0);
    glVertex2i(x1, y0);
    glTexCoord2f(1, 1);
    glVertex2i(x1, y1);
    glTexCoord2f(0, 1);
    glVertex2i(x0, y1);
    glEnd();
}

enum class DrawTarget { FRAME_OBJECT, WINDOW };

// Moves drawing to the target and binds it. With carry, the frame drawn so far goes along: into
// the window, the framebuffer object's frame is drawn there; out of it, the window's back buffer
// is read into the framebuffer object, before a swap lets the renderer resize it. Without, it
// stays behind: the framebuffer object still has it whole, or it is cleared next.
void MoveDrawingTo(DrawTarget target, bool carry) {
    const bool window = target == DrawTarget::WINDOW;
    if (carry && window && !D.direct) {
        pBindFramebuffer(GL_FRAMEBUFFER, 0);
        DrawFrameTexture(D.logicalW, D.logicalH, 0, 0, D.logicalW, D.logicalH);
    } else if (carry && !window && D.direct) {
        glBindTexture(GL_TEXTURE_2D, D.fboTexture);
        glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, D.logicalW, D.logicalH);
    }
    D.direct = window;
    pBindFramebuffer(GL_FRAMEBUFFER, window ? 0 : D.fbo);
}

// After the display asked the window system for a size: until the server has granted it, SDL's
// figure may be that size, not the window's.
void ForgetConfirmedSize() {
    D.confirmedW = D.confirmedH = 0;
}

// Just after a swap, after which the renderer sizes the window's buffers at their next use: the
// one place where drawing moves into the window, when the window fits the frame now. The frame
// just shown, which the next may build on and a grab reads, is carried along; that first use of
// the window's buffers is also where they get their size.
void ChooseDrawTarget() {
    if (WindowFitsFrame()) {
        MoveDrawingTo(DrawTarget::WINDOW, true);
        // Resized in the meantime, the buffers may have the other size.
        if (WindowFitsFrame())
            return;
    }
    MoveDrawingTo(DrawTarget::FRAME_OBJECT, false);
}

// The swap, timed where the compositor may hold it (TUnshownFrames): the frame's drawing is
// finished first, so that the time is the wait's alone.
void Swap() {
    if (!D.unshown.Times(D.swapInterval)) {
        SDL_GL_SwapWindow(D.window);
        return;
    }
    glFinish();
    const Clock::time_point before = Clock::now();
    SDL_GL_SwapWindow(D.window);
    const Clock::time_point after = Clock::now();
    D.unshown.Swapped(after, after - before,
                      std::chrono::nanoseconds(1'000'000'000 / std::max(D.hertz, 1)));
}

// The frame, in the framebuffer object, drawn letterboxed into the window.
void PresentFrame() {
    detail::FlushBatch();
    pBindFramebuffer(GL_FRAMEBUFFER, 0);
    int dw = 0, dh = 0;
    DrawableSize(dw, dh);
    double scale, offX, offY;
    Letterbox(dw, dh, scale, offX, offY);
    const int x0 = static_cast<int>(std::lround(offX)), y0 = static_cast<int>(std::lround(offY));
    const int x1 = static_cast<int>(std::lround(offX + D.logicalW * scale));
    const int y1 = static_cast<int>(std::lround(offY + D.logicalH * scale));
    DrawFrameTexture(dw, dh, x0, y0, x1, y1);
    Swap();
    ChooseDrawTarget();
    detail::ResetGlState();
}

// The frame is already in the window's back buffer.
void PresentDirect() {
    detail::FlushBatch();
    if (!WindowFitsFrame()) {
        MoveDrawingTo(DrawTarget::FRAME_OBJECT, true);
        PresentFrame();
        return;
    }
    Swap();
    detail::ResetGlState();
}

void Present() {
    if (D.direct)
        PresentDirect();
    else
        PresentFrame();
}

// sync != 0 must not let a loop spin: when the swap did not wait for a vertical blank (no swap
// control, or a driver without a real one), wait for the next frame boundary on the real clock.
void Pace(int sync) {
    const auto period = std::chrono::nanoseconds(1'000'000'000 / SOFTWARE_HERTZ);
    const TFramePace pace = FramePace(Clock::now(), D.lastFlip, period, sync != 0, D.vsyncWorks);
    if (pace.sleep > std::chrono::nanoseconds(0))
        std::this_thread::sleep_for(pace.sleep);
    D.lastFlip = pace.lastFlip;
}

} // namespace

// ---- Internal --------------------------------------------------------------------------------

namespace detail {

bool InitSdlEvents() {
    return StartSdl(SDL_INIT_EVENTS | SDL_INIT_TIMER, D.eventsInit, D.eventsFailed, "events");
}

bool DisplayUnreachable() {
    return D.videoFailed;
}

bool ShowsNothing(const char* driver) {
    if (!driver)
        return true;
    for (const char* headless : {"offscreen", "dummy", "evdev"})
        if (strcasecmp(driver, headless) == 0)
            return true;
    return false;
}

const char* WantedVideoDrivers() {
    // SDL 3's SDL 2 layer copies SDL_VIDEODRIVER over SDL 3's name as SDL starts; without it, the
    // hint reads SDL 3's name there (and the same variable under SDL 2).
    if (const char* wanted = std::getenv("SDL_VIDEODRIVER"))
        return wanted;
    return SDL_GetHint(SDL_HINT_VIDEODRIVER);
}

bool DisplayReady() {
    return D.open;
}

bool GlContextAlive() {
    return D.gl != nullptr && !exiting;
}

uint64_t GlContextSerial() {
    return D.serial;
}

SDL_Window* SdlWindow() {
    return D.window;
}

uint32_t SdlWindowId() {
    return D.window ? SDL_GetWindowID(D.window) : 0;
}

void WindowToLogical(int wx, int wy, int& lx, int& ly) {
    double scale, offX, offY;
    if (!WindowLetterbox(scale, offX, offY)) {
        lx = wx;
        ly = wy;
        return;
    }
    // The centre of the window pixel, so that LogicalToWindow round-trips.
    const double x = std::floor((wx + 0.5 - offX) / scale);
    const double y = std::floor((wy + 0.5 - offY) / scale);
    lx = static_cast<int>(std::clamp(x, 0.0, static_cast<double>(D.logicalW - 1)));
    ly = static_cast<int>(std::clamp(y, 0.0, static_cast<double>(D.logicalH - 1)));
}

void LogicalToWindow(int lx, int ly, int& wx, int& wy) {
    double scale, offX, offY;
    if (!WindowLetterbox(scale, offX, offY)) {
        wx = lx;
        wy = ly;
        return;
    }
    wx = TruncToInt(std::floor(offX + (lx + 0.5) * scale));
    wy = TruncToInt(std::floor(offY + (ly + 0.5) * scale));
}

bool PointerOverWindow(int& lx, int& ly) {
    if (!D.open || SDL_GetMouseFocus() != D.window)
        return false;
    int wx = 0, wy = 0;
    SDL_GetMouseState(&wx, &wy);
    WindowToLogical(wx, wy, lx, ly);
    return true;
}

} // namespace detail

// ---- Modes -----------------------------------------------------------------------------------

namespace {

struct Mode {
    int w, h, depth, hertz;
};

std::vector<Mode> Modes() {
    std::vector<Mode> modes;
    for (int depth : {16, 24, 32})
        modes.push_back({800, 600, depth, 60});
    if (InitVideo()) {
        const int n = SDL_GetNumDisplayModes(0);
        for (int i = 0; i < n; ++i) {
            SDL_DisplayMode m;
            if (SDL_GetDisplayMode(0, i, &m) != 0)
                continue;
            // SDL counts XRGB8888 as 24 bits; the padding byte is part of the mode's depth.
            const int depth = static_cast<int>(SDL_BYTESPERPIXEL(m.format)) * 8;
            Mode mode{m.w, m.h, depth, m.refresh_rate ? m.refresh_rate : 60};
            const bool known = std::any_of(modes.begin(), modes.end(), [&](const Mode& k) {
                return k.w == mode.w && k.h == mode.h && k.depth == mode.depth &&
                       k.hertz == mode.hertz;
            });
            if (!known)
                modes.push_back(mode);
        }
    }
    return modes;
}

} // namespace

int CountGraphicsModes() {
    return static_cast<int>(Modes().size());
}

bool GetGraphicsMode(int index, int& width, int& height, int& depth, int& hertz) {
    const std::vector<Mode> modes = Modes();
    if (index < 0 || index >= static_cast<int>(modes.size()))
        return false;
    width = modes[index].w;
    height = modes[index].h;
    depth = modes[index].depth;
    hertz = modes[index].hertz;
    return true;
}

bool GraphicsModeExists(int width, int height, int depth, int hertz) {
    for (const Mode& m : Modes())
        if (m.w == width && m.h == height && (depth == 0 || m.depth == depth) &&
            (hertz == 0 || m.hertz == hertz))
            return true;
    return false;
}

// ---- Display ---------------------------------------------------------------------------------

bool Graphics(int width, int height, int depth, int hertz, int flags) {
    (void)flags; // always a double-buffered back buffer
    if (width <= 0 || height <= 0 || !InitVideo())
        return false;
    if (!D.window && !MakeWindow(width, height))
        return false;
    detail::FlushBatch();
    SDL_GL_MakeCurrent(D.window, D.gl);
    D.logicalW = width;
    D.logicalH = height;
    if (!MakeFrame(width, height))
        return false;

    // The switch starts here: a place the window system gave before it is one on the old window.
    detail::PointerOffNewWindow();
    const bool full = depth != 0;
    ForgetConfirmedSize();
    if (full)
        CoverDesktop();
    else
        PlaceWindow(width, height);
    SDL_SetWindowTitle(D.window, D.title.c_str());
    detail::DressWindow(D.window);
    SDL_ShowWindow(D.window);
    SDL_RaiseWindow(D.window);
    detail::WindowShown(D.window);
    SDL_ShowCursor(D.cursorShown ? SDL_ENABLE : SDL_DISABLE);
    SDL_StartTextInput();
    D.fullScreen = full;
    // The new display shows a black frame at once: its swap lets the renderer size the window's
    // buffers anew, and chooses where the first frame is drawn.
    MoveDrawingTo(DrawTarget::FRAME_OBJECT, false);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    PresentFrame();
    SDL_DisplayMode mode;
    D.hertz = SDL_GetWindowDisplayMode(D.window, &mode) == 0 && mode.refresh_rate > 0
                  ? mode.refresh_rate
                  : (hertz > 0 ? hertz : 60);
    D.open = true;
    SetViewport(0, 0, width, height);
    detail::ResetGlState();
    detail::PointerOverNewWindow();
    detail::RaiseXError();
    return true;
}

void EndGraphics() {
    if (!D.open)
        return;
    detail::FlushBatch();
    D.open = false;
    if (D.fullScreen)
        SDL_SetWindowFullscreen(D.window, 0);
    ForgetConfirmedSize();
    D.fullScreen = false;
    SDL_HideWindow(D.window);
    // Before SDL handles the events of the hidden window, and before the window is placed and
    // shown again.
    detail::AwaitWithdrawal(D.window);
    SDL_PumpEvents();
}

bool GraphicsOpen() {
    return D.open;
}

bool GraphicsFullScreen() {
    return D.open && D.fullScreen;
}

int LogicalWidth() {
    return D.logicalW;
}

int LogicalHeight() {
    return D.logicalH;
}

int GraphicsHertz() {
    return D.open ? D.hertz : 60;
}

std::string GraphicsRenderer() {
    if (!D.gl)
        return "";
    detail::FlushBatch();
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return name ? name : "";
}

void Flip(int sync) {
    ++D.flips;
    D.lastSync = sync;
    // A copy: the hook may replace itself.
    if (D.flipHook) {
        std::function<void()> hook = D.flipHook;
        hook();
    }
    if (!D.open)
        return;
    const int interval = D.unshown.Interval(Clock::now(), sync != 0);
    if (interval != D.swapInterval) {
        D.vsyncWorks = SDL_GL_SetSwapInterval(interval) == 0 && interval == 1;
        D.swapInterval = interval;
    }
    Present();
    Pace(sync);
    SDL_PumpEvents();
    detail::RaiseXError();
}

void SetFlipHook(std::function<void()> hook) {
    D.flipHook = std::move(hook);
}

int64_t FlipCount() {
    return D.flips;
}

int LastFlipSync() {
    return D.lastSync;
}

void SetAppTitle(const std::string& title) {
    D.title = title;
    if (D.window)
        SDL_SetWindowTitle(D.window, title.c_str());
}

std::string AppTitle() {
    return D.title;
}

void DesktopSize(int& width, int& height) {
    SDL_DisplayMode mode;
    if (InitVideo() && SDL_GetDesktopDisplayMode(0, &mode) == 0) {
        width = mode.w;
        height = mode.h;
        return;
    }
    width = D.logicalW;
    height = D.logicalH;
}

int DesktopHertz() {
    SDL_DisplayMode mode;
    if (InitVideo() && SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.refresh_rate > 0)
        return mode.refresh_rate;
    return 60;
}

int WindowId() {
    return D.open ? static_cast<int>(SDL_GetWindowID(D.window)) : 0;
}

bool WindowPosition(int& x, int& y) {
    if (!D.open)
        return false;
    SDL_GetWindowPosition(D.window, &x, &y);
    return true;
}

void MinimizeWindow() {
    if (D.open)
        SDL_MinimizeWindow(D.window);
}

bool CanPlacePointer() {
    return !(D.videoInit && D.wayland);
}

void ShowMouse() {
    D.cursorShown = true;
    if (D.videoInit)
        SDL_ShowCursor(SDL_ENABLE);
}

void HideMouse() {
    D.cursorShown = false;
    if (D.videoInit)
        SDL_ShowCursor(SDL_DISABLE);
}

void MoveMouse(int x, int y) {
    // Where the display server does not let a program place the pointer (Wayland), it stays where
    // the player has it, and the game's pointer is where the compositor says it is. A place off the
    // picture is one the pointer had outside the window: it stays there too. The server reports the
    // warp as a move, also onto the spot where the pointer rests already (SDL forgets its last
    // place at a warp, so it passes on even a move of nothing): the game's pointer goes there with
    // it, and nowhere the server has not put it (a warp it did not carry out).
    if (!D.open || !CanPlacePointer() || x < 0 || y < 0 || x >= D.logicalW || y >= D.logicalH)
        return;
    int wx, wy;
    detail::LogicalToWindow(x, y, wx, wy);
    SDL_WarpMouseInWindow(D.window, wx, wy);
}

// ---- Reading the frame -----------------------------------------------------------------------

PixmapPtr GrabPixmap(int x, int y, int width, int height) {
    if (width <= 0 || height <= 0)
        return nullptr;
    PixmapPtr pixmap = CreatePixmap(width, height, PF_RGBA8888);
    if (!pixmap)
        return nullptr;
    for (int row = 0; row < height; ++row) {
        uint8_t* p = pixmap->PixelPtr(0, row);
        for (int col = 0; col < width; ++col)
            p[col * 4 + 3] = 255; // a new pixmap is all zeros: opaque black
    }
    if (!D.open)
        return pixmap;
    const int x0 = std::max(x, 0), y0 = std::max(y, 0);
    const int x1 = std::min(x + width, D.logicalW), y1 = std::min(y + height, D.logicalH);
    if (x1 <= x0 || y1 <= y0)
        return pixmap;
    const int cw = x1 - x0, ch = y1 - y0;
    detail::FlushBatch();
    std::vector<uint8_t> rows(static_cast<size_t>(cw) * ch * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x0, D.logicalH - y1, cw, ch, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    for (int r = 0; r < ch; ++r) {
        // OpenGL's rows run bottom-up.
        const uint8_t* src = rows.data() + static_cast<size_t>(ch - 1 - r) * cw * 4;
        uint8_t* dst = pixmap->PixelPtr(x0 - x, y0 - y + r);
        for (int c = 0; c < cw; ++c, src += 4, dst += 4) {
            dst[0] = src[0];
            dst[1] = src[1];
            dst[2] = src[2];
            dst[3] = 255;
        }
    }
    return pixmap;
}

} // namespace platform
