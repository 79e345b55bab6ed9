#include "platform/system.h"

#include "platform/child_program_internal.h"
#include "platform/desktop_internal.h"
#include "platform/display_internal.h"
#include "platform/events_internal.h"
#include "platform/graphics.h"
#include "platform/message_box/drawn_message_box.h"
#include "platform/message_box/x11_message_box.h"
#include "platform/system_internal.h"
#include "platform/utf8_internal.h"

#include <SDL.h>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <mutex>
#include <pthread.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

std::mutex systemMutex;
std::function<void(const std::string&, bool)> notifyHandler;
std::function<void(int)> endHandler;
std::function<void(const std::string&)> lastWordsHandler;
std::vector<std::function<void()>> endFunctions;
std::function<std::tm()> localTimeSource;

bool EnvSet(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

// True when a message box could not be seen or would block a run that nobody watches.
bool NoDesktop() {
    if (EnvSet("PELORIN_HEADLESS"))
        return true;
    if (!EnvSet("DISPLAY") && !EnvSet("WAYLAND_DISPLAY"))
        return true;
    if (detail::DisplayUnreachable())
        return true;
    if (SDL_WasInit(SDL_INIT_VIDEO))
        return detail::ShowsNothing(SDL_GetCurrentVideoDriver());
    // The drivers asked for may be several; SDL tries the first one first.
    const char* wanted = detail::WantedVideoDrivers();
    if (!wanted || !*wanted)
        return false;
    std::string first(wanted);
    first.resize(std::min(first.size(), first.find(',')));
    return detail::ShowsNothing(first.c_str());
}

// The program that shows the message box (platform/message_box), one of HelperProgram's.
constexpr const char* MESSAGE_BOX_PROGRAM = "pelorin-message-box";
// How often the wait for the box looks for a request to end.
constexpr int BOX_POLL_MS = 10;

// Shows the box in a process of its own and waits for it. A request to end meanwhile ends it (where
// SDL 2 shows the box, it does so in a fork of that process, which ends with it) and returns, the
// request left pending for the next poll. False when no box was shown that way: the program is
// missing, cannot be started, could not show one, or ended without an answer (a crash). A box shown
// in this process could not be closed so, and a fork of this process without a new program would
// share its SDL and X state. In a process group of its own: a terminal's Ctrl-C is the game's to
// answer.
bool ShowBoxInItsOwnProcess(const std::string& title, const std::string& text, bool serious) {
    // The window's icon goes with it on its standard input (too large for an argument).
    const int icon = detail::IconFile(detail::BoxIcon());
    detail::TChildProgram box(MESSAGE_BOX_PROGRAM, {title, serious ? "1" : "0", text}, true, -1,
                              icon);
    if (icon != -1)
        close(icon);
    if (!box.Started())
        return false;
    while (!box.WaitForEnd(BOX_POLL_MS)) {
        if (detail::EndRequested()) {
            box.Kill();
            return true;
        }
    }
    return box.Answer() == "1";
}

// While SDL's box is shown for this process, SDL 2 shows it in a fork of this process (SDL 3 in the
// process itself): that fork ends with the game, however the game ends, instead of staying on the
// desktop.
std::atomic<bool> boxInThisProcess{false};
pid_t boxParent = 0;

void EndWithTheGame() {
    if (!boxInThisProcess.load())
        return;
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != boxParent)
        _exit(1);
}

// The box in this process, drawn here as the box program draws it (on X, else in a window of
// SDL's), else SDL's, which waits for it without end: a request to end there ends the game at once,
// as it did before the game caught it. Nothing is lost: what must be written (the restored settings
// before their notice, the fatal log before its box) is written before a box is shown.
void ShowBoxInThisProcess(const std::string& title, const std::string& text, bool serious) {
    static std::once_flag watch;
    std::call_once(watch, [] { pthread_atfork(nullptr, nullptr, EndWithTheGame); });
    detail::TRequestsEndAtOnce atOnce;
    if (detail::EndRequested())
        return; // asked just before its default action was back
    if (detail::ShowX11MessageBox(title, text, detail::WindowClass(), detail::BoxIcon()) ||
        detail::ShowDrawnMessageBox(title, text, detail::AppId()))
        return;
    boxParent = getpid();
    boxInThisProcess = true;
    const Uint32 kind = serious ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_INFORMATION;
    SDL_ShowSimpleMessageBox(kind, title.c_str(), text.c_str(), nullptr);
    boxInThisProcess = false;
}

} // namespace

// ---- Messages and the end of the process -------------------------------------------------------

void Notify(const std::string& text, bool serious) {
    std::function<void(const std::string&, bool)> handler;
    {
        std::lock_guard<std::mutex> lock(systemMutex);
        handler = notifyHandler;
    }
    if (handler) {
        handler(text, serious);
        return;
    }
    PrintError(text);
    // A box shown while the program is on its way to its end would be closed at once.
    if (NoDesktop() || detail::EndRequested())
        return;
    detail::BoxShown();
    const std::string title = AppTitle();
    const std::string shown = NotifyBoxText(text);
    if (!ShowBoxInItsOwnProcess(title, shown, serious))
        ShowBoxInThisProcess(title, shown, serious);
}

namespace {

// Marks drawn on the character before them (accents of a decomposed letter, variation selectors):
// a line never starts with one.
bool IsCombiningMark(char32_t code) {
    return (code >= 0x300 && code <= 0x36F) || (code >= 0x1AB0 && code <= 0x1AFF) ||
           (code >= 0x1DC0 && code <= 0x1DFF) || (code >= 0x20D0 && code <= 0x20FF) ||
           (code >= 0xFE00 && code <= 0xFE0F) || (code >= 0xFE20 && code <= 0xFE2F);
}

// Where the character at `at` ends: its UTF-8 sequence and the combining marks after it.
size_t CharacterEnd(const std::string& text, size_t at) {
    if (at >= text.size())
        return text.size();
    char32_t code = 0;
    size_t end = detail::Utf8SequenceEnd(text, at, code);
    while (end < text.size()) {
        const size_t next = detail::Utf8SequenceEnd(text, end, code);
        if (!IsCombiningMark(code))
            break;
        end = next;
    }
    return end;
}

size_t CharacterCount(const std::string& text) {
    size_t count = 0;
    for (size_t at = 0; at < text.size(); at = CharacterEnd(text, at))
        ++count;
    return count;
}

} // namespace

std::string NotifyBoxText(const std::string& text) {
    std::string shown;
    for (const std::string& line : BreakIntoLines(text, [](const std::string& candidate) {
             return CharacterCount(candidate) <= static_cast<size_t>(NOTIFY_LINE_CHARS);
         })) {
        if (!shown.empty())
            shown += '\n';
        shown += line;
    }
    return shown;
}

namespace {

bool IsPathSeparator(char c) {
    return c == '/' || c == '\\';
}

// One line of the text (no line feed in it), broken where it does not fit. An empty line stands
// as it is: there is nothing to break, whatever fits says of it.
void BreakLine(std::string rest, const std::function<bool(const std::string&)>& fits,
               std::vector<std::string>& lines) {
    while (!rest.empty() && !fits(rest)) {
        // The places between characters, and the longest head that fits: one character at least.
        std::vector<bool> between(rest.size() + 1, false);
        for (size_t at = 0; at < rest.size();) {
            at = CharacterEnd(rest, at);
            between[at] = true;
        }
        size_t full = CharacterEnd(rest, 0);
        if (full == rest.size())
            break; // one character alone
        for (size_t next = full + 1; next < rest.size(); ++next) {
            if (!between[next])
                continue;
            if (!fits(rest.substr(0, next)))
                break;
            full = next;
        }
        // The last break within it: at a space, which goes, or after a separator that closes a
        // folder name (a path's leading one stays with it). Text stands on both sides of such a
        // break. A space that carries a mark is a character like any other, never a break: the
        // mark would go on without it. Where no such break fits (a word, or a run of spaces,
        // longer than the line) the line is broken where it is full, so that a run of spaces
        // longer than a line gives a line of spaces alone.
        const size_t firstShown = rest.find_first_not_of(' ');
        const size_t lastShown = rest.find_last_not_of(' ');
        size_t cut = 0;
        bool atSpace = false;
        for (size_t i = full; i > firstShown && cut == 0; --i) {
            if (!between[i] || i > lastShown)
                continue;
            if (rest[i] == ' ' && CharacterEnd(rest, i) == i + 1) {
                cut = i;
                atSpace = true;
            } else if (i > 1 && IsPathSeparator(rest[i - 1]) && rest[i - 2] != ' ') {
                cut = i;
            }
        }
        if (cut == 0)
            cut = full;
        lines.push_back(rest.substr(0, cut));
        rest.erase(0, cut + (atSpace ? 1 : 0));
    }
    lines.push_back(std::move(rest));
}

} // namespace

std::vector<std::string> BreakIntoLines(const std::string& text,
                                        const std::function<bool(const std::string&)>& fits) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (;;) {
        const size_t lf = text.find('\n', start);
        std::string line = text.substr(start, lf == std::string::npos ? lf : lf - start);
        if (lf != std::string::npos && !line.empty() && line.back() == '\r')
            line.pop_back();
        BreakLine(std::move(line), fits, lines);
        if (lf == std::string::npos)
            return lines;
        start = lf + 1;
    }
}

void SetNotifyHandler(std::function<void(const std::string&, bool)> handler) {
    std::lock_guard<std::mutex> lock(systemMutex);
    notifyHandler = std::move(handler);
}

void RuntimeError(const std::string& text) {
    throw TRuntimeError(text);
}

void End(int status) {
    std::function<void(int)> handler;
    {
        std::lock_guard<std::mutex> lock(systemMutex);
        handler = endHandler;
    }
    if (handler) {
        handler(status);
        PrintError("platform::End: the end handler returned; aborting");
        std::abort();
    }
    std::fflush(nullptr);
    // Last registered, first run: the display goes before the layers it was built on. Each one is
    // taken off the list first, so an End called from inside one does not run it twice.
    for (;;) {
        std::function<void()> fn;
        {
            std::lock_guard<std::mutex> lock(systemMutex);
            if (endFunctions.empty())
                break;
            fn = std::move(endFunctions.back());
            endFunctions.pop_back();
        }
        try {
            if (fn)
                fn();
        } catch (...) {
            // The process is going anyway; one failing shutdown step must not stop the others.
        }
    }
    std::fflush(nullptr);
    _exit(status);
}

void SetEndHandler(std::function<void(int)> handler) {
    std::lock_guard<std::mutex> lock(systemMutex);
    endHandler = std::move(handler);
}

void AtEnd(std::function<void()> fn) {
    std::lock_guard<std::mutex> lock(systemMutex);
    endFunctions.push_back(std::move(fn));
}

void SetLastWordsHandler(std::function<void(const std::string&)> handler) {
    std::lock_guard<std::mutex> lock(systemMutex);
    lastWordsHandler = std::move(handler);
}

void detail::SayLastWords(const std::string& text) {
    std::function<void(const std::string&)> handler;
    {
        std::lock_guard<std::mutex> lock(systemMutex);
        handler = lastWordsHandler;
    }
    try {
        if (handler)
            handler(text);
    } catch (...) {
        // Said from inside a C library that ends the process: nothing may unwind through it.
    }
}

void Print(const std::string& text) {
    std::string line = text + "\n";
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
}

void PrintError(const std::string& text) {
    std::string line = text + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

void Warn(const std::string& subsystem, const std::string& text) {
    PrintError(subsystem + ": " + text);
}

namespace detail {

namespace {

// The object whose capture stands; read and set under the lock of the capturing stream, which the
// C library holds around every write to it.
TRepeatedLines* capturing = nullptr;

void WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t put = write(fd, data, size);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return;
        data += put;
        size -= static_cast<size_t>(put);
    }
}

} // namespace

FILE* TRepeatedLines::Stream() {
    static FILE* const stream = [] {
        cookie_io_functions_t io{};
        io.write = Write;
        FILE* made = fopencookie(nullptr, "w", io);
        // A line goes to the writer at its end, whole.
        if (made && setvbuf(made, nullptr, _IOLBF, BUFSIZ) != 0) {
            std::fclose(made);
            made = nullptr;
        }
        // An exit inside a capture ends it first, before the libraries' own clean-up, which may
        // close the stderr it took at its start (OpenAL's log) once stderr is another stream.
        if (made)
            std::atexit([] {
                flockfile(Stream());
                TRepeatedLines* lines = capturing;
                funlockfile(Stream());
                if (lines)
                    lines->Release();
            });
        return made;
    }();
    return stream;
}

void TRepeatedLines::Capture() {
    FILE* stream = Stream();
    if (previous_ || !stream)
        return;
    flockfile(stream);
    const bool free = capturing == nullptr;
    if (free)
        capturing = this;
    funlockfile(stream);
    if (!free)
        return;
    std::fflush(stderr);
    previous_ = stderr;
    stderr = stream;
}

void TRepeatedLines::Release() {
    if (!previous_)
        return;
    FILE* stream = Stream();
    stderr = previous_;
    previous_ = nullptr;
    std::fflush(stream);
    flockfile(stream);
    capturing = nullptr;
    funlockfile(stream);
}

ssize_t TRepeatedLines::Write(void*, const char* data, size_t size) {
    TRepeatedLines* lines = capturing;
    for (size_t at = 0; at < size;) {
        const auto* lineEnd = static_cast<const char*>(std::memchr(data + at, '\n', size - at));
        const size_t end = lineEnd ? static_cast<size_t>(lineEnd - data) + 1 : size;
        std::string line(data + at, end - at);
        at = end;
        if (lines && lineEnd) {
            if (std::find(lines->seen_.begin(), lines->seen_.end(), line) != lines->seen_.end())
                continue;
            lines->seen_.push_back(line);
        }
        WriteAll(STDERR_FILENO, line.data(), line.size());
    }
    return static_cast<ssize_t>(size);
}

} // namespace detail

// ---- Local date and time -----------------------------------------------------------------------

std::tm LocalTime() {
    std::function<std::tm()> source;
    {
        std::lock_guard<std::mutex> lock(systemMutex);
        source = localTimeSource;
    }
    if (source)
        return source();
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

void SetLocalTimeSource(std::function<std::tm()> source) {
    std::lock_guard<std::mutex> lock(systemMutex);
    localTimeSource = std::move(source);
}

std::string CurrentDate() {
    // A table rather than strftime: the names stay English whatever the locale.
    static const char* const months[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                           "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const std::tm t = LocalTime();
    const int month = t.tm_mon >= 0 && t.tm_mon < 12 ? t.tm_mon : 0;
    char text[64];
    std::snprintf(text, sizeof text, "%02d %s %04d", t.tm_mday, months[month],
                  static_cast<int>(static_cast<int64_t>(t.tm_year) + 1900));
    return text;
}

std::string CurrentTime() {
    const std::tm t = LocalTime();
    char text[64];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", t.tm_hour, t.tm_min, t.tm_sec);
    return text;
}

// ---- The program and its folders ---------------------------------------------------------------

std::string AppFile() {
    static const std::string file = [] {
        char* path = realpath("/proc/self/exe", nullptr);
        std::string result = path ? path : "";
        std::free(path);
        return result;
    }();
    return file;
}

std::string AppDir() {
    const std::string file = AppFile();
    const size_t slash = file.rfind('/');
    return slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
}

namespace {

// From the folder of the installed executable to the installed data and helper folders, as the
// build's install layout has them (relative, so that the prefix may move).
#ifndef PELORIN_DATA_FROM_BIN
#error "PELORIN_DATA_FROM_BIN: the install's data folder relative to its bin folder"
#endif
#ifndef PELORIN_HELPERS_FROM_BIN
#error "PELORIN_HELPERS_FROM_BIN: the install's helper folder relative to its bin folder"
#endif
#ifndef PELORIN_ICONS_FROM_BIN
#error "PELORIN_ICONS_FROM_BIN: the install's icon theme folder relative to its bin folder"
#endif
#ifndef PELORIN_BUILD_ICONDIR
#error "PELORIN_BUILD_ICONDIR: the icon theme folder beside the executable in the build"
#endif

// AppDir() + beside and, when it differs, AppDir() + relative, each with a trailing "/". AppDir()
// has no link in it (it is the resolved executable's folder), so ".." can be taken off by the
// letter.
std::vector<std::string> PlacesFromAppDir(const std::string& relative,
                                          const std::string& beside = "") {
    const std::string dir = AppDir();
    if (dir.empty())
        return {};
    auto folder = [&dir](const std::string& under) {
        std::string path = std::filesystem::path(dir + under).lexically_normal().string();
        if (path.back() != '/')
            path += '/';
        return path;
    };
    const std::string built = folder(beside), installed = folder(relative);
    if (installed == built)
        return {built};
    return {built, installed};
}

} // namespace

std::vector<std::string> DataDirPlaces() {
    return PlacesFromAppDir(PELORIN_DATA_FROM_BIN);
}

std::vector<std::string> IconThemePlaces() {
    return PlacesFromAppDir(PELORIN_ICONS_FROM_BIN, PELORIN_BUILD_ICONDIR);
}

std::string DataDir() {
    for (const std::string& place : DataDirPlaces()) {
        struct stat info{};
        if (stat((place + "Data").c_str(), &info) == 0 && S_ISDIR(info.st_mode))
            return place;
    }
    return std::string();
}

std::string HelperProgram(const std::string& name) {
    for (const std::string& place : PlacesFromAppDir(PELORIN_HELPERS_FROM_BIN)) {
        const std::string program = place + name;
        struct stat info{};
        if (stat(program.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
            access(program.c_str(), X_OK) == 0)
            return program;
    }
    return std::string();
}

std::string CurrentDir() {
    std::vector<char> buffer(4096);
    while (!getcwd(buffer.data(), buffer.size())) {
        if (errno != ERANGE)
            return std::string();
        buffer.resize(buffer.size() * 2);
    }
    std::string dir = buffer.data();
    while (dir.size() > 1 && dir.back() == '/')
        dir.pop_back();
    return dir;
}

namespace {

// The home folder: $HOME, else the user database's entry for this user (a start without HOME, as
// from some service managers); "" when neither has one.
std::string HomeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    std::vector<char> buffer(4096);
    passwd entry{};
    passwd* found = nullptr;
    int failed;
    while ((failed = getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found)) ==
               ERANGE &&
           buffer.size() < (1u << 20))
        buffer.resize(buffer.size() * 2);
    return failed == 0 && found && found->pw_dir ? found->pw_dir : "";
}

} // namespace

std::string SharedUserDataFolder() {
    std::string folder;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const std::string home = HomeFolder();
    if (xdg && xdg[0] == '/')
        folder = xdg;
    else if (!home.empty())
        folder = home + (home.back() == '/' ? "" : "/") + ".local/share";
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

} // namespace platform
