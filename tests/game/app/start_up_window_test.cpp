// The program's real start-up, main loop and end: in this process with a script run at every
// flip, and as the real executable in a child process.

#include "framework/graphics/game_image.h"
#include "framework/graphics/mouse_pointer.h"
#include "framework/shell/game.h"
#include "framework/shell/game_fade.h"
#include "framework/shell/hot_keys.h"
#include "framework/util/ini.h"
#include "framework/util/input.h"
#include "game/app/my_game.h"
#include "game/board/asset_names.h"
#include "game/board/program_data.h"
#include "game/screens/title_screen.h"
#include "platform/audio.h"
#include "platform/files.h"
#include "platform/graphics.h"
#include "platform/input.h"
#include "platform/pixmap.h"
#include "platform/system.h"
#include "tests/support/child_process.h"
#include "tests/support/private_desktop.h"
#include "tests/support/processes.h"
#include "tests/support/program_script.h"
#include "tests/support/startup_messages.h"
#include "tests/support/temp_dir.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <memory>
#include <poll.h>
#include <sstream>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using testing_support::Arguments;
using testing_support::Descendants;
using testing_support::Process;
using testing_support::ProgramScript;
using testing_support::Running;
using testing_support::RunProgramFrames;
using testing_support::RunsToTheEnd;
using testing_support::ShellDriver;
using testing_support::Within;

// True once the process catches the signal (SIGTERM: the window system turns it into a request to
// close).
bool Catches(pid_t pid, int signal = SIGTERM) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("SigCgt:", 0) == 0) {
            unsigned long long mask = std::stoull(line.substr(7), nullptr, 16);
            return (mask >> (signal - 1)) & 1;
        }
    }
    return false;
}

TEST(StartUp, ShowsTheFirstScreenAndEndsInOrderOnEscape) {
    ShellDriver driver;
    bool shown = false;
    int status = RunProgramFrames(driver, [&](int frame) {
        if (frame == 150) {
            shown = Game->CurrentTScreen == TitleScreen && !Game->Fading();
            platform::InjectKey(27, true);
        }
    });
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(shown);
    std::string folder = driver.home.Path() + "Pelorin Demo/";
    EXPECT_EQ(Game->SubPath, folder);
    // Nothing changed: no good exit to speak for the settings.
    EXPECT_EQ(platform::FileType(folder + "GoodExit.dat"), platform::FILETYPE_NONE);
    EXPECT_EQ(platform::FileType(Game->IniFilePath()), platform::FILETYPE_FILE);
    EXPECT_EQ(platform::FileType(folder + "profiles"), platform::FILETYPE_DIR);
    EXPECT_EQ(Game->CurrentTScreen, Game->ExitScreen);
    EXPECT_TRUE(driver.notes.empty());
}

TEST(StartUp, LoadsTheImageBankAndDrawsTheGamesOwnPointer) {
    ShellDriver driver;
    bool pointerDrawn = false;
    int status = RunProgramFrames(driver, [&](int frame) {
        if (frame == 60)
            platform::InjectMouseMove(300, 200);
        if (frame == 149) {
            platform::SetDrawLog(true);
            platform::ClearDrawLog();
        }
        if (frame == 150) {
            // The frame just drawn, before it is shown: the pointer where the mouse state says
            // (other windows on the same display may move the shared pointer meanwhile).
            const TMousePointer& mouse = *Game->Mouse;
            for (const auto& r : platform::DrawLog())
                pointerDrawn = pointerDrawn || (r.image == mouse.Image.get() &&
                                                r.x == static_cast<float>(mouse.x) &&
                                                r.y == static_cast<float>(mouse.y));
            platform::SetDrawLog(false);
            platform::InjectKey(27, true);
        }
    });
    EXPECT_EQ(status, 0);
    ASSERT_EQ(images->size(), BANK_IMAGES.size());
    EXPECT_EQ(images->Find("Pawn")->midhandled, 1);
    const auto explain = images->Find("explain");
    EXPECT_EQ(explain->image->Frames(), 6);
    EXPECT_EQ(explain->w, 324);
    EXPECT_EQ(explain->h, 132);
    EXPECT_EQ(explain->midhandled, 0);
    EXPECT_EQ(images->Find("die")->image->Frames(), 6);
    ASSERT_TRUE(Game->Mouse->Image);
    EXPECT_EQ(Game->Mouse->Image->handleX, 0.0f); // the tip is the picture's top-left corner
    EXPECT_TRUE(pointerDrawn);
}

// What a player does while the program loads: a key pressed and still held, characters typed, the
// left button pressed and still held.
void PressDuringLoading(int key) {
    platform::InjectKey(key, true);
    platform::InjectText("nk");
    platform::InjectMouseButton(1, true);
}

// Whether any of that reached the current screen's ticks.
bool LoadingInputArrived(int key) {
    return KeyStates[key] != 0 || charPut != charGet || Game->Mouse->b1 != 0;
}

TEST(StartUp, InputDuringLoadingHasNoEffectOnTheTitle) {
    for (int fades : {1, 0}) {
        SCOPED_TRACE(fades);
        ShellDriver driver;
        bool pressed = false, arrived = false, networkDialog = false, fadeWhole = false;
        int status = RunProgramFrames(driver, [&](int frame) {
            if (Game->CurrentTScreen != TitleScreen) {
                if (!pressed)
                    Game->Fade = fades;
                pressed = true;
                PressDuringLoading(NETWORK_SETUP_KEY);
                return;
            }
            arrived = arrived || LoadingInputArrived(NETWORK_SETUP_KEY);
            if (frame == 150) {
                networkDialog = static_cast<TTitleScreen&>(*TitleScreen).NetworkOptions != nullptr;
                const TGameFade& fade = *Game->GameFade;
                fadeWhole = !fade.Active && fade.FadeInAborted == 0 &&
                            (!fades || fade.Counter >= static_cast<float>(fade.Length));
                platform::InjectQuit();
            }
        });
        EXPECT_EQ(status, 0);
        EXPECT_TRUE(pressed);
        EXPECT_FALSE(arrived);
        EXPECT_FALSE(networkDialog); // the N pressed during loading opened nothing
        EXPECT_TRUE(fadeWhole);      // the title's fade-in was not cut short
    }
}

TEST(StartUp, InputDuringAScreensLoadHasNoEffectOnIt) {
    constexpr int KEY = 'K';
    ShellDriver driver;
    ProgramScript script;
    int presses = 0;
    // The black frame that stands while the next screen loads, after the tick's events were taken.
    script.onFrame = [&] {
        const TGameFade& fade = *Game->GameFade;
        if (fade.Out == 1 && !fade.Active && Game->DestinationTScreen != Game->ExitScreen &&
            Game->CurrentTScreen != Game->DestinationTScreen) {
            ++presses;
            PressDuringLoading(KEY);
        }
    };
    auto whole = [&](const char* what, const std::shared_ptr<TScreen>* screen) {
        script.Await(what, screen).Check(std::string(what) + ": nothing arrived", [] {
            EXPECT_EQ(Game->GameFade->FadeInAborted, 0);
            EXPECT_GE(Game->GameFade->Counter, static_cast<float>(Game->GameFade->Length));
            EXPECT_FALSE(LoadingInputArrived(KEY));
            // The key held through the load reads as up; its release leaves nothing behind.
            platform::InjectKey(KEY, false);
            platform::InjectMouseButton(1, false);
        });
    };
    script.Await("title", &TitleScreen).Click("instructions");
    whole("instructions", &InstructionsScreen);
    script.Key(27);
    whole("title again", &TitleScreen);
    script.Check("released", [] { EXPECT_FALSE(LoadingInputArrived(KEY)); }).Key(27);
    EXPECT_TRUE(RunsToTheEnd(driver, script));
    EXPECT_EQ(presses, 2);
}

// What a player gets from the running program that a framework key could change.
struct PlayerView {
    bool fullScreen = false;
    int window = 0;
    bool musicPlaying = false;
    bool paused = false; // the title stands still and answers nothing but Escape
    int musicVolume = 0, soundVolume = 0;
    bool debugOverlay = false;
    std::string settings;
    std::vector<std::string> files; // in the game's folder: settings, markers, screenshots
    int diskChanges = 0;            // made by the program so far: a save that changes nothing too
};

// Whether the frame drawn has the debug overlay's text at the overlay's place.
bool DebugOverlayDrawn(int x, int y) {
    const auto& log = platform::DrawLog();
    return std::any_of(log.begin(), log.end(), [x, y](const platform::TDrawRecord& r) {
        return r.kind == platform::TDrawRecord::TEXT && r.x == static_cast<float>(x) &&
               r.y == static_cast<float>(y);
    });
}

PlayerView ViewNow(bool debugOverlay, int diskChanges) {
    PlayerView v;
    v.fullScreen = platform::GraphicsFullScreen();
    v.window = platform::WindowId();
    v.musicPlaying = platform::ChannelPlaying(Game->MusicChannel);
    v.paused = Game->Paused != 0;
    v.musicVolume = Game->MusicVolume;
    v.soundVolume = Game->SoundVolume;
    v.debugOverlay = debugOverlay;
    v.settings = testing_support::ReadTextFile(Game->IniFilePath());
    platform::ReadDir(Game->SubPath, v.files);
    std::sort(v.files.begin(), v.files.end());
    v.diskChanges = diskChanges;
    return v;
}

// A channel of the program passed through to its own, keeping in `heard` the sounds started in it
// at a volume that can be heard (kept at the start: a short sound may be over by the next frame).
class TListeningChannel : public platform::TChannel {
public:
    explicit TListeningChannel(platform::ChannelPtr real) : real_(std::move(real)) {}
    void Stop() override { real_->Stop(); }
    void SetPaused(bool paused) override {
        if (!paused && cued_ && volume_ > 0.0f)
            heard.push_back(cued_);
        cued_ = nullptr;
        real_->SetPaused(paused);
    }
    void SetVolume(float volume) override {
        volume_ = volume;
        real_->SetVolume(volume);
    }
    void SetPan(float pan) override { real_->SetPan(pan); }
    void SetDepth(float depth) override { real_->SetDepth(depth); }
    void SetRate(float rate) override { real_->SetRate(rate); }
    bool Playing() override { return real_->Playing(); }
    void Cue(const platform::SoundPtr& sound) override {
        cued_ = sound;
        real_->Cue(sound);
    }

    std::vector<platform::SoundPtr> heard;

private:
    platform::ChannelPtr real_;
    platform::SoundPtr cued_;
    float volume_ = 0.0f;
};

void ExpectSameView(const PlayerView& now, const PlayerView& before) {
    EXPECT_EQ(now.fullScreen, before.fullScreen) << "full screen";
    EXPECT_EQ(now.window, before.window) << "the display was opened again";
    EXPECT_EQ(now.musicPlaying, before.musicPlaying) << "music";
    EXPECT_EQ(now.paused, before.paused) << "paused";
    EXPECT_EQ(now.musicVolume, before.musicVolume);
    EXPECT_EQ(now.soundVolume, before.soundVolume);
    EXPECT_EQ(now.debugOverlay, before.debugOverlay) << "debug overlay";
    EXPECT_EQ(now.settings, before.settings) << "the settings file";
    EXPECT_EQ(now.files, before.files) << "files of the game's folder";
    EXPECT_EQ(now.diskChanges, before.diskChanges) << "changes on disk";
}

// The game switches the framework's pause, debug and other hot keys off: on the title, none of
// them changes what the player sees or hears, nor the settings, nor leaves a file. The debug
// overlay, shown by other means, stands at (5, 5); Escape still ends the game with its sound.
TEST(StartUp, TheFrameworksHotKeysChangeNothingOnTheTitle) {
    struct Key {
        const char* name;
        int code;
        int modifier = 0;
    };
    const Key keys[] = {
        {"pause", FRAMEWORK_PAUSE_KEY},
        {"debug", FRAMEWORK_DEBUG_KEY},
        {"full screen", FRAMEWORK_FULLSCREEN_KEY},
        {"music", FRAMEWORK_MUSIC_KEY},
        {"sound", FRAMEWORK_SOUND_KEY},
        {"vertical sync", FRAMEWORK_VSYNC_KEY},
        {"graphics driver", FRAMEWORK_GRAPHICS_KEY},
        {"volume down", FRAMEWORK_VOLUME_DOWN_KEY},
        {"volume up", FRAMEWORK_VOLUME_UP_KEY},
        {"screenshot", FRAMEWORK_SCREENSHOT_KEY},
        {"exit", FRAMEWORK_EXIT_KEY, platform::KEY_LCONTROL},
    };
    constexpr int OVERLAY_X = 5, OVERLAY_Y = 5;
    ShellDriver driver;
    ProgramScript script;
    bool overlay = false;
    int diskChanges = 0;
    std::shared_ptr<TListeningChannel> escapes;
    PlayerView before;
    script.onFrame = [&] {
        overlay = DebugOverlayDrawn(OVERLAY_X, OVERLAY_Y);
        platform::ClearDrawLog();
    };
    script.Await("title", &TitleScreen)
        .Check("music plays",
               [&] {
                   before = ViewNow(overlay, diskChanges);
                   escapes = std::make_shared<TListeningChannel>(Game->EscapeChannel);
                   Game->EscapeChannel = escapes;
                   EXPECT_FALSE(before.fullScreen);
                   EXPECT_TRUE(before.musicPlaying);
                   EXPECT_FALSE(before.debugOverlay);
               })
        .Check("overlay on", [] { Game->Debug = 1; })
        .Check("overlay at its place",
               [&] {
                   EXPECT_TRUE(overlay) << "no text at " << OVERLAY_X << ", " << OVERLAY_Y;
                   Game->Debug = 0;
               })
        .Check("overlay off", [&] { EXPECT_FALSE(overlay); });
    // Each key against the view just before it: a failure names the key that changed something.
    for (const Key& key : keys)
        script.Check("before", [&] { before = ViewNow(overlay, diskChanges); })
            .Key(key.code, key.modifier)
            .Check(key.name, [&] {
                SCOPED_TRACE(key.name);
                ExpectSameView(ViewNow(overlay, diskChanges), before);
            });
    script.Check("nothing heard", [&] { EXPECT_TRUE(escapes->heard.empty()); })
        .Key(platform::KEY_ESCAPE)
        .Then("escape sound", [&] { return !escapes->heard.empty(); });
    platform::SetDrawLog(true);
    platform::SetFileChangeHook([&] { ++diskChanges; });
    EXPECT_TRUE(RunsToTheEnd(driver, script));
    platform::SetFileChangeHook(nullptr);
    platform::SetDrawLog(false);
    ASSERT_TRUE(escapes);
    ASSERT_EQ(escapes->heard.size(), 1u);
    // The sound of "buttonclick", told by its samples from the file of that name.
    const platform::SoundPtr click =
        platform::LoadSound(platform::AppDir() + "Data/sound/buttonclick.wav");
    ASSERT_TRUE(click);
    EXPECT_TRUE(escapes->heard[0]->pcm == click->pcm) << "not the sound of buttonclick.wav";
}

TEST(StartUp, AnErrorInALaterFrameIsShownAndEndsInOrder) {
    ShellDriver driver;
    int status = RunProgramFrames(driver, [&](int frame) {
        if (frame == 30)
            Game->MusicSetVolume(70, 1);
        if (frame == 40)
            throw std::runtime_error("Something broke in frame 40");
    });
    EXPECT_NE(status, 0); // a failure is not reported as success
    ASSERT_FALSE(driver.notes.empty());
    // With the progress code of the display creation in front.
    EXPECT_EQ(driver.notes.back(), "(139) Something broke in frame 40");
    // The end in order speaks for the change made before the error.
    EXPECT_EQ(platform::FileType(driver.home.Path() + "Pelorin Demo/GoodExit.dat"),
              platform::FILETYPE_FILE);
}

// Makes the server report an error to the program's own connection: about a window of another
// client that is gone (as a window manager's frame may be), or about the program's window. False
// when the display is not on X11.
bool CauseXError(bool aboutTheProgramsWindow) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return false;
    Display* x = info.info.x11.display;
    if (aboutTheProgramsWindow) {
        // There is no property format 7.
        const unsigned char byte = 0;
        XChangeProperty(x, info.info.x11.window, XA_STRING, XA_STRING, 7, PropModeReplace, &byte,
                        1);
    } else {
        Display* other = XOpenDisplay(nullptr);
        if (!other)
            return false;
        const ::Window gone =
            XCreateSimpleWindow(other, DefaultRootWindow(other), 0, 0, 10, 10, 0, 0, 0);
        XDestroyWindow(other, gone);
        XCloseDisplay(other);
        int wx = 0, wy = 0;
        ::Window child = 0;
        XTranslateCoordinates(x, gone, DefaultRootWindow(x), 0, 0, &wx, &wy, &child);
    }
    XSync(x, False);
    return true;
}

TEST(StartUp, AnXErrorEndsTheGameThroughTheFatalErrorUnlessItIsAboutAWindowNotTheGames) {
    struct Case {
        const char* name;
        bool aboutTheProgramsWindow;
    };
    for (const Case& c : {Case{"a window that is gone", false}, Case{"the game's window", true}}) {
        SCOPED_TRACE(c.name);
        ShellDriver driver;
        bool x11 = true;
        int status = RunProgramFrames(driver, [&](int frame) {
            if (frame == 40)
                x11 = CauseXError(c.aboutTheProgramsWindow);
            if (frame == 150)
                platform::InjectKey(27, true);
        });
        if (!x11)
            GTEST_SKIP() << "the display is not on X11";
        const std::string log =
            testing_support::ReadTextFile(driver.home.Path() + "Pelorin Demo/ErrorLog.txt");
        if (!c.aboutTheProgramsWindow) {
            EXPECT_EQ(status, 0);
            EXPECT_TRUE(driver.notes.empty());
            EXPECT_EQ(log, "");
            continue;
        }
        EXPECT_EQ(status, 1);
        ASSERT_FALSE(driver.notes.empty());
        const std::string& text = driver.notes.back();
        EXPECT_EQ(text.rfind("(139) The display failed: X error BadValue", 0), 0u) << text;
        EXPECT_NE(text.find("X_ChangeProperty"), std::string::npos) << text;
        EXPECT_NE(log.find(text), std::string::npos) << log;
    }
}

// Closing the terminal that the game was started from sends it SIGHUP: the same request to end as
// SIGTERM. A run that changed a setting ends in order, and the next start keeps the setting and
// says nothing; a hang-up ignored from the start (nohup) stays ignored. Each case runs in a child,
// the test program started again: a hang-up that nothing catches ends it at once.
TEST(StartUp, AHangUpIsARequestToEndUnlessIgnoredFromTheStart) {
    if (const char* child = std::getenv("PELORIN_HANGUP_CHILD")) {
        const bool ignored = std::string(child) == "ignored";
        signal(SIGHUP, ignored ? SIG_IGN : SIG_DFL);
        signal(SIGPIPE, SIG_DFL);
        ShellDriver driver;
        int lastFrame = 0;
        const int status = RunProgramFrames(driver, [&](int frame) {
            lastFrame = frame;
            if (frame == 150) {
                Game->MusicSetVolume(70, 1);
                if (!ignored) {
                    // Standard error's reader went with the terminal: writing to it fails.
                    int ends[2];
                    ASSERT_EQ(pipe(ends), 0);
                    close(ends[0]);
                    dup2(ends[1], STDERR_FILENO);
                    close(ends[1]);
                    platform::PrintError("written to a pipe whose reader has gone");
                }
                raise(SIGHUP);
            }
            if (frame == 300)
                platform::InjectKey(27, true);
        });
        EXPECT_EQ(status, 0);
        if (ignored) {
            EXPECT_GT(lastFrame, 300) << "ended before the Escape";
        } else {
            EXPECT_LT(lastFrame, 300) << "ended only on the Escape";
        }
        auto next = std::make_unique<TMyGame>();
        next->SoundDriver = "OpenAL";
        next->MusicVolume = 20;
        next->DataInAppBundle = 1;
        driver.UseGame(std::move(next));
        Game->SetSubPathWrapper("Pelorin Demo");
        Game->CheckGoodExit();
        Game->Init(4);
        EXPECT_TRUE(driver.notes.empty()) << driver.notes.back();
        EXPECT_EQ(Game->MusicVolume, 70);
        return;
    }
    for (const char* disposition : {"default", "ignored"}) {
        SCOPED_TRACE(disposition);
        auto run = testing_support::StartChild(
            platform::AppFile(),
            {{"GTEST_FILTER", "StartUp.AHangUpIsARequestToEndUnlessIgnoredFromTheStart"},
             {"GTEST_BRIEF", "1"},
             {"PELORIN_HANGUP_CHILD", disposition}});
        ASSERT_GT(run.pid, 0);
        int status = 0;
        const bool ended = testing_support::WaitChild(run, 120, status);
        const std::string errors = testing_support::ReadErrorOutput(run);
        ASSERT_TRUE(ended) << errors;
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status) << "\n" << errors;
        EXPECT_EQ(WEXITSTATUS(status), 0) << errors;
    }
}

TEST(StartUp, TheExecutableStartsAndEndsInOrderOnAClose) {
    testing_support::TempDir home;
    std::string data = home.Path() + "data";
    std::string folder = data + "/Pelorin Demo/";
    std::string exe = platform::AppDir() + "pelorin-demo";
    ASSERT_EQ(platform::FileType(exe), platform::FILETYPE_FILE);
    platform::CreateDir(data, true);
    auto game = testing_support::StartChild(exe, {{"HOME", home.Path()}, {"XDG_DATA_HOME", data}});
    pid_t child = game.pid;
    ASSERT_GT(child, 0);
    // The player's profile is made right before the first screen is shown, once the display is
    // open and the window system turns SIGTERM into a request to close.
    bool started = false;
    for (int i = 0; i < 600 && !started; ++i) {
        started = Catches(child) &&
                  platform::FileType(folder + "profiles/player.dat") == platform::FILETYPE_FILE;
        if (!started)
            usleep(100000);
        int early = 0;
        ASSERT_NE(waitpid(child, &early, WNOHANG), child) << "ended early, status " << early;
    }
    EXPECT_TRUE(started);
    kill(child, SIGTERM);
    int waited = 0;
    if (!testing_support::WaitChild(game, 60, waited))
        FAIL() << "the game did not end on a close request";
    ASSERT_TRUE(WIFEXITED(waited)) << "ended by signal " << WTERMSIG(waited);
    EXPECT_EQ(WEXITSTATUS(waited), 0);
    // Nothing changed: no good exit to speak for the settings.
    EXPECT_EQ(platform::FileType(folder + "GoodExit.dat"), platform::FILETYPE_NONE);
    EXPECT_EQ(platform::FileType(folder + "pelorin-demo.ini"), platform::FILETYPE_FILE);
    EXPECT_EQ(platform::FileType(folder + "profiles"), platform::FILETYPE_DIR);
}

// A display of the test's own that serves its first connection on a thread of its own: serve gets
// the connection, closed after it, and says whether it did its part. The test's desktop stands
// behind it (target, its socket file).
class DisplayServingOneConnection {
public:
    using Serve = std::function<bool(DisplayServingOneConnection& display, int connection)>;

    DisplayServingOneConnection(const std::string& desktop, Serve serve)
        : target("/tmp/.X11-unix/X" + desktop.substr(1)) {
        listener_ = display_.Listen();
        if (listener_ < 0 || pipe2(stop_, O_CLOEXEC) != 0)
            return;
        server_ = std::thread([this, serve] {
            if (!Readable(listener_))
                return;
            const int connection = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            served_ = connection >= 0 && serve(*this, connection);
            if (connection >= 0)
                close(connection);
        });
    }
    ~DisplayServingOneConnection() {
        if (server_.joinable()) {
            [[maybe_unused]] const ssize_t written = write(stop_[1], "", 1);
            server_.join();
        }
        for (int fd : {listener_, stop_[0], stop_[1]})
            if (fd >= 0)
                close(fd);
    }
    DisplayServingOneConnection(const DisplayServingOneConnection&) = delete;
    DisplayServingOneConnection& operator=(const DisplayServingOneConnection&) = delete;

    bool Up() const { return server_.joinable(); }
    const std::string& Name() const { return display_.Name(); }
    std::string SocketPath() const { return display_.SocketPath(); }
    // serve did its part.
    bool Served() const { return served_; }
    // Whether fd has something to read within a minute, unless the object goes first.
    bool Readable(int fd) const {
        pollfd watched[2] = {{fd, POLLIN, 0}, {stop_[0], POLLIN, 0}};
        return poll(watched, 2, 60000) > 0 && watched[1].revents == 0;
    }

    const std::string target;

private:
    testing_support::UnusedDisplay display_;
    int listener_ = -1;
    int stop_[2] = {-1, -1};
    std::atomic<bool> served_{false};
    std::thread server_;
};

// The first connection is dropped, as an X server that resets when its last client leaves drops
// one in flight; from then on the display is the desktop: its socket becomes a link to the
// desktop's.
bool DropAndHandOver(DisplayServingOneConnection& display, int) {
    const std::string path = display.SocketPath(), next = path + ".next";
    return symlink(display.target.c_str(), next.c_str()) == 0 &&
           rename(next.c_str(), path.c_str()) == 0;
}

// A display that drops the game's first connection gets the next: the game shows its window there
// instead of running on a driver that shows nothing, also where the driver is asked for by name.
TEST(StartUp, ADisplayThatDropsTheFirstConnectionIsOpenedOnTheNextTry) {
    testing_support::PrivateDesktop desktop(1024, 768, false);
    ASSERT_EQ(desktop.Error(), "");
    for (const char* driver : {"", "x11"}) {
        SCOPED_TRACE(std::string("SDL_VIDEODRIVER=") + driver);
        DisplayServingOneConnection display(desktop.Name(), DropAndHandOver);
        ASSERT_TRUE(display.Up());
        testing_support::TempDir home;
        auto game = testing_support::StartGameOn(display.Name(), driver, home.Path());
        ASSERT_GT(game.pid, 0);
        bool shown = false;
        int status = 0;
        for (int i = 0; i < 600 && !shown; ++i) {
            shown = display.Served() && desktop.WindowOf(game.pid).viewable;
            if (!shown && waitpid(game.pid, &status, WNOHANG) == game.pid)
                FAIL() << "ended early, status " << status << "\n"
                       << testing_support::ReadErrorOutput(game);
            usleep(100000);
        }
        EXPECT_TRUE(display.Served()) << "the first connection was not dropped";
        EXPECT_TRUE(shown) << "no window on the display";
        kill(game.pid, SIGTERM);
        ASSERT_TRUE(testing_support::WaitChild(game, 60, status)) << "no end on a request";
        const std::string errors = testing_support::ReadErrorOutput(game);
        ASSERT_TRUE(WIFEXITED(status)) << status << "\n" << errors;
        EXPECT_EQ(WEXITSTATUS(status), 0) << errors;
        EXPECT_EQ(errors.find("display: "), std::string::npos) << errors;
    }
}

// Reads exactly size bytes from fd while the display stands; false when the end fails first.
bool ReadExactly(const DisplayServingOneConnection& display, int fd, char* into, size_t size) {
    for (size_t got = 0; got < size;) {
        const ssize_t n = display.Readable(fd) ? read(fd, into + got, size - got) : -1;
        if (n <= 0)
            return false;
        got += static_cast<size_t>(n);
    }
    return true;
}

// Moves exactly size bytes from one end to the other.
bool PassOn(const DisplayServingOneConnection& display, int from, int to, size_t size) {
    std::vector<char> bytes(size);
    return ReadExactly(display, from, bytes.data(), size) &&
           send(to, bytes.data(), size, MSG_NOSIGNAL) == static_cast<ssize_t>(size);
}

// The connection's set-up is passed on to the desktop and the desktop's reply back, each read as
// the protocol frames it (lengths in the byte order the client's first byte names, the reply's in
// units of four bytes); then the connection is dropped, as by a server that goes away or resets
// while the game starts.
bool DropAfterTheSetUp(DisplayServingOneConnection& display, int game) {
    const int server = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    display.target.copy(address.sun_path, sizeof address.sun_path - 1);
    char head[12] = {}, reply[8] = {};
    bool passed = server >= 0 &&
                  connect(server, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                  ReadExactly(display, game, head, sizeof head);
    const bool big = head[0] == 'B';
    const auto number = [big](const char* at) {
        const auto hi = static_cast<unsigned char>(at[big ? 0 : 1]);
        const auto lo = static_cast<unsigned char>(at[big ? 1 : 0]);
        return static_cast<size_t>(hi << 8 | lo);
    };
    const auto padded = [](size_t n) { return (n + 3) / 4 * 4; };
    passed = passed && send(server, head, sizeof head, MSG_NOSIGNAL) == sizeof head &&
             PassOn(display, game, server, padded(number(head + 6)) + padded(number(head + 8))) &&
             ReadExactly(display, server, reply, sizeof reply) &&
             send(game, reply, sizeof reply, MSG_NOSIGNAL) == sizeof reply &&
             PassOn(display, server, game, 4 * number(reply + 6));
    if (server >= 0)
        close(server);
    return passed;
}

// The error log in the game folder under home holds one error, a lost connection to the display.
void ExpectLostDisplayLogged(const std::string& home, const std::string& display) {
    const std::string log = testing_support::ReadTextFile(home + "Pelorin Demo/ErrorLog.txt");
    // Three lines: "Date: ...", "Time: ..." and the words, each ended by CR LF.
    const size_t date = log.find("\r\n");
    const size_t time = date == std::string::npos ? date : log.find("\r\n", date + 2);
    const bool logged =
        log.rfind("Date: ", 0) == 0 && time != std::string::npos &&
        log.compare(date + 2, 6, "Time: ") == 0 &&
        log.substr(time + 2) == "The connection to the display \"" + display + "\" was lost.\r\n";
    EXPECT_TRUE(logged) << "[" << log << "]";
}

// A display that drops the connection after its set-up ends the game inside its try of the display
// (the X library ends the process): what the library says of it reaches standard error, naming the
// display, the error log names it too, for a game started with no terminal, and the game ends with
// a failure.
TEST(StartUp, ADisplayThatDropsTheConnectionAfterItsSetUpEndsTheGameWithAWord) {
    testing_support::PrivateDesktop desktop(1024, 768, false);
    ASSERT_EQ(desktop.Error(), "");
    for (const char* driver : {"", "x11"}) {
        SCOPED_TRACE(std::string("SDL_VIDEODRIVER=") + driver);
        DisplayServingOneConnection display(desktop.Name(), DropAfterTheSetUp);
        ASSERT_TRUE(display.Up());
        testing_support::TempDir home;
        auto game = testing_support::StartGameOn(display.Name(), driver, home.Path());
        ASSERT_GT(game.pid, 0);
        int status = 0;
        const bool ended = testing_support::WaitChild(game, 60, status);
        const std::string errors = testing_support::ReadErrorOutput(game);
        ASSERT_TRUE(ended) << "the game runs on\n" << errors;
        EXPECT_TRUE(display.Served()) << "the set-up was not passed on";
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status << "\n" << errors;
        EXPECT_NE(errors.find(display.Name()), std::string::npos) << "[" << errors << "]";
        ExpectLostDisplayLogged(home.Path(), display.Name());
    }
}

// The X server ends under the game on its title screen (the session ends): the game ends with a
// failure, and the error log names the display that went.
TEST(StartUp, ADisplayThatEndsMidGameLeavesALineInTheErrorLog) {
    testing_support::PrivateDesktop desktop(1024, 768, false);
    ASSERT_EQ(desktop.Error(), "");
    testing_support::TempDir home;
    auto game = testing_support::StartGameOn(desktop.Name(), "", home.Path());
    ASSERT_GT(game.pid, 0);
    // The profile is made right before the title screen is shown.
    const std::string profile = home.Path() + "Pelorin Demo/profiles/player.dat";
    bool shown = false;
    int status = 0;
    for (int i = 0; i < 600 && !shown; ++i) {
        shown = platform::FileType(profile) == platform::FILETYPE_FILE &&
                desktop.WindowOf(game.pid).viewable;
        if (!shown && waitpid(game.pid, &status, WNOHANG) == game.pid)
            FAIL() << "ended early, status " << status << "\n"
                   << testing_support::ReadErrorOutput(game);
        usleep(100000);
    }
    ASSERT_TRUE(shown) << "no title on the display";
    desktop.EndServer();
    const bool ended = testing_support::WaitChild(game, 60, status);
    const std::string errors = testing_support::ReadErrorOutput(game);
    ASSERT_TRUE(ended) << "the game runs on\n" << errors;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status << "\n" << errors;
    ExpectLostDisplayLogged(home.Path(), desktop.Name());
}

// The real executable (exe) on the desktop, with a home of its own, up to its message box of
// start-up and to its end; nothing it starts outlives the object.
class GameAtItsBox {
public:
    static constexpr const char* TITLE = "Pelorin Demo v1.0";
    // The launcher's startup notification that the run was started with.
    static constexpr const char* STARTUP_ID = "launcher-7-host_TIME300";

    // killedRun: the run before changed the settings and was killed (its marker, no good exit),
    // so that this one restores them and says so. descriptorsRefused: started where pidfd_open is
    // refused, as under a sandbox's system-call filter.
    GameAtItsBox(const std::string& exe, const testing_support::PrivateDesktop& desktop,
                 bool killedRun, bool descriptorsRefused = false)
        : desktop_(desktop) {
        const std::string data = home_.Path() + "data";
        folder = data + "/Pelorin Demo/";
        settings = folder + "pelorin-demo.ini";
        bool made = platform::CreateDir(folder, true);
        if (killedRun)
            made = made &&
                   testing_support::WriteTextFile(settings,
                                                  "MUSIC VOLUME=77\r\nPROFILE NAME=Ada\r\n") &&
                   testing_support::WriteTextFile(folder + "inichanged.dat", "");
        const std::vector<std::pair<std::string, std::string>> environment{
            {"HOME", home_.Path()},
            {"XDG_DATA_HOME", data},
            {"DISPLAY", desktop.Name()},
            {"PELORIN_HEADLESS", ""},
            {"DESKTOP_STARTUP_ID", STARTUP_ID}};
        if (made && descriptorsRefused)
            game = testing_support::StartChild(platform::AppDir() + "without-process-descriptors",
                                               environment, {exe});
        else if (made)
            game = testing_support::StartChild(exe, environment);
    }
    ~GameAtItsBox() {
        std::vector<Process> left = box;
        int status = 0;
        if (game.pid > 0 && waitpid(game.pid, &status, WNOHANG) == 0) {
            for (const Process& p : Descendants(game.pid))
                left.push_back(p);
            kill(game.pid, SIGKILL);
            waitpid(game.pid, &status, 0);
        }
        // They hold the game's standard error open: gone, it can be read to its end.
        for (const Process& p : left)
            if (Running(p))
                kill(p.pid, SIGKILL);
        testing_support::ReadErrorOutput(game);
    }
    GameAtItsBox(const GameAtItsBox&) = delete;
    GameAtItsBox& operator=(const GameAtItsBox&) = delete;

    // Waits until the box's window is on the desktop (by then the processes that show it run, and
    // box holds them); "" once it is, else why not. inTheGame: the game shows it itself, and no
    // other process runs.
    std::string AwaitBox(bool inTheGame = false) {
        if (game.pid <= 0)
            return "not started";
        bool endedEarly = false;
        int early = 0;
        const bool shown = Within(60, [&] {
            endedEarly = endedEarly || waitpid(game.pid, &early, WNOHANG) == game.pid;
            return endedEarly || desktop_.ViewableWindowTitled(TITLE).viewable;
        });
        if (endedEarly)
            return "ended before the box was answered, status " + std::to_string(early);
        if (!shown)
            return "no box";
        box = Descendants(game.pid);
        if (inTheGame)
            return box.empty() ? "" : "another process shows the box";
        return box.empty() ? "no process shows the box" : "";
    }
    // The signal, or the player's answer when signal is 0; a run that goes on after the box (a
    // restored one) then goes on to its title screen, where it is asked to end.
    bool Answer(int signal, bool goesOn) {
        if (signal != 0)
            return kill(game.pid, signal) == 0;
        if (!desktop_.CloseWindowTitled(TITLE))
            return false;
        if (goesOn && Within(60, [&] {
                return platform::FileType(folder + "profiles/player.dat") ==
                       platform::FILETYPE_FILE;
            }))
            kill(game.pid, SIGTERM);
        return true;
    }

    struct Ending {
        bool ended = false; // else killed after a minute
        int status = 0;
        bool boxGone = false, boxHidden = false;
        std::string errors;
    };
    // Waits for the game's end, then for the box's (a minute at most each).
    Ending AwaitEnd() {
        Ending e;
        e.ended = testing_support::WaitChild(game, 60, e.status);
        e.boxGone = Within(60, [&] { return std::none_of(box.begin(), box.end(), Running); });
        e.boxHidden = Within(60, [&] { return !desktop_.ViewableWindowTitled(TITLE).viewable; });
        for (const Process& p : box)
            if (Running(p))
                kill(p.pid, SIGKILL);
        e.errors = testing_support::ReadErrorOutput(game);
        return e;
    }

    std::string folder, settings;
    testing_support::ChildProcess game;
    std::vector<Process> box;

private:
    const testing_support::PrivateDesktop& desktop_;
    testing_support::TempDir home_;
};

// The real executable, with the system's message box of start-up on an X server of the test's
// own. A request to end while the box waits (a signal) closes it as the player's answer would,
// nothing of it stays running, and the run ends as it would have after the answer. The restore
// notice comes before the display opens: the run goes on, ends in order (at its first tick when
// asked to end), and the restored settings stay. A fatal error's box (an X server without OpenGL,
// where no window can be made) ends the run with the fatal status, the error logged before the box
// was shown. A game killed at the box (kill -9, or the kernel short of memory) takes the box with
// it. Either box, the first thing a launcher sees of the run, ends its startup notification.
TEST(StartUp, ARequestToEndAtAStartUpMessageBoxClosesItAsAnAnswerWould) {
    struct Case {
        const char* name;
        bool restoreNotice; // else the fatal error's box
        int signal;         // 0: the player closes the box
    };
    const Case cases[] = {
        {"restore notice, closed", true, 0},      {"restore notice, SIGTERM", true, SIGTERM},
        {"restore notice, SIGHUP", true, SIGHUP}, {"restore notice, SIGKILL", true, SIGKILL},
        {"fatal error, closed", false, 0},        {"fatal error, SIGTERM", false, SIGTERM},
        {"fatal error, SIGHUP", false, SIGHUP},   {"fatal error, SIGKILL", false, SIGKILL},
    };
    const std::string boxProgram = platform::AppDir() + "pelorin-message-box";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = c.restoreNotice
                                     ? "Default ini file restored!"
                                     : "(28) Cannot create Windowed Mode at 800x600 60Hz";
        testing_support::PrivateDesktop desktop(1024, 768, false, c.restoreNotice);
        ASSERT_EQ(desktop.Error(), "");
        Display* x = XOpenDisplay(desktop.Name().c_str());
        ASSERT_NE(x, nullptr);
        const std::unique_ptr<Display, int (*)(Display*)> closer(x, XCloseDisplay);
        testing_support::StartupMessages startup(x);
        GameAtItsBox run(platform::AppDir() + "pelorin-demo", desktop, c.restoreNotice);
        ASSERT_EQ(run.AwaitBox(), "");
        // The box, shown before any window of the game's, ends the launcher's busy pointer.
        EXPECT_EQ(startup.Read(),
                  std::vector<std::string>{std::string("remove: ID=") + GameAtItsBox::STARTUP_ID});
        EXPECT_EQ(Arguments(run.box.front().pid),
                  (std::vector<std::string>{boxProgram, GameAtItsBox::TITLE, "0", text}));
        for (const int signal : {SIGINT, SIGTERM, SIGHUP})
            EXPECT_TRUE(Catches(run.game.pid, signal)) << "at the box, signal " << signal;
        const std::string log = testing_support::ReadTextFile(run.folder + "ErrorLog.txt");
        if (c.restoreNotice)
            EXPECT_EQ(log, "");
        else
            EXPECT_NE(log.find("\r\n" + text + "\r\n"), std::string::npos) << log;

        ASSERT_TRUE(run.Answer(c.signal, c.restoreNotice));
        const GameAtItsBox::Ending end = run.AwaitEnd();
        ASSERT_TRUE(end.ended) << "did not end\n" << end.errors;
        EXPECT_TRUE(end.boxGone) << "a process of the box still ran";
        EXPECT_TRUE(end.boxHidden) << "the box was still shown";
        if (c.signal == SIGKILL) {
            EXPECT_TRUE(WIFSIGNALED(end.status) && WTERMSIG(end.status) == SIGKILL) << end.status;
        } else {
            ASSERT_TRUE(WIFEXITED(end.status)) << "ended by signal " << WTERMSIG(end.status) << "\n"
                                               << end.errors;
            EXPECT_EQ(WEXITSTATUS(end.status), c.restoreNotice ? 0 : 1) << end.errors;
        }
        if (c.restoreNotice) {
            EXPECT_EQ(ccReadIniLine(run.settings, "music volume"),
                      ccReadIniLine(platform::AppDir() + "data/Default.ini", "music volume"));
            EXPECT_EQ(ccReadIniLine(run.settings, "profile name"), "Ada");
        }
    }
}

// A copy of the game's folder whose box program is missing, or crashes, or cannot be held (process
// descriptors refused): the restore notice is shown by the game's own process, where nothing can
// close it but the player. A request to end there ends the game at once, with nothing lost (the
// restore is written before its notice) and nothing of the box left; a box that the player answers
// is followed by a run that answers the requests to end in order again.
TEST(StartUp, WithoutAWorkingBoxProgramTheNoticeIsShownInTheGameAndARequestToEndEndsIt) {
    enum class Box { Missing, Crashes, Refused };
    struct Case {
        const char* name;
        Box box;
        int signal; // 0: the player closes the box
    };
    const Case cases[] = {
        {"missing, SIGTERM", Box::Missing, SIGTERM}, {"missing, SIGINT", Box::Missing, SIGINT},
        {"missing, SIGHUP", Box::Missing, SIGHUP},   {"crashes, closed", Box::Crashes, 0},
        {"crashes, SIGTERM", Box::Crashes, SIGTERM}, {"refused, SIGTERM", Box::Refused, SIGTERM},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::TempDir bin;
        const std::string exe = bin.Path() + "pelorin-demo";
        ASSERT_TRUE(platform::CopyFile(platform::AppDir() + "pelorin-demo", exe));
        ASSERT_EQ(chmod(exe.c_str(), 0755), 0);
        for (const char* data : {"data", "Data"})
            ASSERT_EQ(symlink((platform::AppDir() + data).c_str(), (bin.Path() + data).c_str()), 0);
        if (c.box == Box::Crashes) {
            const std::string box = bin.Path() + "pelorin-message-box";
            ASSERT_TRUE(testing_support::WriteTextFile(box, "#!/bin/sh\nkill -SEGV $$\n"));
            ASSERT_EQ(chmod(box.c_str(), 0755), 0);
        } else if (c.box == Box::Refused) {
            ASSERT_EQ(symlink((platform::AppDir() + "pelorin-message-box").c_str(),
                              (bin.Path() + "pelorin-message-box").c_str()),
                      0);
        }
        testing_support::PrivateDesktop desktop(1024, 768, false);
        ASSERT_EQ(desktop.Error(), "");
        GameAtItsBox run(exe, desktop, true, c.box == Box::Refused);
        // The game draws it; no program of the box runs.
        ASSERT_EQ(run.AwaitBox(true), "");
        // Restored before the notice.
        EXPECT_EQ(ccReadIniLine(run.settings, "music volume"),
                  ccReadIniLine(platform::AppDir() + "data/Default.ini", "music volume"));
        EXPECT_EQ(ccReadIniLine(run.settings, "profile name"), "Ada");

        ASSERT_TRUE(run.Answer(c.signal, true));
        const GameAtItsBox::Ending end = run.AwaitEnd();
        ASSERT_TRUE(end.ended) << "did not end\n" << end.errors;
        EXPECT_TRUE(end.boxGone) << "a process of the box still ran";
        EXPECT_TRUE(end.boxHidden) << "the box was still shown";
        if (c.signal != 0)
            EXPECT_TRUE(WIFSIGNALED(end.status) && WTERMSIG(end.status) == c.signal)
                << end.status << end.errors;
        else
            EXPECT_TRUE(WIFEXITED(end.status) && WEXITSTATUS(end.status) == 0)
                << end.status << end.errors;
        EXPECT_EQ(ccReadIniLine(run.settings, "profile name"), "Ada");
    }
}

// What a window says of itself when it asks to be mapped: what a window manager reads when it
// takes the window on.
struct WindowAtItsMap {
    std::string title, wmClass, machine;
    long pid = -1;
    std::vector<uint32_t> icon; // _NET_WM_ICON's items
};

// The least of a window manager, of the test's own: it takes over the mapping of the desktop's
// windows, reads each window as it asks to be mapped, then maps it. What it reads was set before
// the map, whatever the timing: the server handles a client's requests in order.
class LookingWindowManager {
public:
    explicit LookingWindowManager(const std::string& display) : x_(XOpenDisplay(display.c_str())) {
        if (!x_)
            return;
        XSelectInput(x_, DefaultRootWindow(x_), SubstructureRedirectMask);
        XSync(x_, False);
    }
    ~LookingWindowManager() { Stop(); }
    LookingWindowManager(const LookingWindowManager&) = delete;
    LookingWindowManager& operator=(const LookingWindowManager&) = delete;

    bool Open() const { return x_ != nullptr; }
    // Handles the requests that wait; seen gets the windows asked to be mapped meanwhile.
    void Serve() {
        if (!x_)
            return;
        // A window may be gone before it is read (the desktop's own, a launcher's message).
        const XErrorHandler before = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
        while (XPending(x_)) {
            XEvent e;
            XNextEvent(x_, &e);
            if (e.type == MapRequest) {
                seen.push_back(Read(e.xmaprequest.window));
                XMapWindow(x_, e.xmaprequest.window);
            } else if (e.type == ConfigureRequest) {
                const XConfigureRequestEvent& r = e.xconfigurerequest;
                XWindowChanges changes{r.x,     r.y,     r.width, r.height, r.border_width,
                                       r.above, r.detail};
                XConfigureWindow(x_, r.window, static_cast<unsigned>(r.value_mask), &changes);
            }
        }
        XSync(x_, False);
        XSetErrorHandler(before);
    }
    // Lets go of the desktop: windows are mapped as they ask again.
    void Stop() {
        if (x_)
            XCloseDisplay(x_);
        x_ = nullptr;
    }

    std::vector<WindowAtItsMap> seen;

private:
    std::vector<unsigned long> Items(Window w, const char* name, Atom type, int format) {
        Atom got = 0;
        int gotFormat = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        std::vector<unsigned long> values;
        if (XGetWindowProperty(x_, w, XInternAtom(x_, name, False), 0, 1 << 24, False, type, &got,
                               &gotFormat, &items, &after, &data) == Success &&
            data && gotFormat == format) {
            // Format 32 comes as longs.
            for (unsigned long i = 0; i < items; ++i)
                values.push_back(format == 32 ? reinterpret_cast<const unsigned long*>(data)[i]
                                              : data[i]);
        }
        if (data)
            XFree(data);
        return values;
    }
    std::string Text(Window w, const char* name) {
        const std::vector<unsigned long> bytes = Items(w, name, AnyPropertyType, 8);
        return std::string(bytes.begin(), bytes.end());
    }
    WindowAtItsMap Read(Window w) {
        WindowAtItsMap seen;
        seen.title = Text(w, "WM_NAME");
        seen.machine = Text(w, "WM_CLIENT_MACHINE");
        XClassHint hint{};
        if (XGetClassHint(x_, w, &hint)) {
            seen.wmClass = std::string(hint.res_name ? hint.res_name : "") + ", " +
                           (hint.res_class ? hint.res_class : "");
            XFree(hint.res_name);
            XFree(hint.res_class);
        }
        const std::vector<unsigned long> pid = Items(w, "_NET_WM_PID", XA_CARDINAL, 32);
        if (pid.size() == 1)
            seen.pid = static_cast<long>(pid[0]);
        for (unsigned long item : Items(w, "_NET_WM_ICON", XA_CARDINAL, 32))
            seen.icon.push_back(static_cast<uint32_t>(item));
        return seen;
    }

    Display* x_;
};

// The icon the build installs, every size a window carries, as _NET_WM_ICON holds it.
std::vector<uint32_t> InstalledIcon() {
    std::vector<uint32_t> items;
    for (const int size : {16, 32, 48, 64, 128}) {
        const std::string name = std::to_string(size) + "x" + std::to_string(size);
        const platform::PixmapPtr icon = platform::LoadPixmap(
            platform::IconThemePlaces().front() + name + "/apps/" + PELORIN_APP_ID + ".png");
        if (!icon)
            return {};
        items.push_back(static_cast<uint32_t>(icon->Width()));
        items.push_back(static_cast<uint32_t>(icon->Height()));
        for (int y = 0; y < icon->Height(); ++y)
            for (int x = 0; x < icon->Width(); ++x)
                items.push_back(icon->ReadPixel(x, y));
    }
    return items;
}

// The sizes of an icon's items, for a failure to show.
std::string IconSizes(const std::vector<uint32_t>& items) {
    std::string sizes;
    for (size_t at = 0; at + 1 < items.size(); at += 2 + size_t{items[at]} * items[at + 1])
        sizes += " " + std::to_string(items[at]) + "x" + std::to_string(items[at + 1]);
    return sizes.empty() ? " none" : sizes;
}

// The message box of start-up, whether its program or the game itself shows it, is the game's to a
// window manager from the moment it takes the box on: the game's class (the desktop entry's ID,
// as the game's window has it), the process that shows it with its machine, and the game's icon
// at every size its window carries. The box is answered as before.
TEST(StartUp, TheStartUpMessageBoxIsTheGamesWhenAWindowManagerTakesItOn) {
    struct Case {
        const char* name;
        bool restoreNotice; // else the fatal error's box (an X server without OpenGL)
        bool inTheGame;     // the box program missing: the game shows the box itself
    };
    const Case cases[] = {
        {"restore notice, box program", true, false},
        {"fatal error, box program", false, false},
        {"restore notice, the game itself", true, true},
    };
    const std::string boxProgram = platform::AppDir() + "pelorin-message-box";
    const std::vector<uint32_t> icon = InstalledIcon();
    ASSERT_FALSE(icon.empty());
    char host[256] = "";
    ASSERT_EQ(gethostname(host, sizeof host - 1), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The game's folder without its box program: the data and the icons linked.
        testing_support::TempDir bin;
        std::string exe = platform::AppDir() + "pelorin-demo";
        if (c.inTheGame) {
            exe = bin.Path() + "pelorin-demo";
            ASSERT_TRUE(platform::CopyFile(platform::AppDir() + "pelorin-demo", exe));
            ASSERT_EQ(chmod(exe.c_str(), 0755), 0);
            const std::string theme =
                platform::IconThemePlaces().front().substr(platform::AppDir().size());
            for (const std::string& name :
                 {std::string("data"), std::string("Data"), theme.substr(0, theme.find('/'))})
                ASSERT_EQ(symlink((platform::AppDir() + name).c_str(), (bin.Path() + name).c_str()),
                          0);
        }
        testing_support::PrivateDesktop desktop(1024, 768, false, c.restoreNotice);
        ASSERT_EQ(desktop.Error(), "");
        LookingWindowManager manager(desktop.Name());
        ASSERT_TRUE(manager.Open());
        GameAtItsBox run(exe, desktop, c.restoreNotice);
        ASSERT_GT(run.game.pid, 0);
        int status = 0;
        bool ended = false;
        auto boxSeen = [&] {
            return std::any_of(
                manager.seen.begin(), manager.seen.end(),
                [](const WindowAtItsMap& w) { return w.title == GameAtItsBox::TITLE; });
        };
        ASSERT_TRUE(Within(60, [&] {
            manager.Serve();
            ended = ended || waitpid(run.game.pid, &status, WNOHANG) == run.game.pid;
            return ended ||
                   (boxSeen() && desktop.ViewableWindowTitled(GameAtItsBox::TITLE).viewable);
        })) << "no box";
        ASSERT_FALSE(ended) << "status " << status;
        manager.Stop();
        // The game's own window, where it tried to make one, never asked to be mapped.
        ASSERT_EQ(manager.seen.size(), 1u);
        const WindowAtItsMap& box = manager.seen.front();
        EXPECT_EQ(box.wmClass, std::string(PELORIN_APP_ID) + ", " + PELORIN_APP_ID);
        EXPECT_EQ(box.machine, host);
        EXPECT_TRUE(box.icon == icon) << "the box's icon has" << IconSizes(box.icon);
        ASSERT_EQ(run.AwaitBox(c.inTheGame), "");
        // The box program, in one process, or the game itself.
        if (c.inTheGame) {
            EXPECT_EQ(box.pid, run.game.pid);
        } else {
            ASSERT_EQ(run.box.size(), 1u);
            EXPECT_EQ(testing_support::ProgramOf(run.box[0].pid), boxProgram);
            EXPECT_EQ(box.pid, run.box[0].pid);
        }

        ASSERT_TRUE(run.Answer(0, c.restoreNotice));
        const GameAtItsBox::Ending end = run.AwaitEnd();
        ASSERT_TRUE(end.ended) << "did not end\n" << end.errors;
        EXPECT_TRUE(end.boxGone) << "a process of the box still ran";
        EXPECT_TRUE(end.boxHidden) << "the box was still shown";
        ASSERT_TRUE(WIFEXITED(end.status)) << end.status << "\n" << end.errors;
        EXPECT_EQ(WEXITSTATUS(end.status), c.restoreNotice ? 0 : 1) << end.errors;
    }
}

} // namespace
