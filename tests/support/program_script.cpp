/*
 * Runs the game's program inside the test process and drives it frame by frame: a flip hook counts
 * frames, advances the shell driver and calls a callback. A watch thread aborts the run with the
 * main thread's stack once frames stop for two minutes. ProgramScript is an ordered list of steps,
 * each a readiness check and an optional action. Each call starts at most one step, and a click
 * becomes four steps that rewind until the click is taken.
 */
#include "tests/support/program_script.h"

#include "framework/graphics/mouse_pointer.h"
#include "framework/shell/game.h"
#include "framework/shell/game_fade.h"
#include "game/app/program.h"
#include "platform/graphics.h"
#include "platform/input.h"
#include "platform/pixmap.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <execinfo.h>
#include <mutex>
#include <pthread.h>
#include <stdexcept>
#include <thread>
#include <unistd.h>

namespace testing_support {

namespace {

// Frames a click's effect may take after the release before the click is made again, and how
// often it is made again.
constexpr int CLICK_PATIENCE = 20;
constexpr int CLICK_RETRIES = 10;

// A frame that has not come back after this long is stuck (a wait that nothing ends): the run
// stops with where the main thread waits, rather than at the test runner's limit with nothing.
constexpr auto STUCK_LIMIT = std::chrono::seconds(120);

// Runs as a SIGUSR2 handler on the main thread, so it prints only with write and
// backtrace_symbols_fd, which write straight to the descriptor.
void PrintStack(int) {
    void* frames[64];
    const int count = backtrace(frames, 64);
    constexpr char HEAD[] = "the main thread waits in:\n";
    (void)!write(STDERR_FILENO, HEAD, sizeof HEAD - 1);
    backtrace_symbols_fd(frames, count, STDERR_FILENO);
}

// Watches the frames of one run of the program from a thread of its own.
class TStuckWatch {
public:
    // main_ is the making thread, so the watch must be made on the thread that runs the frames.
    TStuckWatch() : main_(pthread_self()) {
        watch_ = std::thread([this] { Watch(); });
    }
    ~TStuckWatch() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            done_ = true;
        }
        wake_.notify_one();
        watch_.join();
    }
    TStuckWatch(const TStuckWatch&) = delete;
    TStuckWatch& operator=(const TStuckWatch&) = delete;

    // Written from the flip hook without the mutex that Watch holds, hence atomic.
    void Frame(int frame) { frame_ = frame; }

private:
    void Watch() {
        std::unique_lock<std::mutex> lock(mutex_);
        int seen = frame_;
        auto since = std::chrono::steady_clock::now();
        // Wakes every second until the destructor sets done_. The clock restarts whenever the
        // frame number changes, so only 120 seconds on one frame number end the run.
        while (!wake_.wait_for(lock, std::chrono::seconds(1), [this] { return done_; })) {
            const int now = frame_;
            if (now != seen) {
                seen = now;
                since = std::chrono::steady_clock::now();
                continue;
            }
            if (std::chrono::steady_clock::now() - since < STUCK_LIMIT)
                continue;
            std::fprintf(stderr, "no frame of the program for %lld s after frame %d\n",
                         static_cast<long long>(STUCK_LIMIT.count()), now);
            struct sigaction action{};
            action.sa_handler = PrintStack;
            sigemptyset(&action.sa_mask);
            sigaction(SIGUSR2, &action, nullptr);
            // The handler is set only now. The second of sleep gives the main thread time to write
            // its stack before abort ends the process.
            pthread_kill(main_, SIGUSR2);
            std::this_thread::sleep_for(std::chrono::seconds(1));
            std::abort();
        }
    }

    pthread_t main_;
    std::atomic<int> frame_{0};
    std::mutex mutex_;
    std::condition_variable wake_;
    bool done_ = false;
    std::thread watch_;
};

} // namespace

int RunProgramFrames(ShellDriver& driver, const std::function<void(int frame)>& onFrame) {
    int frame = 0;
    TStuckWatch stuck;
    // The hook holds frame, stuck and driver by reference, so it is cleared before they go out of
    // scope.
    platform::SetFlipHook([&] {
        // One logic tick per frame, without waiting for the vertical blank.
        if (++frame == 1)
            Game->FastOn();
        stuck.Frame(frame);
        driver.Advance(5);
        onFrame(frame);
    });
    // Stays -1 when RunProgram returns without throwing ProcessEnded.
    int status = -1;
    try {
        RunProgram();
    } catch (const ProcessEnded& end) {
        status = end.status;
    }
    platform::SetFlipHook(nullptr);
    return status;
}

int RunProgramScript(ShellDriver& driver, ProgramScript& script) {
    return RunProgramFrames(driver, [&script](int) { script(); });
}

::testing::AssertionResult RunsToTheEnd(ShellDriver& driver, ProgramScript& script) {
    const int status = RunProgramScript(driver, script);
    if (script.Finished() && status == 0)
        return ::testing::AssertionSuccess();
    // A run stuck at "press OK" with status 1 reads "stopped at: press OK; exit status 1",
    // followed by the driver's last note if there is one.
    auto failure = ::testing::AssertionFailure();
    if (!script.Finished())
        failure << "stopped at: " << script.Pending() << "; ";
    failure << "exit status " << status;
    if (!driver.notes.empty())
        failure << "; last message: " << driver.notes.back();
    return failure;
}

ProgramScript& ProgramScript::Then(std::string what, std::function<bool()> ready,
                                   std::function<void()> act) {
    steps_.push_back({std::move(what), std::move(ready), std::move(act)});
    return *this;
}

ProgramScript& ProgramScript::Await(const std::string& what,
                                    const std::shared_ptr<TScreen>* screen) {
    // The screen is read through its pointer each time the step is checked, so it may be one made
    // after the script was built.
    return Then(what, [screen] { return Idle(*screen); });
}

ProgramScript& ProgramScript::Check(std::string what, std::function<void()> check) {
    return Then(std::move(what), [] { return true; }, std::move(check));
}

ProgramScript& ProgramScript::Key(int key, int modifier) {
    // Key up follows on the next call with no wait. A modifier other than 0 is pressed before the
    // key and released after it.
    Then(
        "key down", [] { return Idle(Game->CurrentTScreen); },
        [key, modifier] {
            if (modifier)
                platform::InjectKey(modifier, true);
            platform::InjectKey(key, true);
        });
    return Then(
        "key up", [] { return true; },
        [key, modifier] {
            platform::InjectKey(key, false);
            if (modifier)
                platform::InjectKey(modifier, false);
        });
}

ProgramScript& ProgramScript::Click(const std::string& button, std::function<TMenuPtr()> menu,
                                    std::function<bool()> taken) {
    // The button found at the latest aim: the one pressed.
    auto pressed = std::make_shared<TButtonPtr>();
    // Looks the button up again at each aim, in menu() or else the current menu, and throws when
    // it is missing. The target is the button's centre: x 100, w 60, y 200, h 20 gives (130, 210).
    auto where = [button, menu, pressed] {
        *pressed = (menu ? menu() : Game->CurrentTScreen->Menu)->FindButton(button);
        if (!*pressed)
            throw std::runtime_error("no button " + button);
        const TButton& b = **pressed;
        return Point{static_cast<int>(b.x) + b.w / 2, static_cast<int>(b.y) + b.h / 2};
    };
    if (!taken)
        taken = [pressed] { return *pressed && (*pressed)->Clicked != 0; };
    return ClickOn(button, where, std::move(taken));
}

ProgramScript& ProgramScript::ClickAt(const std::string& what, int x, int y,
                                      std::function<bool()> taken) {
    return ClickOn(what, [x, y] { return Point{x, y}; }, std::move(taken));
}

ProgramScript& ProgramScript::ClickOn(const std::string& what, std::function<Point()> where,
                                      std::function<bool()> taken) {
    // Is true only once the game's pointer shows the target. The press step uses it as its check,
    // so the move is sent again each frame until it lands.
    auto moveTo = [where] {
        const Point p = where();
        platform::InjectMouseMove(p.x, p.y);
        return Game->Mouse->x == p.x && Game->Mouse->y == p.y;
    };
    auto waited = std::make_shared<int>(0);
    auto tries = std::make_shared<int>(0);
    Then("point at " + what, [] { return Idle(Game->CurrentTScreen); }, [moveTo] { moveTo(); });
    Then("press " + what, moveTo, [moveTo] {
        moveTo();
        platform::InjectMouseButton(1, true);
    });
    Then(
        "release " + what, [] { return true; },
        [this, taken, waited] {
            platform::InjectMouseButton(1, false);
            *waited = 0;
            // The steps sit at k to k+3, and next_ has already passed the running step. Here next_
            // is k+3, so incrementing it skips the effect step.
            if (taken())
                ++next_; // no need to wait for the effect
        });
    return Then(
        "effect of the click on " + what,
        [taken, waited] { return taken() || ++*waited > CLICK_PATIENCE; },
        [this, what, taken, tries] {
            if (taken())
                return;
            // With next_ at k+4, subtracting 4 goes back to pointing, while decrementing it keeps
            // this step for Pending. The click is made at most 11 times, each waited on for about
            // 21 frames.
            if (++*tries > CLICK_RETRIES) {
                --next_; // the step the run ended at
                throw std::runtime_error("the click on " + what + " is not taken");
            }
            next_ -= 4; // from the pointing again
        });
}

void ProgramScript::operator()() {
    if (onFrame)
        onFrame();
    // A call that arrives while an action still runs returns at once, so steps never nest.
    if (busy_ || next_ >= steps_.size())
        return;
    Step& step = steps_[next_];
    if (!step.ready()) {
        if (++waited_ > stepLimit_)
            throw std::runtime_error("stuck at: " + step.what);
        return;
    }
    waited_ = 0;
    // next_ moves before the action runs, so an action may move it again, as the click steps do.
    ++next_;
    if (step.act) {
        busy_ = true;
        step.act();
        busy_ = false;
    }
}

std::string ProgramScript::Lit() {
    std::string lit;
    for (const TButtonPtr& b : *Game->CurrentTScreen->Menu)
        if (b->MouseOver)
            lit += " " + b->name;
    return lit;
}

bool ProgramScript::Idle(const std::shared_ptr<TScreen>& screen) {
    return screen && Game->CurrentTScreen == screen && !Game->GameFade->Active;
}

void PressKey(int key) {
    platform::InjectKey(key, true);
    platform::InjectKey(key, false);
}

void SaveScreenshot(const std::string& name) {
    auto frame = platform::GrabPixmap(0, 0, 800, 600);
    // A failed grab of the fixed 800 by 600 area returns here, before anything is saved.
    ASSERT_TRUE(frame);
    EXPECT_TRUE(platform::SavePixmapPNG(frame, TestOutputDir() + name));
}

} // namespace testing_support
