/*
 * Drives the option menu one frame at a time and checks what each frame does to the cursor, the
 * two switches, the game mode, the sounds and the screen. A test sets the engine's state, presses
 * a key with Tap or Down, then runs Option(), and reads the result from the engine, the recorded
 * sound commands or the screen buffer. The key has to come before the frame that is to see it.
 * Cursor 0 is SOUND, 1 is BGM and 2 is OK.
 */
#include <gtest/gtest.h>

#include "engine/Screen.h"
#include "menus/OptionFrame.h"
#include "state/Constants.h"
#include "support/EngineFixture.h"

using namespace lf;
using namespace lf::testing;

namespace {

constexpr int KeyDownCode = 40, KeyUpCode = 38, KeyJumpCode = 32;

struct OptionFrameTest : EngineTest {
    void SetUp() override {
        EngineTest::SetUp();
        e.Loop.Mode = state::GameMode::Option;
        e.MenuCursor = 0;
    }
    void Option() { Frame(menus::OptionFrame); }
};

}  // namespace

TEST_F(OptionFrameTest, CursorWrapsBothWaysAndSkipsNothing) {
    struct Case {
        int from, key, to;
    };
    for (Case c : {Case{0, KeyDownCode, 1}, Case{1, KeyDownCode, 2}, Case{2, KeyDownCode, 0}, Case{0, KeyUpCode, 2},
                   Case{2, KeyUpCode, 1}, Case{1, KeyUpCode, 0}}) {
        SCOPED_TRACE(std::to_string(c.from) + " key " + std::to_string(c.key));
        // Starts each case afresh, so the one select sound counted below is its own; the mode and
        // the cursor have to be set again afterwards.
        Reset();
        e.Loop.Mode = state::GameMode::Option;
        e.MenuCursor = static_cast<int16_t>(c.from);
        Tap(c.key);
        Option();
        EXPECT_EQ(e.MenuCursor, c.to);
        EXPECT_EQ(sound.Plays("SFX_SystemMenuSelect"), 1);
    }
}

TEST_F(OptionFrameTest, SwitchesAndTheSoundThatFollowsThem) {
    // Switching SOUND off is silent, switching it on is heard; BGM neither starts nor stops music.
    Tap(KeyJumpCode);
    Option();
    // The new value of the switch decides whether the accept is heard: turning SOUND off sends no
    // command, turning it on plays the sound.
    EXPECT_FALSE(e.Settings.SoundOn);
    EXPECT_TRUE(sound.commands.empty());
    Tap(KeyJumpCode);
    Option();
    EXPECT_TRUE(e.Settings.SoundOn);
    EXPECT_EQ(sound.Plays("SFX_SystemMenuAccept"), 1);

    sound.commands.clear();
    e.MenuCursor = 1;
    Tap(KeyJumpCode);
    Option();
    EXPECT_FALSE(e.Settings.BgmOn);
    // The whole list is compared, so a command that started or stopped music would fail here too.
    EXPECT_EQ(sound.commands, (std::vector<std::string>{"play SFX_SystemMenuAccept from 0"}));
    Tap(KeyJumpCode);
    Option();
    EXPECT_TRUE(e.Settings.BgmOn);
    EXPECT_EQ(e.Loop.Mode, state::GameMode::Option);
}

TEST_F(OptionFrameTest, SoundOffSilencesTheMenuMoves) {
    e.Settings.SoundOn = false;
    Tap(KeyDownCode);
    Option();
    EXPECT_EQ(e.MenuCursor, 1);
    EXPECT_TRUE(sound.commands.empty());
}

TEST_F(OptionFrameTest, HeldAcceptTogglesAtThePressThenEveryThirtyOneFrames) {
    // Down keeps the key held through all the frames, where the other tests use Tap for single
    // presses.
    Down(KeyJumpCode);
    std::vector<int> toggledAt;
    for (int i = 0; i < 63; ++i) {
        bool before = e.Settings.SoundOn;
        Option();
        if (e.Settings.SoundOn != before) toggledAt.push_back(i);
    }
    // The press acts in frame 0 and the key is then held off for 30 frames, so it acts again in
    // frame 31 and once more in 62, the last of the 63 frames run.
    EXPECT_EQ(toggledAt, (std::vector<int>{0, 31, 62}));
}

TEST_F(OptionFrameTest, OkReturnsToTheTitleOnOptionWithTheAcceptHeldOff) {
    PretendLoaded(false);
    e.MenuCursor = 2;
    Down(KeyJumpCode);
    Option();
    EXPECT_EQ(e.Loop.Mode, state::GameMode::Title);
    EXPECT_EQ(e.MenuCursor, 3);
    // The key is still down when the title menu takes over with its cursor on 3, the option entry.
    // Without this wait the same press could open the options again at once. The 1 is taken off
    // because the frame counter has already moved on.
    EXPECT_EQ(e.KeyWait[KeyJumpCode], e.Loop.FrameCount - 1 + 30);
    EXPECT_EQ(sound.Plays("SFX_Accept"), 1);
}

TEST_F(OptionFrameTest, PlainMenuShowsTheStatesInTheirColours) {
    e.Display.Colors[lf::state::ColorRole::On] = state::RGB(0, 200, 0);
    e.Display.Colors[lf::state::ColorRole::Off] = state::RGB(0, 0, 200);
    e.Display.Colors[lf::state::ColorRole::Cursor] = state::RGB(1, 2, 3);
    e.Display.FillColor = e.Display.Colors[lf::state::ColorRole::Cursor];  // as the title menu leaves it
    e.Settings.SoundOn = true;
    e.Settings.BgmOn = false;
    e.MenuCursor = 1;
    Option();
    // The rows are 20 pixels apart, so cursor 1 puts the disc at y = 190.
    EXPECT_EQ(e.Display.ScreenBuffer.At(40, 170 + 20),
              e.Display.Colors[lf::state::ColorRole::Cursor]);  // cursor disc on "BGM"
    // Counts the pixels of exactly one colour in a 40 x 16 area to the right of a label, so the
    // test depends on the colour of the word and not on the shape of its letters.
    auto countColour = [&](int y0, uint32_t colour) {
        int n = 0;
        for (int y = y0; y < y0 + 16; ++y)
            for (int x = 150; x < 190; ++x) n += e.Display.ScreenBuffer.At(x, y) == colour;
        return n;
    };
    EXPECT_GT(countColour(160, e.Display.Colors[lf::state::ColorRole::On]), 0);  // "ON" beside SOUND
    EXPECT_EQ(countColour(160, e.Display.Colors[lf::state::ColorRole::Off]), 0);
    EXPECT_GT(countColour(180, e.Display.Colors[lf::state::ColorRole::Off]), 0);  // "OFF" beside BGM
    EXPECT_EQ(countColour(180, e.Display.Colors[lf::state::ColorRole::On]), 0);
}

TEST_F(OptionFrameTest, SkinnedMenuMarksSwitchedOffItemsAwayFromTheCursor) {
    // Each skin rectangle copies a one-pixel tileset area of its own index to a pixel of its own,
    // so the screen shows which rectangles were drawn.
    auto tileset = std::make_shared<core::Surface>(32, 1);
    // Rectangle 9, for example, shows as red 19 at x = 9. Adding 10 keeps rectangle 0 from being
    // plain black.
    for (int i = 0; i < state::SkinRectCount; ++i) {
        tileset->At(i, 0) = state::RGB(10 + i, 0, 0);
        e.Game.SkinRects[i] = {static_cast<int16_t>(i), 0, static_cast<int16_t>(i), 0, 1, 1};
    }
    e.Display.Tileset = tileset;
    e.Game.SkinMode = 2;
    e.GameLoaded = true;
    auto drawn = [&](int index) { return e.Display.ScreenBuffer.At(index, 0) == state::RGB(10 + index, 0, 0); };
    struct Case {
        bool soundOn, bgmOn;
        int cursor;
        std::vector<int> shown, hidden;
    };
    // As the cases show, 10 marks SOUND off and 13 BGM off while the cursor is elsewhere. Under
    // the cursor, 11 is SOUND off, 12 SOUND on, 14 BGM off, 15 BGM on and 16 is OK.
    const Case cases[] = {
        {true, true, 0, {0, 9, 12}, {10, 11, 13, 14, 15, 16}},
        {false, true, 0, {11}, {10, 12, 13}},
        {false, false, 1, {10, 14}, {11, 12, 13, 15}},
        {false, false, 2, {10, 13, 16}, {11, 12, 14, 15}},
        {true, true, 1, {15}, {13, 14}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cursor);
        // A new buffer for each case, so that no pixel drawn by an earlier one counts as drawn.
        e.Display.ScreenBuffer = core::Surface(state::ScreenSize, state::ScreenSize);
        e.Settings.SoundOn = c.soundOn;
        e.Settings.BgmOn = c.bgmOn;
        e.MenuCursor = static_cast<int16_t>(c.cursor);
        Option();
        for (int i : c.shown) EXPECT_TRUE(drawn(i)) << "rectangle " << i;
        for (int i : c.hidden) EXPECT_FALSE(drawn(i)) << "rectangle " << i;
    }
}

TEST_F(OptionFrameTest, KeysAreQueriedOnceEachThenTheReleaseResets) {
    QueryLogKeyboard log(*e.io.keyboard);
    e.io.keyboard = &log;
    Down(KeyJumpCode);
    Option();
    // Down, up and accept are asked first to act on them, then the same three in reverse for the
    // release, even though only the accept is held.
    EXPECT_EQ(log.queries,
              (std::vector<int>{KeyDownCode, KeyUpCode, KeyJumpCode, KeyJumpCode, KeyUpCode, KeyDownCode}));
    EXPECT_FALSE(e.Settings.SoundOn);  // the accept acted on the press
}
