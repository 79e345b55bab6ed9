#include "tests/support/private_desktop.h"
#include "tests/support/reaper.h"
#include "tests/support/shown_window.h"

#include "platform/system.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace testing_support {

namespace {

// How long the server and the window manager may take to come up on a loaded machine.
constexpr auto START_LIMIT = std::chrono::seconds(30);

// The program's file, found on PATH where the name has no slash.
std::string ProgramFile(const std::string& name) {
    const char* path = std::getenv("PATH");
    if (name.find('/') != std::string::npos || !path)
        return name;
    const std::string folders = path;
    for (size_t start = 0; start <= folders.size();) {
        size_t end = folders.find(':', start);
        if (end == std::string::npos)
            end = folders.size();
        const std::string file =
            (end > start ? folders.substr(start, end - start) : std::string(".")) + "/" + name;
        if (access(file.c_str(), X_OK) == 0)
            return file;
        start = end + 1;
    }
    return name;
}

// Starts args[0] with standard output and error thrown away and every other descriptor closed
// but keep; it ends with this process, however that ends (the display's connection stays open
// until the very end of the process, so the server must outlive everything in it). Everything is
// made before the fork: the child of a process with threads may make only async-signal-safe calls.
pid_t Spawn(const std::vector<std::string>& args, int keep = -1) {
    const std::string file = ProgramFile(args[0]);
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t group = ReapedGroup();
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    if (group > 0)
        setpgid(0, group);
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    for (int fd = 3; fd < 1024; ++fd)
        if (fd != keep)
            close(fd);
    execv(file.c_str(), argv.data());
    _exit(127);
}

bool Running(pid_t pid) {
    int status = 0;
    return pid > 0 && waitpid(pid, &status, WNOHANG) == 0;
}

} // namespace

PrivateDesktop::PrivateDesktop(int width, int height, bool windowManager, bool glx)
    : width_(width), height_(height) {
    if (const char* display = std::getenv("DISPLAY")) {
        hadDisplay_ = true;
        savedDisplay_ = display;
    }
    if (StartServer(glx) && windowManager)
        StartWindowManager();
}

PrivateDesktop::~PrivateDesktop() {
    if (x_)
        XCloseDisplay(x_);
    for (pid_t pid : {windowManager_, server_})
        if (pid > 0 && kill(pid, SIGTERM) == 0)
            waitpid(pid, nullptr, 0);
    if (hadDisplay_)
        setenv("DISPLAY", savedDisplay_.c_str(), 1);
    else
        unsetenv("DISPLAY");
}

void PrivateDesktop::EndServer() {
    if (x_)
        XCloseDisplay(x_);
    x_ = nullptr;
    if (server_ > 0 && kill(server_, SIGTERM) == 0)
        waitpid(server_, nullptr, 0);
    server_ = -1;
}

bool PrivateDesktop::StartServer(bool glx) {
    int fds[2];
    if (pipe(fds) != 0) {
        error_ = "no pipe";
        return false;
    }
    // The server picks a free display and writes its number to the pipe once it takes clients.
    std::vector<std::string> args = {
        "Xvfb",      "-displayfd", std::to_string(fds[1]),
        "-screen",   "0",          std::to_string(width_) + "x" + std::to_string(height_) + "x24",
        "-nolisten", "tcp"};
    if (!glx) {
        args.push_back("-extension");
        args.push_back("GLX");
    }
    server_ = Spawn(args, fds[1]);
    close(fds[1]);
    std::string number;
    const auto limit = std::chrono::steady_clock::now() + START_LIMIT;
    while (number.find('\n') == std::string::npos && std::chrono::steady_clock::now() < limit) {
        pollfd p{fds[0], POLLIN, 0};
        if (poll(&p, 1, 100) <= 0)
            continue;
        char c[16];
        const ssize_t n = read(fds[0], c, sizeof c);
        if (n <= 0)
            break;
        number.append(c, static_cast<size_t>(n));
    }
    close(fds[0]);
    if (number.find('\n') == std::string::npos) {
        error_ = "Xvfb did not start";
        return false;
    }
    name_ = ":" + number.substr(0, number.find('\n'));
    setenv("DISPLAY", name_.c_str(), 1);
    x_ = XOpenDisplay(nullptr);
    if (!x_) {
        error_ = "no connection to Xvfb";
        return false;
    }
    return true;
}

bool PrivateDesktop::StartWindowManager() {
    windowManager_ = Spawn({"openbox", "--sm-disable"});
    // Up once it names its check window on the root window.
    const Atom check = XInternAtom(x_, "_NET_SUPPORTING_WM_CHECK", False);
    const auto limit = std::chrono::steady_clock::now() + START_LIMIT;
    while (Running(windowManager_) && std::chrono::steady_clock::now() < limit) {
        Atom type = 0;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        const int got = XGetWindowProperty(x_, DefaultRootWindow(x_), check, 0, 1, False, XA_WINDOW,
                                           &type, &format, &items, &after, &data);
        if (data)
            XFree(data);
        if (got == Success && items == 1)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    error_ = "openbox did not start";
    return false;
}

PrivateDesktop::Geometry PrivateDesktop::ProgramWindow() const {
    Geometry g;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    if (!x_ || !window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return g;
    return GeometryOf(info.info.x11.window);
}

PrivateDesktop::Geometry PrivateDesktop::GeometryOf(unsigned long window) const {
    Geometry g;
    XWindowAttributes a;
    ::Window child = 0;
    if (XGetWindowAttributes(x_, window, &a) &&
        XTranslateCoordinates(x_, window, DefaultRootWindow(x_), 0, 0, &g.x, &g.y, &child)) {
        g.w = a.width;
        g.h = a.height;
        g.viewable = a.map_state == IsViewable;
    }
    return g;
}

namespace {

// Windows of other clients may go at any moment while they are looked at.
int IgnoreXError(Display*, XErrorEvent*) {
    return 0;
}

// The first window under parent, depth first, that matches; 0 when none.
::Window FindWindow(Display* x, ::Window parent, const std::function<bool(::Window)>& matches,
                    int depth) {
    ::Window root = 0, up = 0, *children = nullptr;
    unsigned int count = 0;
    if (depth > 3 || !XQueryTree(x, parent, &root, &up, &children, &count))
        return 0;
    ::Window found = 0;
    for (unsigned int i = 0; i < count && !found; ++i) {
        if (matches(children[i]))
            found = children[i];
        else
            found = FindWindow(x, children[i], matches, depth + 1);
    }
    if (children)
        XFree(children);
    return found;
}

bool HasPid(Display* x, ::Window window, unsigned long pid) {
    const Atom pidAtom = XInternAtom(x, "_NET_WM_PID", False);
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    const bool has = XGetWindowProperty(x, window, pidAtom, 0, 1, False, XA_CARDINAL, &type,
                                        &format, &items, &after, &data) == Success &&
                     format == 32 && items == 1 && *reinterpret_cast<unsigned long*>(data) == pid;
    if (data)
        XFree(data);
    return has;
}

// The title as WM_NAME holds it, in whatever encoding (SDL's boxes name theirs in UTF-8).
bool HasTitle(Display* x, ::Window window, const std::string& title) {
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    const bool has = XGetWindowProperty(x, window, XA_WM_NAME, 0, 256, False, AnyPropertyType,
                                        &type, &format, &items, &after, &data) == Success &&
                     format == 8 && data &&
                     std::string(reinterpret_cast<char*>(data), items) == title;
    if (data)
        XFree(data);
    return has;
}

} // namespace

PrivateDesktop::Geometry PrivateDesktop::WindowOf(pid_t pid) const {
    Geometry g;
    if (!x_)
        return g;
    XErrorHandler previous = XSetErrorHandler(IgnoreXError);
    if (const ::Window w = WindowIdOf(pid))
        g = GeometryOf(w);
    XSync(x_, False);
    XSetErrorHandler(previous);
    return g;
}

unsigned long PrivateDesktop::WindowIdOf(pid_t pid) const {
    if (!x_)
        return 0;
    XErrorHandler previous = XSetErrorHandler(IgnoreXError);
    const ::Window w = FindWindow(
        x_, DefaultRootWindow(x_),
        [&](::Window w) { return HasPid(x_, w, static_cast<unsigned long>(pid)); }, 0);
    XSync(x_, False);
    XSetErrorHandler(previous);
    return w;
}

unsigned long PrivateDesktop::FindViewableTitled(const std::string& title, Geometry& g) const {
    return FindWindow(
        x_, DefaultRootWindow(x_),
        [&](::Window w) {
            if (!HasTitle(x_, w, title))
                return false;
            g = GeometryOf(w);
            return g.viewable;
        },
        0);
}

PrivateDesktop::Geometry PrivateDesktop::ViewableWindowTitled(const std::string& title) const {
    Geometry g;
    if (!x_)
        return g;
    XErrorHandler previous = XSetErrorHandler(IgnoreXError);
    FindViewableTitled(title, g);
    XSync(x_, False);
    XSetErrorHandler(previous);
    return g;
}

bool PrivateDesktop::CloseWindowTitled(const std::string& title) const {
    if (!x_)
        return false;
    XErrorHandler previous = XSetErrorHandler(IgnoreXError);
    Geometry g;
    const ::Window w = FindViewableTitled(title, g);
    if (w)
        AskToClose(x_, w);
    XSync(x_, False);
    XSetErrorHandler(previous);
    return w != 0;
}

std::vector<uint32_t> PrivateDesktop::Screen() const {
    if (!x_)
        return {};
    return ReadDrawable(x_, DefaultRootWindow(x_), width_, height_);
}

void PrivateDesktop::WarpPointer(int x, int y) const {
    if (!x_)
        return;
    XWarpPointer(x_, 0, DefaultRootWindow(x_), 0, 0, 0, 0, x, y);
    XFlush(x_);
}

namespace {

// Takes the lock file of a display number for this process as an X server takes it: the process
// number in ten characters and a line feed, written whole beside it and then linked into place, so
// that a server never reads it half written (it would take such a file for a bogus one and remove
// it). A lock whose process is gone is taken over, as a server does.
bool TakeDisplayLock(const std::string& lock) {
    const std::string made = lock + "." + std::to_string(getpid());
    char content[16];
    const int length = std::snprintf(content, sizeof content, "%10d\n", static_cast<int>(getpid()));
    const int fd = open(made.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0444);
    if (fd < 0)
        return false;
    const bool written = write(fd, content, static_cast<size_t>(length)) == length;
    close(fd);
    bool taken = false;
    for (int attempt = 0; written && !taken && attempt < 2; ++attempt) {
        taken = link(made.c_str(), lock.c_str()) == 0;
        if (taken || errno != EEXIST)
            break;
        std::ifstream held(lock);
        long holder = 0;
        if (!(held >> holder) || holder <= 0 || kill(static_cast<pid_t>(holder), 0) == 0 ||
            errno != ESRCH || unlink(lock.c_str()) != 0)
            break;
    }
    unlink(made.c_str());
    return taken;
}

} // namespace

namespace {

// The folder of the displays' socket files under root, and a display's socket file there.
std::string SocketFolder(const std::string& root) {
    return root + "/.X11-unix";
}

std::string SocketFile(const std::string& root, int number) {
    return SocketFolder(root) + "/X" + std::to_string(number);
}

std::string LockFile(const std::string& root, int number) {
    return root + "/.X" + std::to_string(number) + "-lock";
}

sockaddr_un SocketAddress(const std::string& path, bool abstract, socklen_t& length) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const size_t at = abstract ? 1 : 0;
    path.copy(address.sun_path + at, sizeof address.sun_path - 1 - at);
    length = abstract ? static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + path.size())
                      : static_cast<socklen_t>(sizeof address);
    return address;
}

// The abstract socket of this name, bound by this process: -1 where another has it. An X server's
// is named after its socket file.
int BindAbstract(const std::string& name) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    socklen_t length = 0;
    const sockaddr_un address = SocketAddress(name, true, length);
    if (fd >= 0 && bind(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// Keeps the suite's other holds away from a number's files while this process looks at them: the
// name is bound by one process at a time and goes with it, so two holds that find a killed
// holder's lock never take it over both, nor one remove the lock that the other took. It is a
// name of the suite's own: an X server that has taken the lock and not yet made its sockets must
// still find its own names free. -1 where another hold has the number.
int HoldNumber(const std::string& lock) {
    return BindAbstract("pelorin-demo-tests:" + lock);
}

// Whether a socket file takes connections: one that refuses them, or whose link leads nowhere,
// was left by a holder that is gone. Anything else (a full queue, no right to connect) counts as
// somebody's.
bool TakesConnections(const std::string& path) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return true;
    socklen_t length = 0;
    const sockaddr_un address = SocketAddress(path, false, length);
    const bool takes = connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0 ||
                       (errno != ECONNREFUSED && errno != ENOENT);
    close(fd);
    return takes;
}

// Whether the number's socket file is out of the way: there is none, or the one a holder that is
// gone left behind has been removed.
bool ClearStaleSocketFile(const std::string& path) {
    struct stat file;
    return lstat(path.c_str(), &file) != 0 ||
           (!TakesConnections(path) && unlink(path.c_str()) == 0);
}

} // namespace

UnusedDisplay::UnusedDisplay(const std::string& root) : root_(root) {
    for (int n = 900; n < 1000; ++n) {
        const std::string path = SocketFile(root, n);
        const std::string lock = LockFile(root, n);
        const int hold = HoldNumber(lock);
        if (hold < 0)
            continue;
        int abstract = -1;
        if (TakeDisplayLock(lock)) {
            // The server's own name only once the lock is ours: a server that holds the lock
            // binds that name next.
            if (ClearStaleSocketFile(path))
                abstract = BindAbstract(path);
            if (abstract < 0)
                unlink(lock.c_str());
        }
        if (abstract >= 0) {
            name_ = ":" + std::to_string(n);
            lock_ = lock;
            hold_ = hold;
            abstract_ = abstract;
            return;
        }
        close(hold);
    }
}

UnusedDisplay::~UnusedDisplay() {
    // Each name is let go after what it covers, in the reverse of the taking: the server's name
    // after the socket file (a server that binds it may make a socket file of its own at once);
    // the lock after the server's name (a server that takes the lock binds that name next); the
    // number's hold after the lock.
    if (listened_)
        unlink(SocketPath().c_str());
    if (abstract_ >= 0)
        close(abstract_);
    if (!lock_.empty())
        unlink(lock_.c_str());
    if (hold_ >= 0)
        close(hold_);
}

std::string UnusedDisplay::SocketPath() const {
    return name_.empty() ? std::string() : SocketFile(root_, std::stoi(name_.substr(1)));
}

int UnusedDisplay::Listen() {
    const std::string path = SocketPath();
    if (path.empty())
        return -1;
    // Made as an X server makes it, open to every user's servers and sticky; the mode is set
    // apart from the making, which the umask would narrow.
    const std::string folder = SocketFolder(root_);
    if (mkdir(folder.c_str(), 01777) == 0)
        chmod(folder.c_str(), 01777);
    const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener < 0)
        return -1;
    socklen_t length = 0;
    const sockaddr_un address = SocketAddress(path, false, length);
    if (bind(listener, reinterpret_cast<const sockaddr*>(&address), length) != 0) {
        close(listener);
        return -1;
    }
    listened_ = true;
    if (listen(listener, 4) != 0) {
        close(listener);
        return -1;
    }
    return listener;
}

ChildProcess StartGameOn(const std::string& display, const std::string& driver,
                         const std::string& home) {
    return StartChild(platform::AppDir() + "pelorin-demo", {{"HOME", home},
                                                            {"XDG_DATA_HOME", home},
                                                            {"DISPLAY", display},
                                                            {"WAYLAND_DISPLAY", ""},
                                                            {"SDL_VIDEODRIVER", driver}});
}

} // namespace testing_support
