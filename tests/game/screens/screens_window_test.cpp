// The title, options, credits and instructions screens in the real program: start-up, the main
// loop and the screens driven by injected mouse clicks and keys, one logic tick per frame on a
// fake clock.

#include "framework/graphics/game_image.h"
#include "framework/graphics/mouse_pointer.h"
#include "framework/shell/game.h"
#include "framework/shell/game_fade.h"
#include "framework/ui/menu.h"
#include "game/board/board_globals.h"
#include "game/board/program_data.h"
#include "game/screens/game_setup.h"
#include "game/screens/title_screen.h"
#include "game/screens/unlock_splash.h"
#include "platform/files.h"
#include "platform/graphics.h"
#include "platform/input.h"
#include "platform/pixmap.h"
#include "tests/support/program_script.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

using testing_support::ProgramScript;
using testing_support::RunsToTheEnd;
using testing_support::SaveScreenshot;
using testing_support::ShellDriver;

constexpr int KEY_ESCAPE = 27;

// Only valid while TitleScreen holds a TTitleScreen, so the checks that use it come after the
// script has awaited the title.
TTitleScreen& Title() {
    return static_cast<TTitleScreen&>(*TitleScreen);
}

// The dynamic cast yields null for any other screen; the tests call it only while the title is
// shown, and the particle list it returns is shared with the title screen.
TParticleListPtr Sparkles() {
    return std::dynamic_pointer_cast<TTitleScreen>(TitleScreen)->UnlockParticles;
}

// The script's steps run in order as the driver runs frames; firstColor is shared between the
// first check and the one after the ankh click.
TEST(TitleScreen, ShowsItsMenuShufflesColoursAndEnds) {
    ShellDriver driver;
    ProgramScript script;
    std::shared_ptr<TColor> firstColor;
    script.Await("title", &TitleScreen)
        .Check("title shown",
               [&] {
                   // Left in the test output for people to look at; nothing here reads it back.
                   SaveScreenshot("title_screen.png");
                   EXPECT_EQ(Game->CurrentTScreen->name, "title");
                   EXPECT_EQ(Game->MusicFileName, "east1.ogg");
                   // Showing the title saves nothing: a crash now must not cost the settings.
                   EXPECT_EQ(platform::FileType(Game->IniChangedPath()), platform::FILETYPE_NONE);
                   auto ankh = TitleScreen->Menu->FindButton("ankh");
                   EXPECT_EQ(ankh->x, 66.0f);
                   EXPECT_EQ(ankh->y, 370.0f);
                   EXPECT_EQ(ankh->SoundMouseOver, nullptr);
                   // Kept as the pointer itself, so the later EXPECT_NE tests that the ankh put a
                   // different colour object in place, not that the RGB values differ.
                   firstColor = PlayerColor[1];
               })
        // The network button is disabled; the N key opens the host-or-join dialog. Joining asks
        // for the host's address, and the prompt's Cancel (Escape) ends the chain.
        .Check("network button disabled",
               [] { EXPECT_EQ(Title().Menu->FindButton("network")->Disabled, 1); })
        .Key(NETWORK_SETUP_KEY)
        .Check("host or join",
               [] {
                   // An ASSERT inside the lambda leaves only the lambda, so the Active check is
                   // skipped when there is no dialog.
                   ASSERT_TRUE(Title().NetworkOptions);
                   EXPECT_EQ(Title().NetworkOptions->Active, 1);
               })
        .Click("client", [] { return Title().NetworkOptions->Menu; })
        .Check("address prompt",
               [] {
                   ASSERT_TRUE(Title().EnterIP);
                   EXPECT_EQ(Title().EnterIP->Active, 1);
                   // Choosing to join makes this side player 2.
                   EXPECT_EQ(myPlayer, 2);
               })
        .Key(KEY_ESCAPE)
        .Check("chain ended",
               [] {
                   // Escape in the address prompt must close every dialog of the chain, not only
                   // the prompt.
                   EXPECT_FALSE(Title().NetworkOptions || Title().EnterIP || Title().EnterPort ||
                                Title().EnterName);
                   // No screen change pending and no fade started: Escape here cancels the dialog
                   // and does not leave the title.
                   EXPECT_EQ(Game->DestinationTScreen, nullptr);
                   EXPECT_FALSE(Game->GameFade->Active);
               })
        .Click("ankh")
        .Check("colours shuffled",
               [&] {
                   EXPECT_NE(PlayerColor[1], firstColor);
                   EXPECT_EQ(Game->CurrentTScreen, TitleScreen);
                   EXPECT_FALSE(Game->GameFade->Active);
               })
        .Click("exit")
        .Check("the music fades with the picture",
               [] { EXPECT_EQ(Game->GameFade->Channel, Game->MusicChannel); });
    EXPECT_TRUE(RunsToTheEnd(driver, script));
    // The exit button's path ends on the program's exit screen, and the driver must have noted
    // nothing on the way.
    EXPECT_EQ(Game->CurrentTScreen, Game->ExitScreen);
    EXPECT_TRUE(driver.notes.empty());
}

TEST(TitleScreen, LocalGamesStartOnTheBoardAndEscapeLeadsBack) {
    ShellDriver driver;
    ProgramScript script;
    script.Click("oneplayer")
        .Await("board", &GameScreen)
        .Check("one player against the computer",
               [] {
                   EXPECT_EQ(PlayerName[1], "Player 1");
                   EXPECT_EQ(PlayerName[2], "Computer");
                   EXPECT_EQ(ComputerPlayer[1], 0);
                   EXPECT_EQ(ComputerPlayer[2], 1);
                   EXPECT_EQ(ComputerPlayerStrategy, 3);
                   EXPECT_EQ(networkGame, 0);
               })
        .Key(KEY_ESCAPE)
        .Await("back on the title", &TitleScreen)
        .Check("a new menu",
               [] {
                   // The title's menu is made anew on return; std::distance over its iterators
                   // counts its seven buttons.
                   EXPECT_EQ(std::distance(TitleScreen->Menu->begin(), TitleScreen->Menu->end()),
                             7);
               })
        .Click("twoplayers")
        .Await("board again", &GameScreen)
        .Check("two people",
               [] {
                   EXPECT_EQ(PlayerName[2], "Player 2");
                   EXPECT_EQ(ComputerPlayer[2], 0);
               })
        .Key(KEY_ESCAPE)
        .Await("title again", &TitleScreen)
        .Key(KEY_ESCAPE);
    EXPECT_TRUE(RunsToTheEnd(driver, script));
    EXPECT_TRUE(driver.notes.empty());
}

TEST(TitleScreen, InstructionsReturnToTheTitle) {
    ShellDriver driver;
    ProgramScript script;
    script.Click("instructions")
        .Await("instructions", &InstructionsScreen)
        .Check("instructions shown",
               [] { EXPECT_EQ(InstructionsScreen->Destination, TitleScreen); })
        .Click("ok")
        .Await("title again", &TitleScreen)
        .Click("instructions")
        .Await("instructions again", &InstructionsScreen)
        .Key(KEY_ESCAPE)
        .Await("title once more", &TitleScreen)
        .Key(KEY_ESCAPE);
    EXPECT_TRUE(RunsToTheEnd(driver, script));
}

// The same driver runs both scripts, so the restart below starts the program again over the
// settings file this run wrote.
TEST(OptionsScreen, ChangesAreSavedAndSurviveARestart) {
    ShellDriver driver;
    ProgramScript script;
    int music = 0;
    int sound = 0;
    script.Await("title", &TitleScreen)
        .Check("stored volumes",
               [&] {
                   music = Game->MusicVolume;
                   sound = Game->SoundVolume;
                   // Setting the flag by hand is what starts the sparkles the next step waits for.
                   UnlockedSomething = 1;
               })
        // An unlocked bonus sparkles around "options" in pale tints until options is opened.
        .Then(
            "sparkles", [] { return Sparkles()->Count() > 0; },
            [] {
                for (const auto& sparkle : *Sparkles()) {
                    ASSERT_TRUE(sparkle->Color);
                    // Each of R, G and B must lie in 200 to 255, which keeps every sparkle pale.
                    for (int channel : {sparkle->Color->R, sparkle->Color->G, sparkle->Color->B})
                        EXPECT_TRUE(channel >= 200 && channel <= 255) << channel;
                }
            })
        .Click("options")
        .Await("options", &OptionsScreen)
        .Check("options shown",
               [&] {
                   SaveScreenshot("options_screen.png");
                   // Opening options clears the unlock flag, which in turn lets the sparkles on
                   // the title die out.
                   EXPECT_EQ(UnlockedSomething, 0);
                   EXPECT_EQ(OptionsScreen->Destination, TitleScreen);
               })
        .Click("musicrightarrow")
        .Click("soundleftarrow")
        .Check("volumes changed",
               [&] {
                   // One arrow click moves its volume by 10.
                   EXPECT_EQ(Game->MusicVolume, music + 10);
                   EXPECT_EQ(Game->SoundVolume, sound - 10);
               })
        .Click("credits")
        .Await("credits", &CreditsScreen)
        .Check("credits lead back to options",
               [] { EXPECT_EQ(CreditsScreen->Destination, OptionsScreen); })
        .Click("ok")
        .Await("options rebuilt", &OptionsScreen)
        .Click("fullscreen", {}, [] { return Game->FullScreen == 1; })
        .Check("full screen",
               [] {
                   EXPECT_EQ(Game->FullScreen, 1);
                   // Rebuilt with the "on" pictures, still under its own name.
                   auto toggle = OptionsScreen->Menu->FindButton("fullscreen");
                   ASSERT_NE(toggle, nullptr);
                   EXPECT_EQ(toggle->name, "FULLSCREEN");
               })
        .Key(KEY_ESCAPE)
        .Await("title after options", &TitleScreen)
        .Then("sparkles faded", [] { return Sparkles()->Count() == 0; })
        .Key(KEY_ESCAPE);
    // ASSERT, so the restart does not run over a first run that failed.
    ASSERT_TRUE(RunsToTheEnd(driver, script));

    // A fresh start reads the same settings file.
    ProgramScript restart;
    restart.Await("title after restart", &TitleScreen)
        .Check("settings kept",
               [&] {
                   EXPECT_EQ(Game->MusicVolume, music + 10);
                   EXPECT_EQ(Game->SoundVolume, sound - 10);
                   EXPECT_EQ(Game->FullScreen, 1);
               })
        .Key(KEY_ESCAPE);
    EXPECT_TRUE(RunsToTheEnd(driver, restart));
}

TEST(OptionsScreen, FullScreenSwitchShowsTheModeHoweverItChanged) {
    ShellDriver driver;
    ProgramScript script;
    // The picture the switch shows: "ON" or "OFF".
    auto shown = [] { return OptionsScreen->Menu->FindButton("fullscreen")->image->name; };
    // Builds a wait condition for each mode, so each Then below checks the picture in the first
    // frame of the new mode.
    auto mode = [](int fullScreen) {
        return [fullScreen] { return Game->FullScreen == fullScreen; };
    };
    script.Await("title", &TitleScreen)
        .Click("options")
        .Await("options", &OptionsScreen)
        .Check("windowed", [&] {
            EXPECT_EQ(Game->FullScreen, 0);
            EXPECT_EQ(shown(), "OFF");
        });
    // Checked in the first frame drawn in the new mode.
    script.Key(platform::KEY_ENTER, platform::KEY_LALT)
        .Then("full screen by Alt+Enter", mode(1), [&] { EXPECT_EQ(shown(), "ON"); })
        .Click("fullscreen", {}, mode(0))
        .Check("windowed by the switch", [&] { EXPECT_EQ(shown(), "OFF"); })
        .Key(platform::KEY_ENTER, platform::KEY_LALT)
        .Then("full screen again", mode(1), [&] { EXPECT_EQ(shown(), "ON"); })
        .Key(platform::KEY_ENTER, platform::KEY_LALT)
        .Then("windowed by Alt+Enter", mode(0), [&] { EXPECT_EQ(shown(), "OFF"); })
        .Key(KEY_ESCAPE)
        .Await("title after options", &TitleScreen)
        .Key(KEY_ESCAPE);
    EXPECT_TRUE(RunsToTheEnd(driver, script));
}

// Whether got is want's colour times part, within 12 in each channel.
bool Tinted(uint32_t got, uint32_t want, double part) {
    // Shifts 0, 8 and 16 read blue, green and red; the alpha byte is not compared. For example, a
    // channel of 200 at part 155/255 expects 121.6, so got values from 110 to 133 pass.
    for (int shift : {0, 8, 16}) {
        const double expected = static_cast<double>((want >> shift) & 255) * part;
        if (std::abs(static_cast<double>((got >> shift) & 255) - expected) > 12.0)
            return false;
    }
    return true;
}

// The ten steps of a volume bar in the frame, left to right, the first centred at (x, y): 'B'
// bright (the step's picture as it is), 'd' dim (its picture at 155 of 255), '?' neither. Read
// down the middle of each step, where the picture is opaque and even across.
std::string BarShown(const platform::PixmapPtr& frame, int x, int y) {
    // The bar's handle is the point the picture is drawn around, so reading at the handle in the
    // picture matches the step's centre in the frame.
    const platform::ImagePtr& bar = images->Find("bar")->image;
    const platform::PixmapPtr picture = bar->Frame(0);
    const int hx = static_cast<int>(bar->handleX), hy = static_cast<int>(bar->handleY);
    std::string shown;
    for (int i = 0; i < 10; ++i) {
        char step = 0;
        // Three rows, 8 pixels above, at and below the centre, must all agree for a step to count
        // as bright or dim.
        for (int dy : {-8, 0, 8}) {
            const uint32_t want = picture->ReadPixel(hx, hy + dy);
            EXPECT_EQ(want >> 24, 255u) << "the step's picture is not opaque there";
            // Steps lie side by side one picture width apart, starting at (x, y).
            const uint32_t got = frame->ReadPixel(x + i * bar->Width(), y + dy);
            // Bright is tried first: where a channel is near 0, both tints fall within 12 and the
            // step is read as bright.
            const char seen = Tinted(got, want, 1.0)           ? 'B'
                              : Tinted(got, want, 155.0 / 255) ? 'd'
                                                               : '?';
            // The first reading sets the step; any later reading that differs makes it '?', and
            // '?' then stays, since no reading equals it.
            step = step == 0 || step == seen ? seen : '?';
        }
        shown += step;
    }
    return shown;
}

// Integer division floors: 25 gives 2 bright and 8 dim, 95 gives 9 and 1, 5 gives none bright and
// 10 dim.
std::string BarOf(int volume) {
    return std::string(static_cast<std::size_t>(volume / 10), 'B') +
           std::string(static_cast<std::size_t>(10 - volume / 10), 'd');
}

// The bars as the player sees them: ten steps in each row, the first volume / 10 of them bright,
// the sound bars below the music bars and starting where they do.
TEST(OptionsScreen, VolumeBarsShowTheVolumeInTenSteps) {
    struct Case {
        int music, sound;
    };
    // The volumes that are not multiples of 10 check the flooring; 0 and 100 check the two ends.
    const Case cases[] = {{20, 70}, {100, 0}, {0, 100}, {25, 5}, {95, 10}};
    ShellDriver driver;
    ProgramScript script;
    script.Await("title", &TitleScreen)
        .Click("options")
        .Await("options", &OptionsScreen)
        // The drawn pointer is left out of the frames read: it may stand anywhere.
        .Check("pointer hidden", [] { Game->Mouse->Active = 0; });
    for (const Case& c : cases) {
        const std::string name = std::to_string(c.music) + " and " + std::to_string(c.sound);
        script
            .Check("volumes " + name,
                   [c] {
                       // Volumes are set in a step of their own, so the bars are read from a frame
                       // grabbed a step later.
                       Game->MusicSetVolume(c.music, 0);
                       Game->SoundSetVolume(c.sound, 0);
                   })
            .Check("bars of " + name, [c, name] {
                SCOPED_TRACE(name);
                const platform::PixmapPtr frame = platform::GrabPixmap(0, 0, 800, 600);
                ASSERT_TRUE(frame);
                TMenu& menu = *OptionsScreen->Menu;
                const TButton& left = *menu.FindButton("musicleftarrow");
                const int credits = menu.FindButton("credits")->h;
                // The music row starts 5 pixels past the right edge of the music left arrow, 27
                // below its top.
                const int x = static_cast<int>(left.x + static_cast<float>(left.w) + 5.0f);
                const int musicY = static_cast<int>(left.y + 27.0f);
                // The sound row is placed from the menu's top: the credits button's height with
                // the text centred in it, then one more button height, the menu gap and 17.
                const int base = static_cast<int>(
                    menu.y + static_cast<float>((credits - platform::TextHeight("f")) / 2) + 2.0f);
                const int soundY = base + credits + menu.Gap + 17;
                EXPECT_EQ(BarShown(frame, x, musicY), BarOf(c.music)) << "music";
                EXPECT_EQ(BarShown(frame, x, soundY), BarOf(c.sound)) << "sound";
            });
    }
    // The pointer is drawn again before the script leaves options.
    script.Check("pointer back", [] { Game->Mouse->Active = 1; })
        .Key(KEY_ESCAPE)
        .Await("title after options", &TitleScreen)
        .Key(KEY_ESCAPE);
    EXPECT_TRUE(RunsToTheEnd(driver, script));
}

TEST(UnlockSplash, HoldsFourteenSecondsUnlessAKeyEndsIt) {
    ShellDriver driver;
    ProgramScript script;
    int whole = 0;
    int skipped = 0;
    int skipAt = -1;
    int frames = 0;
    bool inSplash = false;
    // Runs at each frame; during the splash each frame moves the fake clock by 15 ms, and at frame
    // skipAt a space is pressed, then released at the next frame.
    script.onFrame = [&] {
        // The splash draws a frame per flip: larger steps of the clock keep the run short.
        if (inSplash)
            driver.Advance(15);
        // With skipAt at -1, frames, counted up from 1, never equals -1 or 0, so no key is sent
        // during the whole splash.
        if (++frames == skipAt)
            platform::InjectKey(' ', true);
        if (frames == skipAt + 1)
            platform::InjectKey(' ', false);
    };
    script.Await("title", &TitleScreen)
        .Check("whole splash",
               [&] {
                   int start = driver.now;
                   inSplash = true;
                   // UnlockSplash runs its own frames until it returns, and each of them passes
                   // through onFrame; the time it took is read from the fake clock.
                   EXPECT_EQ(UnlockSplash(0), 0);
                   inSplash = false;
                   whole = driver.now - start;
               })
        .Check("skipped splash",
               [&] {
                   int start = driver.now;
                   // Counted from the frames already drawn, so the press lands 50 frames into this
                   // splash.
                   skipAt = frames + 50; // one second into the fade-in
                   inSplash = true;
                   EXPECT_EQ(UnlockSplash(0), 0);
                   inSplash = false;
                   skipped = driver.now - start;
               })
        .Then("title carries on", [] { return ProgramScript::Idle(TitleScreen); })
        .Key(KEY_ESCAPE);
    EXPECT_TRUE(RunsToTheEnd(driver, script));
    // The whole splash lasts 14 to 14.5 s on the fake clock; the skipped one ends between 0.9 and
    // 1.5 s, which shows that the key ended it.
    EXPECT_GE(whole, 14000);
    EXPECT_LT(whole, 14500);
    EXPECT_GE(skipped, 900);
    EXPECT_LT(skipped, 1500);
}

} // namespace
