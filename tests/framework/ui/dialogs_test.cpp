/*
 * Drives OK and Yes/No dialogs through the UiTest fixture by pressing keys, typing characters and
 * clicking. It then checks what Manage returns on each tick, the Active, CloseResult and
 * Transitioning state, the Game's Escape claim, the layout and the draw log. A dialog is made with
 * Create, started with Start, polled with Manage once per tick and ended with Kill. Manage returns
 * 0 while the dialog waits or slides, 1 for OK or Yes, -1 for No, and 0 again once it is closed.
 * Table-driven tests rerun one flow per case under SCOPED_TRACE. A small screen class at the end
 * chains an OK message into a Yes/No question, polling each from its own Logic.
 */
#include "framework/shell/screen.h"
#include "framework/ui/dialogs.h"
#include "framework/util/drawing.h"
#include "platform/system.h"
#include "tests/framework/ui/ui_fixture.h"

#include <set>

namespace {

using ui_test::UiTest;

// Key codes given to PressKey. Y and N are the upper-case character codes; the tests add 32 to
// them to get the lower-case characters typed with those keys.
constexpr int KEY_ENTER = 13;
constexpr int KEY_ESCAPE = 27;
constexpr int KEY_SPACE = 32;
constexpr int KEY_N = 78;
constexpr int KEY_Y = 89;

class DialogTest : public UiTest {
protected:
    // Passes no background and a width of 0, so the caption decides the size. Start must follow
    // Create before the dialog takes input or draws anything, as the draw test shows with a dialog
    // that was never started.
    static TDialogOKPtr OpenOK(const std::string& caption = "Player 1 has no possible moves.") {
        TDialogOKPtr d = TDialogOK::Create(caption, nullptr, 0, 0, 0);
        d->Start();
        return d;
    }
    static TDialogYesNoPtr OpenYesNo(const std::string& caption = "Play again?") {
        TDialogYesNoPtr d = TDialogYesNo::Create(caption, nullptr, 0, 0, 0, 1);
        d->Start();
        return d;
    }
    // A left click in the middle of the named button.
    static void ClickButton(const TDialog& d, const std::string& name) {
        TButtonPtr b = d.Menu->FindButton(name);
        ASSERT_TRUE(b);
        // ASSERT_TRUE here only leaves this helper, not the calling test. The click lands at the
        // button's centre, with the float position truncated to whole pixels.
        ClickAt(static_cast<int>(b->x) + b->w / 2, static_cast<int>(b->y) + b->h / 2);
    }
};

TEST_F(DialogTest, AnswersByKeyAndByClick) {
    struct Case {
        const char* what;
        bool yesNo;
        int key;            // 0: click the button instead
        const char* button; // the button clicked, or the one the key shows clicked
        int result;
    };
    // The Y row for OK names no button and expects 0: the OK dialog must ignore Y and stay open.
    const Case cases[] = {
        {"OK by Enter", false, KEY_ENTER, "OK", 1},   {"OK by Space", false, KEY_SPACE, "OK", 1},
        {"OK by Escape", false, KEY_ESCAPE, "OK", 1}, {"OK by click", false, 0, "OK", 1},
        {"OK ignores Y", false, KEY_Y, nullptr, 0},   {"Yes by Y", true, KEY_Y, "Yes", 1},
        {"Yes by Enter", true, KEY_ENTER, "Yes", 1},  {"Yes by Space", true, KEY_SPACE, "Yes", 1},
        {"Yes by click", true, 0, "Yes", 1},          {"No by N", true, KEY_N, "No", -1},
        {"No by Escape", true, KEY_ESCAPE, "No", -1}, {"No by click", true, 0, "No", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from fresh input arrays, so no key or click from the previous case is
        // still pending.
        ccCreateInputArrays();
        // Parks the pointer at the corner, away from the buttons of the centred dialog, so only
        // the key or the click under test acts on them.
        MovePointer(0, 0);
        Game->IgnoreEscapeKey = 0;
        TDialogPtr d = c.yesNo ? TDialogPtr(OpenYesNo()) : TDialogPtr(OpenOK());
        EXPECT_EQ(Game->IgnoreEscapeKey, 1) << "an open dialog claims Escape";
        // With no input yet, the first tick must not answer.
        EXPECT_EQ(d->Manage(), 0);
        // Empties the sound queue so that, after the answer, the last cued sound is the one the
        // answer played.
        TakeCued();
        if (c.key)
            PressKey(c.key);
        else
            ClickButton(*d, c.button);
        EXPECT_EQ(d->Manage(), c.result);
        // A key the dialog ignores leaves it open. The case stops here, before FindButton would be
        // handed the null button name.
        if (c.result == 0) {
            EXPECT_EQ(d->Active, 1);
            continue;
        }
        EXPECT_EQ(d->Active, 0);
        EXPECT_EQ(d->CloseResult, c.result);
        EXPECT_EQ(Game->IgnoreEscapeKey, 0) << "Escape is handed back";
        EXPECT_EQ(d->Menu->FindButton(c.button)->Clicked, 1) << "the answer shows on its button";
        EXPECT_EQ(TakeCued().back(), d->Menu->SoundClick->sound.get());
        // Once closed, Manage reports nothing again and Draw draws nothing.
        EXPECT_EQ(d->Manage(), 0) << "closed";
        EXPECT_EQ(d->Draw(), 0);
        d->Kill();
    }
}

// Escape answers No within the same Manage call. The N hit in that tick is not consumed and is
// still there for the next reader of key hits.
TEST_F(DialogTest, EscapeAndNInOneTickLeaveTheNPending) {
    TDialogYesNoPtr d = OpenYesNo();
    PressKey(KEY_ESCAPE);
    PressKey(KEY_N);
    EXPECT_EQ(d->Manage(), -1);
    EXPECT_EQ(KeyHit(KEY_N), 1);
}

// Keys pressed before a dialog opens do not answer it, whichever key and dialog; the character of
// the key that answers it, and anything else typed at it, is gone when it closes.
TEST_F(DialogTest, OnlyKeysPressedWhileOpenAnswerAndNoneTypedAtItRemains) {
    struct Case {
        const char* what;
        bool yesNo;
        int key;
        int result;
    };
    const Case cases[] = {
        {"OK, Enter", false, KEY_ENTER, 1},    {"OK, Space", false, KEY_SPACE, 1},
        {"OK, Escape", false, KEY_ESCAPE, 1},  {"Yes/No, Y", true, KEY_Y, 1},
        {"Yes/No, N", true, KEY_N, -1},        {"Yes/No, Escape", true, KEY_ESCAPE, -1},
        {"Yes/No, Enter", true, KEY_ENTER, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ccCreateInputArrays();
        // Pressed (and typed) before the dialog opens, and not read by anyone yet.
        Type("nice");
        // The very key the dialog will answer with is already hit, and its character queued (89 +
        // 32 gives 'y'), when the dialog opens. Two ticks later none of it may have answered.
        PressKey(c.key);
        ccInputChar(c.key == KEY_Y || c.key == KEY_N ? c.key + 32 : c.key);
        TDialogPtr d = c.yesNo ? TDialogPtr(OpenYesNo()) : TDialogPtr(OpenOK());
        EXPECT_EQ(d->Manage(), 0);
        EXPECT_EQ(d->Manage(), 0);
        EXPECT_EQ(d->Active, 1) << "still waiting for an answer";
        EXPECT_EQ(GetChar(), 0) << "nothing typed before remains to be read";
        // Typed while it is open: the answer, with its character.
        Type("ok");
        PressKey(c.key);
        ccInputChar(c.key == KEY_Y || c.key == KEY_N ? c.key + 32 : c.key);
        // The same key pressed again while the dialog is open does answer it. After that answer,
        // the characters typed during the dialog are gone as well.
        EXPECT_EQ(d->Manage(), c.result);
        EXPECT_EQ(d->Active, 0);
        EXPECT_EQ(GetChar(), 0) << "what was typed at the dialog reaches nobody else";
        d->Kill();
    }
}

TEST_F(DialogTest, SizeFollowsTheCaptionOrTheBackground) {
    TDialogYesNoPtr d = OpenYesNo("A question of some length");
    const int buttonH = 30;
    // Border 20 on each side and a 30-high button row. A caption 200 by 20 gives w = 240 and h =
    // 20 + 50 + 40 + 30 = 140, so the dialog stands at x = 280 and y = 230 on the 800 by 600
    // screen.
    EXPECT_EQ(d->w, platform::TruncToInt(d->Caption->W + 40.0f));
    EXPECT_EQ(d->h, platform::TruncToInt(d->Caption->H + 50.0f + 40.0f + buttonH));
    EXPECT_EQ(d->x, (800 - d->w) / 2);
    EXPECT_EQ(d->y, (600 - d->h) / 2);
    EXPECT_EQ(d->Caption->Y, static_cast<float>(d->y + 20)) << "one line stands Border below";
    EXPECT_EQ(d->Caption->X, static_cast<float>(d->x + d->w / 2));
    TButtonPtr yes = d->Menu->FindButton("Yes"), no = d->Menu->FindButton("No");
    // Each button is 60 wide with a gap of 50, so the pair spans 60 + 50 + 60 = 170, and the last
    // check centres that span in the dialog.
    EXPECT_EQ(no->x - yes->x, 60.0f + 50.0f) << "ButtonGap between them";
    // The bottom edge of the button row stands the 20 border above the dialog's bottom.
    EXPECT_EQ(static_cast<int>(yes->y) + buttonH, d->y + d->h - 20);
    EXPECT_EQ(static_cast<int>(yes->x), d->x + (d->w - 170) / 2);

    // A background picture gives the size; its handle goes to its corner.
    platform::ImagePtr bg = platform::CreateImage(400, 200);
    // The handle is put at the image's centre here; Start moves it back to the top-left corner, as
    // the handleX check shows.
    platform::SetImageHandle(bg, 200.0f, 100.0f);
    TDialogOKPtr withBg = TDialogOK::Create("Short", bg, 400, 0, 0);
    withBg->Start();
    EXPECT_EQ(withBg->w, 400);
    EXPECT_EQ(withBg->h, 200);
    EXPECT_EQ(bg->handleX, 0.0f);
    EXPECT_EQ(withBg->Caption->WordWrap, 0) << "a caption that fits is not wrapped";

    // A fixed width wraps a long caption and centres it vertically.
    TDialogOKPtr wrapped =
        TDialogOK::Create("This caption is much too long to stand on one line of a narrow dialog",
                          nullptr, 200, 0, 0);
    wrapped->Start();
    EXPECT_EQ(wrapped->w, 200);
    // The wrap width is the fixed width less two borders: 200 - 2 * 20 = 160.
    EXPECT_EQ(wrapped->Caption->WordWrap, 160);
    EXPECT_GT(wrapped->Caption->TotalLines, 1);
    EXPECT_FLOAT_EQ(wrapped->Caption->Y,
                    static_cast<float>(wrapped->y + wrapped->h / 2) - wrapped->Caption->H / 2.0f);

    // CaptionOX 0 with CaptionOY 5 is a fixed place.
    TDialogOKPtr fixed = TDialogOK::Create("Here", nullptr, 0, 0, 0);
    // Set between Create and Start, because Start places the caption. With CaptionOX 0, the
    // caption stands at the absolute point (0, 5).
    fixed->CaptionOY = 5;
    fixed->Start();
    EXPECT_EQ(fixed->Caption->X, 0.0f);
    EXPECT_EQ(fixed->Caption->Y, 5.0f);
}

TEST_F(DialogTest, TransitionsDiscardEarlyKeysAndAnswerWhenTheyEnd) {
    TDialogOKPtr d = TDialogOK::Create("Sliding", nullptr, 0, 0, 0);
    d->Slide = 2;
    d->SetTransitions(100, 50, 0.5f, 1); // 20 ticks in, 10 out
    d->Start();
    // Slide 2 brings the dialog in from the right: the offset puts its left edge on the screen's
    // right edge.
    EXPECT_FLOAT_EQ(d->OffsetX, static_cast<float>(800 - d->x)) << "starts beyond the right edge";
    d->Draw();
    EXPECT_EQ(d->Alpha, 0.0f) << "fades in from nothing";

    PressKey(KEY_ENTER);
    // These are 19 of the 20 slide-in ticks. Each one swallows the Enter pressed before the slide
    // ended.
    for (int tick = 1; tick < 20; ++tick)
        EXPECT_EQ(d->Manage(), 0) << tick;
    EXPECT_EQ(d->Transitioning, 1);
    EXPECT_EQ(d->Manage(), 0);
    EXPECT_EQ(d->Transitioning, 0);
    EXPECT_EQ(d->OffsetX, 0.0f);
    // Input that arrives while Transitioning is 1 is dropped, not kept for after the slide.
    EXPECT_EQ(d->Manage(), 0) << "the Enter hit during the slide was discarded";

    PressKey(KEY_ENTER);
    // An answer given while the dialog stands still starts the out-transition instead of closing
    // at once. The result comes on the 11th Manage call, counting this one.
    EXPECT_EQ(d->Manage(), 0) << "the out-transition starts";
    EXPECT_EQ(d->Transitioning, 2);
    EXPECT_EQ(d->Active, 1);
    for (int tick = 1; tick < 10; ++tick)
        EXPECT_EQ(d->Manage(), 0) << tick;
    EXPECT_EQ(d->Manage(), 1) << "answered when the transition ends";
    EXPECT_EQ(d->Active, 0);
    EXPECT_EQ(Game->IgnoreEscapeKey, 0);
    EXPECT_EQ(d->Manage(), 0);
}

// The screen edge beyond which the dialog stands at this point of its slide: 1 top, 2 right,
// 3 bottom, 4 left; 0 in its place.
int EdgeOf(const TDialog& d) {
    // Vertical offsets are tested before horizontal ones, so a dialog offset both ways counts as
    // beyond the top or bottom edge.
    if (d.OffsetY < 0.0f)
        return 1;
    if (d.OffsetX > 0.0f)
        return 2;
    if (d.OffsetY > 0.0f)
        return 3;
    return d.OffsetX < 0.0f ? 4 : 0;
}

// A random slide is drawn once, at the start: the dialog leaves by the edge it came in from.
TEST_F(DialogTest, RandomSlideIsChosenOnceAtStart) {
    // A fixed seed makes the eight random draws the same on every run.
    platform::SeedRnd(7);
    std::set<int> edges;
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        TDialogOKPtr d = TDialogOK::Create("Where from?", nullptr, 0, 0, 0);
        // Slide 5 asks for a random edge; Start replaces it with an edge from 1 to 4, as the next
        // two checks demand.
        d->Slide = 5;
        d->SetTransitions(100, 50, 0.0f, 0); // 20 ticks in, 10 out
        d->Start();
        EXPECT_GE(d->Slide, 1);
        EXPECT_LE(d->Slide, 4);
        const int in = EdgeOf(*d);
        ASSERT_NE(in, 0) << "starts beyond an edge";
        edges.insert(in);
        for (int tick = 0; tick < 20; ++tick)
            d->Manage();
        ASSERT_EQ(EdgeOf(*d), 0) << "in its place";
        PressKey(KEY_ENTER);
        d->Manage();
        ASSERT_EQ(d->Transitioning, 2);
        // One tick into the out-transition the offset is already nonzero, so EdgeOf shows which
        // edge the dialog leaves by.
        d->Manage();
        EXPECT_EQ(EdgeOf(*d), in) << "leaves by the edge it came in from";
        for (int tick = 0; tick < 10 && d->Active; ++tick)
            d->Manage();
        EXPECT_EQ(d->Active, 0);
        d->Kill();
    }
    EXPECT_GT(edges.size(), 1u) << "the edge is drawn, not fixed";
}

TEST_F(DialogTest, KillingAnOpenDialogHandsEscapeBack) {
    Game->IgnoreEscapeKey = 0;
    TDialogOKPtr outer = OpenOK();
    TDialogOKPtr inner = OpenOK("nested");
    // With ReenableEscapeKey cleared, Kill leaves the Escape claim in place, so the outer dialog
    // still holds it.
    inner->ReenableEscapeKey = 0;
    inner->Kill();
    EXPECT_EQ(Game->IgnoreEscapeKey, 1) << "a nested dialog leaves the claim to the outer one";
    outer->Kill();
    EXPECT_EQ(Game->IgnoreEscapeKey, 0);
    EXPECT_EQ(outer->Active, 0);

    // Killing a closed dialog changes nothing.
    TDialogOKPtr done = OpenOK();
    PressKey(KEY_ENTER);
    ASSERT_EQ(done->Manage(), 1);
    // Set by hand to show that Kill on an already closed dialog does not clear the claim a second
    // time.
    Game->IgnoreEscapeKey = 1;
    done->Kill();
    EXPECT_EQ(Game->IgnoreEscapeKey, 1);
}

TEST_F(DialogTest, DrawsVeilBodyHighlightCaptionAndButtons) {
    TDialogOKPtr d = TDialogOK::Create("Look", nullptr, 0, 0, 0);
    EXPECT_EQ(d->Draw(), 0) << "not started";
    EXPECT_TRUE(platform::DrawLog().empty());
    // Zero-length transitions draw the dialog fully in place at once. The 0.5 is the veil's alpha,
    // as the first rectangle's alpha confirms.
    d->SetTransitions(0, 0, 0.5f, 0);
    d->Start();
    EXPECT_EQ(d->Draw(), 1);
    std::vector<platform::TDrawRecord::Kind> kinds;
    // Collapses each run of records of one kind into a single entry, so the order of kinds can be
    // compared whatever the count in each run.
    for (const auto& r : platform::DrawLog())
        if (kinds.empty() || kinds.back() != r.kind)
            kinds.push_back(r.kind);
    using K = platform::TDrawRecord;
    // Veil and body (two rectangles), the highlight, the caption, the button.
    const std::vector<platform::TDrawRecord::Kind> expected = {K::RECT, K::LINE, K::TEXT, K::IMAGE};
    EXPECT_EQ(kinds, expected);
    const auto rects = Drawn(K::RECT);
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_EQ(rects[0].w, 800.0f) << "the veil over the whole screen";
    EXPECT_FLOAT_EQ(rects[0].alpha, 0.5f);
    EXPECT_EQ(rects[1].r, 150);
    EXPECT_EQ(rects[1].x, static_cast<float>(d->x));
    EXPECT_EQ(rects[1].w, static_cast<float>(d->w));
    EXPECT_EQ(Drawn(K::LINE).size(), 2u);
    // The global alpha is set back to 1 after drawing, so drawing that follows is not faded.
    EXPECT_EQ(platform::GetAlpha(), 1.0f);
}

// A screen that asks its questions in dialogs over itself: first an OK message, then Yes/No.
class TAskScreen : public TScreen {
public:
    int Open() {
        Message = TDialogOK::Create("Welcome", nullptr, 400, 0, 0);
        Message->Start();
        return 0;
    }
    int Logic() override {
        // When the message is answered, it is killed and cleared before the question is created
        // and started. The Escape claim that was handed back is then taken again by the question.
        if (Message) {
            if (Message->Manage() != 0) {
                Message->Kill();
                Message = nullptr;
                Question = TDialogYesNo::Create("Play again?", nullptr, 400, 0, 0, 1);
                Question->Start();
            }
        } else if (Question) {
            // Answer keeps the last value Manage returned. Once that value is nonzero, the
            // question is killed and cleared, so Answer holds the reply from then on.
            Answer = Question->Manage();
            if (Answer != 0) {
                Question->Kill();
                Question = nullptr;
            }
        }
        return 0;
    }
    int Draw() override {
        platform::Cls();
        if (Message)
            Message->Draw();
        if (Question)
            Question->Draw();
        return 0;
    }
    TDialogOKPtr Message;
    TDialogYesNoPtr Question;
    int Answer = 0;
};

TEST_F(DialogTest, AScreenOpensDialogsOverItselfAndReadsTheAnswers) {
    TAskScreen screen;
    screen.Open();
    screen.Logic();
    screen.Draw();
    ASSERT_FALSE(platform::DrawLog().empty());
    EXPECT_EQ(platform::DrawLog().front().kind, platform::TDrawRecord::CLS);
    EXPECT_FALSE(Drawn(platform::TDrawRecord::RECT).empty()) << "the dialog over the screen";

    PressKey(KEY_ENTER);
    // This tick closes the message and opens the question. The next tick, with no key, leaves
    // Answer at 0.
    screen.Logic();
    ASSERT_TRUE(screen.Question);
    EXPECT_EQ(Game->IgnoreEscapeKey, 1);
    screen.Logic();
    EXPECT_EQ(screen.Answer, 0);
    PressKey(KEY_N);
    screen.Logic();
    EXPECT_EQ(screen.Answer, -1);
    EXPECT_FALSE(screen.Question);
    EXPECT_EQ(Game->IgnoreEscapeKey, 0);
}

} // namespace
