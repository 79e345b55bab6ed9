#include "platform/display_internal.h"
#include "platform/events_internal.h"
#include "platform/input.h"
#include "platform/system.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace {

using namespace platform;

// Every test starts with an empty queue, no polled input and the real clock, and leaves the same.
class Events : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override {
        for (int h : hooks_)
            RemoveHook(h);
        Reset();
    }
    static void Reset() {
        detail::FollowSdlAlone();
        DisablePolledInput();
        PollSystem();
        ClearEvents();
        SetMilliSecsSource({});
    }
    int Hook(EventHook fn, int priority = 0) {
        hooks_.push_back(AddHook(std::move(fn), priority));
        return hooks_.back();
    }
    static std::vector<TEvent> Drain() {
        std::vector<TEvent> events;
        while (PollEvent())
            events.push_back(CurrentEvent());
        return events;
    }
    static TEvent Make(int id, int data = 0) {
        TEvent e;
        e.id = id;
        e.data = data;
        return e;
    }

private:
    std::vector<int> hooks_;
};

TEST_F(Events, HooksRunByPriorityAndMayChangeTheListWhileRunning) {
    std::vector<std::string> ran;
    int late = 0;
    int removed = 0;
    removed = Hook([&](const TEvent&) { ran.push_back("removed"); }, -5);
    Hook([&](const TEvent&) { ran.push_back("low"); }, -1);
    Hook(
        [&](const TEvent& e) {
            ran.push_back("high");
            if (e.data == 1) {
                RemoveHook(removed); // not run for this event any more
                late = Hook([&](const TEvent&) { ran.push_back("late"); }, 100);
            }
        },
        10);
    int self = 0;
    self = Hook(
        [&](const TEvent&) {
            ran.push_back("once");
            RemoveHook(self); // removing itself while running is safe
        },
        0);

    EmitEvent(Make(EVENT_KEYDOWN, 1));
    EXPECT_EQ(ran, (std::vector<std::string>{"high", "once", "low"}));
    ran.clear();
    EmitEvent(Make(EVENT_KEYDOWN, 2));
    EXPECT_EQ(ran, (std::vector<std::string>{"late", "high", "low"}));
    RemoveHook(late);

    const std::vector<TEvent> events = Drain();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].data, 1);
    EXPECT_EQ(events[1].data, 2);
    EXPECT_FALSE(PollEvent());
    EXPECT_EQ(CurrentEvent().id, 0);
}

TEST_F(Events, FullQueueDropsTheOldest) {
    int seen = 0;
    Hook([&](const TEvent&) { ++seen; });
    for (int i = 0; i < 5000; ++i)
        EmitEvent(Make(EVENT_MOUSEMOVE, i));
    EXPECT_EQ(seen, 5000); // hooks see everything
    const std::vector<TEvent> events = Drain();
    ASSERT_EQ(events.size(), 4096u);
    EXPECT_EQ(events.front().data, 5000 - 4096);
    EXPECT_EQ(events.back().data, 4999);
}

TEST_F(Events, TimersTickOncePerPollOnTheFakeClock) {
    int now = 1000;
    SetMilliSecsSource([&] { return now; });
    std::vector<TEvent> ticks;
    Hook([&](const TEvent& e) {
        if (e.id == EVENT_TIMERTICK)
            ticks.push_back(e);
    });
    TimerPtr timer = CreateTimer(10.0f); // every 100 ms
    ASSERT_TRUE(timer);
    EXPECT_EQ(CreateTimer(0.0f), nullptr);

    now += 99;
    PollSystem();
    EXPECT_TRUE(ticks.empty());
    now += 1;
    PollSystem();
    PollSystem();
    ASSERT_EQ(ticks.size(), 1u);
    EXPECT_EQ(ticks[0].source, timer.get());
    EXPECT_EQ(timer->Ticks(), 1);

    now += 350; // three and a half periods late: one coalesced tick
    PollSystem();
    EXPECT_EQ(ticks.size(), 2u);
    EXPECT_EQ(timer->Ticks(), 4);

    now -= 5000; // a clock stepped back does not undo time
    PollSystem();
    EXPECT_EQ(timer->Ticks(), 4);

    timer->Stop();
    now += 1000;
    PollSystem();
    EXPECT_EQ(ticks.size(), 2u);
    EXPECT_EQ(timer->Ticks(), 4);

    TimerPtr dropped = CreateTimer(100.0f);
    dropped.reset();
    now += 1000;
    PollSystem();
    EXPECT_EQ(ticks.size(), 2u);
}

TEST_F(Events, PolledInputFollowsEmittedAndInjectedEvents) {
    EmitEvent(Make(EVENT_KEYDOWN, KEY_A)); // before enabling: not seen
    EnablePolledInput();
    EXPECT_EQ(KeyHit(KEY_A), 0);

    InjectKey(KEY_A, true);
    EmitEvent(Make(EVENT_KEYREPEAT, KEY_A));
    InjectKey(KEY_A, false);
    InjectKey(KEY_A, true);
    EXPECT_EQ(KeyDown(KEY_A), 1);
    EXPECT_EQ(KeyHit(KEY_A), 2);
    EXPECT_EQ(KeyHit(KEY_A), 0); // reset by asking
    InjectKey(KEY_A, false);
    EXPECT_EQ(KeyDown(KEY_A), 0);

    InjectText("a\xE9!");
    InjectKey(KEY_BACKSPACE, true); // the key types its character
    InjectText("\r");
    EXPECT_EQ(GetChar(), 'a');
    EXPECT_EQ(GetChar(), 0xE9);
    EXPECT_EQ(GetChar(), '!');
    EXPECT_EQ(GetChar(), 8);
    EXPECT_EQ(GetChar(), 13);
    EXPECT_EQ(GetChar(), 0);

    InjectMouseMove(120, 80);
    InjectMouseButton(2, true);
    InjectMouseWheel(-3);
    EXPECT_EQ(MouseX(), 120);
    EXPECT_EQ(MouseY(), 80);
    EXPECT_EQ(MouseDown(2), 1);
    EXPECT_EQ(MouseHit(2), 1);
    EXPECT_EQ(MouseHit(1), 0);
    EXPECT_EQ(MouseZ(), -3);

    InjectKey(KEY_SPACE, true);
    FlushKeys();
    FlushMouse();
    EXPECT_EQ(KeyHit(KEY_SPACE), 0);
    EXPECT_EQ(KeyDown(KEY_SPACE), 0);
    EXPECT_EQ(MouseDown(2), 0);
    EXPECT_EQ(MouseZ(), 0);

    DisablePolledInput();
    InjectKey(KEY_A + 1, true);
    EXPECT_EQ(KeyHit(KEY_A + 1), 0);
    EXPECT_EQ(KeyHit(-1) + KeyHit(256) + MouseHit(0) + MouseHit(99), 0);
}

// Input left queued by a loop that pumped nothing, in the layer's queue and still in SDL's: the
// key, character, button and wheel events go, everything else stays in order.
TEST_F(Events, DroppingInputKeepsTheOtherEventsInOrder) {
    int now = 1000;
    SetMilliSecsSource([&] { return now; });
    TimerPtr timer = CreateTimer(10.0f);
    int seen = 0;
    Hook([&](const TEvent&) { ++seen; });
    EmitEvent(Make(EVENT_KEYDOWN, KEY_A));
    EmitEvent(Make(EVENT_APPSUSPEND));
    EmitEvent(Make(EVENT_KEYREPEAT, KEY_A));
    EmitEvent(Make(EVENT_KEYUP, KEY_A));
    EmitEvent(Make(EVENT_MOUSEMOVE, 7));
    auto push = [](SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); };
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_n;
    push(e);
    // Text and a wheel step as SDL hands them over, after the key: pushed in SDL 2's layout, they
    // would not reach SDL 3's SDL 2 layer whole.
    PollSystem();
    std::memset(&e, 0, sizeof e);
    e.type = SDL_TEXTINPUT;
    std::strcpy(e.text.text, "n");
    detail::TranslateSdlEvent(e);
    std::memset(&e, 0, sizeof e);
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = 1;
    detail::TranslateSdlEvent(e);
    std::memset(&e, 0, sizeof e);
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    push(e);
    e.type = SDL_MOUSEBUTTONUP;
    push(e);
    std::memset(&e, 0, sizeof e);
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_CLOSE;
    push(e);
    now += 100; // the music's refill tick is due too

    DropInputEvents();
    EXPECT_EQ(seen, 12); // the hooks saw all of them
    const int expected[] = {EVENT_APPSUSPEND, EVENT_MOUSEMOVE, EVENT_APPTERMINATE, EVENT_TIMERTICK};
    const std::vector<TEvent> events = Drain();
    ASSERT_EQ(events.size(), std::size(expected));
    for (size_t i = 0; i < events.size(); ++i)
        EXPECT_EQ(events[i].id, expected[i]) << i;
    EXPECT_EQ(events[1].data, 7);
    EXPECT_EQ(events[3].source, timer.get());
}

// SDL's own events, as the window system sends them, through PollSystem.
TEST_F(Events, SdlEventsBecomeLayerEvents) {
    auto push = [](SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); };
    SDL_Event e;
    std::memset(&e, 0, sizeof e);

    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_BACKSPACE;
    push(e);
    e.key.repeat = 1; // auto-repeat: no key-down, but the character again
    push(e);
    e.key.keysym.sym = SDLK_KP_ENTER;
    e.key.repeat = 0;
    push(e);
    e.key.keysym.sym = SDLK_PLUS; // no code of its own: the physical key's
    e.key.keysym.scancode = SDL_SCANCODE_EQUALS;
    push(e);
    e.type = SDL_KEYUP;
    e.key.keysym.sym = SDLK_a;
    push(e);

    // Text input and wheel steps as SDL hands them over, in order: pushed in SDL 2's layout, they
    // would not reach SDL 3's SDL 2 layer whole (it holds text by a pointer, and takes a wheel's
    // whole steps from a field of its own).
    PollSystem();
    std::memset(&e, 0, sizeof e);
    e.type = SDL_TEXTINPUT;
    std::strcpy(e.text.text, "x\xC3\xA9\xE2\x82\xAC"); // x, e acute, euro sign (beyond 255)
    detail::TranslateSdlEvent(e);

    std::memset(&e, 0, sizeof e);
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_MIDDLE;
    e.button.x = 7;
    e.button.y = 9;
    push(e);
    e.type = SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_RIGHT;
    push(e);

    PollSystem();
    std::memset(&e, 0, sizeof e);
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = 2;
    e.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    detail::TranslateSdlEvent(e);

    std::memset(&e, 0, sizeof e);
    e.type = SDL_WINDOWEVENT;
    for (Uint8 w : {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED, SDL_WINDOWEVENT_ENTER,
                    SDL_WINDOWEVENT_LEAVE, SDL_WINDOWEVENT_CLOSE}) {
        e.window.event = w;
        push(e);
    }
    std::memset(&e, 0, sizeof e);
    e.type = SDL_QUIT;
    push(e);

    struct Expected {
        int id, data;
    };
    const Expected expected[] = {
        {EVENT_KEYDOWN, 8},          {EVENT_KEYCHAR, 8},      {EVENT_KEYREPEAT, 8},
        {EVENT_KEYCHAR, 8},          {EVENT_KEYDOWN, 13},     {EVENT_KEYCHAR, 13},
        {EVENT_KEYDOWN, KEY_EQUALS}, {EVENT_KEYUP, KEY_A},    {EVENT_KEYCHAR, 'x'},
        {EVENT_KEYCHAR, 0xE9},       {EVENT_MOUSEDOWN, 3},    {EVENT_MOUSEUP, 2},
        {EVENT_MOUSEWHEEL, -2},      {EVENT_APPSUSPEND, 0},   {EVENT_APPRESUME, 0},
        {EVENT_MOUSEENTER, 0},       {EVENT_MOUSEMOVE, 0},    {EVENT_MOUSEMOVE, 0},
        {EVENT_MOUSELEAVE, 0},       {EVENT_APPTERMINATE, 0}, {EVENT_APPTERMINATE, 0},
    };
    const std::vector<TEvent> events = Drain();
    ASSERT_EQ(events.size(), std::size(expected));
    for (size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(events[i].id, expected[i].id) << i;
        EXPECT_EQ(events[i].data, expected[i].data) << i;
    }
    EXPECT_EQ(events[10].x, 7); // without a display, window and logical positions agree
    EXPECT_EQ(events[10].y, 9);
}

// SDL's move of the pointer to (x, y) of the window.
void SdlMotion(int x, int y) {
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    detail::TranslateSdlEvent(e);
}

// The window system tells when the pointer leaves the window and comes back, and not always where
// it goes meanwhile (Wayland never does): while it is away, and before it first comes in, its
// place is off the picture beyond the edge it was nearest, so that nothing lies under it; back in,
// it is where the window system says, or where it left when nothing says otherwise, and the enter
// is a move there: no move need follow it, and what follows the pointer follows its moves.
TEST_F(Events, ThePointerIsOffThePictureWhileItIsNotOverTheWindow) {
    SDL_Event e;
    const auto window = [&e](Uint8 event) {
        std::memset(&e, 0, sizeof e);
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        detail::TranslateSdlEvent(e);
    };
    const auto expectAt = [](int x, int y) {
        EXPECT_EQ(MouseX(), x);
        EXPECT_EQ(MouseY(), y);
    };
    const auto enterAt = [&window, &expectAt](int x, int y) {
        ClearEvents();
        window(SDL_WINDOWEVENT_ENTER);
        expectAt(x, y);
        const std::vector<TEvent> events = Drain();
        ASSERT_EQ(events.size(), 2u);
        EXPECT_EQ(events[0].id, EVENT_MOUSEENTER);
        EXPECT_EQ(events[1].id, EVENT_MOUSEMOVE);
        for (const TEvent& event : events) {
            EXPECT_EQ(event.x, x);
            EXPECT_EQ(event.y, y);
        }
    };

    SdlMotion(0, 0);
    detail::PointerOffNewWindow();
    expectAt(-800, 0);
    enterAt(0, 0);

    struct Case {
        int x, y, awayX, awayY;
    };
    const Case cases[] = {
        {5, 300, -795, 300}, {790, 300, 1590, 300}, {400, 3, 400, -597}, {400, 590, 400, 1190}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "left from " << c.x << "," << c.y);
        SdlMotion(c.x, c.y);
        ClearEvents();
        window(SDL_WINDOWEVENT_LEAVE);
        expectAt(c.awayX, c.awayY);
        const std::vector<TEvent> events = Drain();
        ASSERT_EQ(events.size(), 2u);
        EXPECT_EQ(events[0].id, EVENT_MOUSEMOVE);
        EXPECT_EQ(events[1].id, EVENT_MOUSELEAVE);
        for (const TEvent& event : events) {
            EXPECT_EQ(event.x, c.awayX);
            EXPECT_EQ(event.y, c.awayY);
        }
        enterAt(c.x, c.y);
    }

    // A move or a button of the window's is the pointer over it.
    window(SDL_WINDOWEVENT_LEAVE);
    SdlMotion(20, 30);
    expectAt(20, 30);
    window(SDL_WINDOWEVENT_LEAVE);
    std::memset(&e, 0, sizeof e);
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 40;
    e.button.y = 50;
    detail::TranslateSdlEvent(e);
    expectAt(40, 50);
    ClearEvents();
}

// What a compositor says of the pointer, as a test gives it to the watch, and the marks asked of
// it.
struct Compositor {
    std::vector<detail::TPointerWord> words;
    int marksAsked = 0;
};

class WatchOf : public detail::TPointerWatch {
public:
    explicit WatchOf(std::shared_ptr<Compositor> compositor) : compositor_(std::move(compositor)) {}
    void Mark() override { ++compositor_->marksAsked; }
    void Take(std::vector<detail::TPointerWord>& words) override {
        words.insert(words.end(), compositor_->words.begin(), compositor_->words.end());
        compositor_->words.clear();
    }

private:
    std::shared_ptr<Compositor> compositor_;
};

// Where the display watches a compositor's own word of the pointer (Wayland): a window that
// changes under a resting pointer (shown anew, full screen) leaves SDL's place, and that of a
// press, which carries none of its own there, on the old window, and some compositors say nothing
// after it. From the change on, the pointer is where the compositor has said since it saw the
// change begin (its answer to the watch's mark), and nowhere until it says so: off the picture,
// where a press lands on nothing. SDL's next move or leave ends that. Where SDL's word alone
// counts (X11), a change leaves the pointer off the picture until SDL tells, and a press is SDL's.
TEST_F(Events, AfterAChangeOfTheWindowThePointerIsWhereTheCompositorSaidSinceAndNowhereBefore) {
    enum Op {
        SDL_MOVE, // SDL's word, at (x, y) of the window
        SDL_ENTER,
        SDL_LEAVE,
        CHANGE_BEGINS, // the display changes the window
        CHANGED,       // and shows it
        SAYS_ENTER,    // the compositor's word, over the window's surface at (x, y)
        SAYS_ENTER_ELSEWHERE,
        SAYS_MOTION,
        SAYS_LEAVE,
        SAYS_MARK,
    };
    struct Step {
        Op op;
        int x = 0, y = 0;
    };
    constexpr std::pair<int, int> NOWHERE{-1, -1};
    struct Case {
        const char* what;
        bool watched;
        std::vector<Step> steps;
        std::pair<int, int> place, press; // SDL presses at 300,200 of the window
    };
    const Step change[] = {{CHANGE_BEGINS}, {SAYS_MARK}, {CHANGED}};
    const auto story = [&change](std::vector<Step> before, std::vector<Step> after) {
        std::vector<Step> steps = std::move(before);
        steps.insert(steps.end(), std::begin(change), std::end(change));
        steps.insert(steps.end(), after.begin(), after.end());
        return steps;
    };
    const std::vector<Step> resting = {{SDL_MOVE, 300, 200}, {SAYS_ENTER, 300, 200}};
    const Case cases[] = {
        {"no word after the change (kwin, mutter)", true, story(resting, {}), NOWHERE, NOWHERE},
        {"a move after it",
         true,
         story(resting, {{SAYS_MOTION, 500, 400}}),
         {500, 400},
         {500, 400}},
        {"a move before the change was seen",
         true,
         {{SDL_MOVE, 300, 200}, {CHANGE_BEGINS}, {SAYS_MOTION, 250, 250}, {SAYS_MARK}, {CHANGED}},
         NOWHERE,
         NOWHERE},
        {"a move before the mark is answered",
         true,
         {{SDL_MOVE, 300, 200}, {CHANGE_BEGINS}, {CHANGED}, {SAYS_ENTER, 250, 250}},
         NOWHERE,
         NOWHERE},
        {"an enter between the answers of two changes",
         true,
         {{CHANGE_BEGINS},
          {CHANGED},
          {CHANGE_BEGINS},
          {SAYS_MARK},
          {SAYS_ENTER, 100, 90},
          {CHANGED},
          {SAYS_MARK}},
         NOWHERE,
         NOWHERE},
        {"a pointer the seat gets only after the window showed",
         true,
         story({{SDL_MOVE, 300, 200}}, {{SAYS_ENTER, 450, 120}}),
         {450, 120},
         {450, 120}},
        {"a pointer that the seat loses", true,
         story(resting, {{SAYS_MOTION, 500, 400}, {SAYS_LEAVE}}), NOWHERE, NOWHERE},
        {"a pointer that the seat loses and gets back",
         true,
         story(resting, {{SAYS_MOTION, 500, 400}, {SAYS_LEAVE}, {SAYS_ENTER, 60, 70}}),
         {60, 70},
         {60, 70}},
        {"over another window of the program (a message box)", true,
         story(resting, {{SAYS_ENTER_ELSEWHERE, 100, 90}}), NOWHERE, NOWHERE},
        {"SDL's enter, which may bring a place from before", true, story(resting, {{SDL_ENTER}}),
         NOWHERE, NOWHERE},
        {"SDL's move, which ends it",
         true,
         story(resting, {{SDL_MOVE, 10, 20}}),
         {10, 20},
         {300, 200}},
        {"SDL's leave, which ends it", true, story(resting, {{SDL_LEAVE}}), NOWHERE, {300, 200}},
        {"SDL's word alone (X11)", false, story({{SDL_MOVE, 300, 200}}, {}), NOWHERE, {300, 200}},
        // A new size the compositor gives on its own asks for no mark: its word from before holds.
        {"a new size with no change begun",
         true,
         {{SAYS_ENTER, 300, 200}, {SAYS_MOTION, 310, 210}, {CHANGED}},
         {310, 210},
         {310, 210}},
    };
    const int windowSurface = 0, boxSurface = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto compositor = std::make_shared<Compositor>();
        if (c.watched)
            detail::FollowCompositor(std::make_unique<WatchOf>(compositor),
                                     [&windowSurface] { return &windowSurface; });
        else
            detail::FollowSdlAlone();
        SDL_Event e;
        const auto sdl = [&e](Uint32 type, Uint8 windowEvent = 0) {
            std::memset(&e, 0, sizeof e);
            e.type = type;
            e.window.event = windowEvent;
        };
        const auto says = [&compositor](detail::TPointerWord::Kind kind, const void* surface,
                                        int x = 0, int y = 0) {
            compositor->words.push_back({kind, surface, x, y});
        };
        using Kind = detail::TPointerWord::Kind;
        int marks = 0;
        for (const Step& step : c.steps) {
            switch (step.op) {
            case SDL_MOVE:
                SdlMotion(step.x, step.y);
                break;
            case SDL_ENTER:
            case SDL_LEAVE:
                sdl(SDL_WINDOWEVENT,
                    step.op == SDL_ENTER ? SDL_WINDOWEVENT_ENTER : SDL_WINDOWEVENT_LEAVE);
                detail::TranslateSdlEvent(e);
                break;
            case CHANGE_BEGINS:
                detail::PointerOffNewWindow();
                ++marks;
                break;
            case CHANGED:
                detail::PointerOverNewWindow();
                break;
            case SAYS_ENTER:
                says(Kind::ENTER, &windowSurface, step.x, step.y);
                break;
            case SAYS_ENTER_ELSEWHERE:
                says(Kind::ENTER, &boxSurface, step.x, step.y);
                break;
            case SAYS_MOTION:
                says(Kind::MOTION, nullptr, step.x, step.y);
                break;
            case SAYS_LEAVE:
                says(Kind::LEAVE, nullptr);
                break;
            case SAYS_MARK:
                says(Kind::MARK, nullptr);
                break;
            }
            PollSystem();
        }
        EXPECT_EQ(compositor->marksAsked, c.watched ? marks : 0);

        const auto where = [NOWHERE](int x, int y) {
            return x >= 0 && x < 800 && y >= 0 && y < 600 ? std::pair{x, y} : NOWHERE;
        };
        EXPECT_EQ(where(MouseX(), MouseY()), c.place) << MouseX() << "," << MouseY();
        ClearEvents();
        for (const Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            sdl(type);
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = 300;
            e.button.y = 200;
            detail::TranslateSdlEvent(e);
        }
        std::vector<TEvent> presses = Drain();
        std::erase_if(presses, [](const TEvent& p) { return p.id == EVENT_MOUSEMOVE; });
        ASSERT_EQ(presses.size(), 2u);
        for (const TEvent& p : presses)
            EXPECT_EQ(where(p.x, p.y), c.press)
                << (p.id == EVENT_MOUSEDOWN ? "pressed" : "released") << " at " << p.x << ","
                << p.y;
        detail::FollowSdlAlone();
    }
}

// Where the compositor is watched, its word that the pointer left the window, or that the seat lost
// its pointer, counts whenever it comes, also where SDL tells of no leave (SDL 3, once the pointer
// went while a button was held): the pointer is nowhere, reported as a leave, and a press lands on
// nothing. The next word that it is over the window, the compositor's enter or SDL's move, brings
// it back, reported as an enter. Until the compositor says it left, SDL's word alone counts.
TEST_F(Events, TheCompositorsWordThatThePointerLeftCountsWhateverSdlSays) {
    using Kind = detail::TPointerWord::Kind;
    constexpr std::pair<int, int> NOWHERE{-1, -1};
    const int windowSurface = 0, boxSurface = 0;
    // One look at the pointer: the compositor's words (a null surface: no enter), then SDL's move
    // where sdlMove holds, or SDL's enter.
    struct Look {
        std::vector<detail::TPointerWord> words;
        std::optional<std::pair<int, int>> sdlMove;
        bool sdlEnter = false;
    };
    const auto says = [](std::vector<detail::TPointerWord> words) {
        return Look{std::move(words), std::nullopt, false};
    };
    const detail::TPointerWord leave{Kind::LEAVE, nullptr, 0, 0};
    const auto enter = [&windowSurface](int x, int y) {
        return detail::TPointerWord{Kind::ENTER, &windowSurface, x, y};
    };
    const auto motion = [](int x, int y) {
        return detail::TPointerWord{Kind::MOTION, nullptr, x, y};
    };
    struct Case {
        const char* what;
        std::vector<Look> looks;
        std::pair<int, int> place, press; // SDL presses at 300,200 of the window
        std::vector<int> reported;        // by the last look
    };
    const Case cases[] = {
        {"a move of the compositor's while SDL's word counts",
         {says({motion(500, 400)})},
         {300, 200},
         {300, 200},
         {}},
        {"its leave, or the seat losing its pointer",
         {says({leave})},
         NOWHERE,
         NOWHERE,
         {EVENT_MOUSEMOVE, EVENT_MOUSELEAVE}},
        {"its leave and its enter",
         {says({leave}), says({enter(60, 70)})},
         {60, 70},
         {60, 70},
         {EVENT_MOUSEENTER, EVENT_MOUSEMOVE}},
        {"its leave, its enter and a move, in one look",
         {says({leave, enter(60, 70), motion(65, 75)})},
         {65, 75},
         {65, 75},
         {EVENT_MOUSEMOVE}},
        {"its leave, and an enter over another window of the program (a message box)",
         {says({leave}), says({{Kind::ENTER, &boxSurface, 60, 70}})},
         NOWHERE,
         NOWHERE,
         {}},
        {"its leave, and SDL's move",
         {says({leave}), Look{{}, std::pair{10, 20}, false}},
         {10, 20},
         {300, 200},
         {EVENT_MOUSEMOVE}},
        {"its leave and its enter, and SDL's enter",
         {says({leave}), Look{{enter(60, 70)}, std::nullopt, true}},
         {60, 70},
         {60, 70},
         {EVENT_MOUSEENTER, EVENT_MOUSEMOVE}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto compositor = std::make_shared<Compositor>();
        detail::FollowCompositor(std::make_unique<WatchOf>(compositor),
                                 [&windowSurface] { return &windowSurface; });
        SdlMotion(300, 200);
        compositor->words.push_back(enter(300, 200));
        PollSystem();
        std::vector<TEvent> reported;
        for (const Look& look : c.looks) {
            ClearEvents();
            compositor->words = look.words;
            if (look.sdlMove)
                SdlMotion(look.sdlMove->first, look.sdlMove->second);
            if (look.sdlEnter) {
                SDL_Event e;
                std::memset(&e, 0, sizeof e);
                e.type = SDL_WINDOWEVENT;
                e.window.event = SDL_WINDOWEVENT_ENTER;
                detail::TranslateSdlEvent(e);
            }
            PollSystem();
            reported = Drain();
        }
        std::vector<int> ids;
        for (const TEvent& event : reported) {
            ids.push_back(event.id);
            EXPECT_EQ(event.x, MouseX());
            EXPECT_EQ(event.y, MouseY());
        }
        EXPECT_EQ(ids, c.reported);

        const auto where = [NOWHERE](int x, int y) {
            return x >= 0 && x < 800 && y >= 0 && y < 600 ? std::pair{x, y} : NOWHERE;
        };
        EXPECT_EQ(where(MouseX(), MouseY()), c.place) << MouseX() << "," << MouseY();
        ClearEvents();
        SDL_Event e;
        for (const Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            std::memset(&e, 0, sizeof e);
            e.type = type;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = 300;
            e.button.y = 200;
            detail::TranslateSdlEvent(e);
        }
        std::vector<TEvent> presses = Drain();
        std::erase_if(presses, [](const TEvent& p) { return p.id == EVENT_MOUSEMOVE; });
        ASSERT_EQ(presses.size(), 2u);
        for (const TEvent& p : presses)
            EXPECT_EQ(where(p.x, p.y), c.press)
                << (p.id == EVENT_MOUSEDOWN ? "pressed" : "released") << " at " << p.x << ","
                << p.y;
        detail::FollowSdlAlone();
    }
}

// SIGINT, SIGTERM and SIGHUP each ask the program to end: one EVENT_APPTERMINATE at the next poll,
// however often the signal came meanwhile. A signal ignored from the start (a hang-up under nohup)
// stays ignored.
TEST_F(Events, ASignalToEndIsOneRequestToEndAtTheNextPoll) {
    struct Case {
        int signal;
        bool ignoredFromTheStart;
    };
    const Case cases[] = {{SIGINT, false}, {SIGTERM, false}, {SIGHUP, false}, {SIGHUP, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << strsignal(c.signal) << (c.ignoredFromTheStart ? ", ignored" : ""));
        struct sigaction before, ignored = {}, during;
        ignored.sa_handler = SIG_IGN;
        sigemptyset(&ignored.sa_mask);
        ASSERT_EQ(sigaction(c.signal, c.ignoredFromTheStart ? &ignored : nullptr, &before), 0);
        // The test process may itself have been started with the signal ignored: nothing to see.
        if (before.sa_handler == SIG_IGN && !c.ignoredFromTheStart)
            continue;
        CatchRequestsToEnd();
        ASSERT_EQ(sigaction(c.signal, nullptr, &during), 0);
        const bool caught = during.sa_handler != SIG_DFL && during.sa_handler != SIG_IGN;
        // Raised where nothing catches it, it would end the tests.
        if (caught || during.sa_handler == SIG_IGN) {
            raise(c.signal);
            raise(c.signal);
        }
        const std::vector<TEvent> events = Drain();
        const std::vector<TEvent> later = Drain();
        if (c.ignoredFromTheStart) {
            sigaction(c.signal, &before, nullptr);
            EXPECT_EQ(during.sa_handler, SIG_IGN);
            EXPECT_TRUE(events.empty());
            continue;
        }
        ASSERT_TRUE(caught);
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].id, EVENT_APPTERMINATE);
        EXPECT_TRUE(later.empty());
    }
}

} // namespace
