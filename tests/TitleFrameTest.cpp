/*
 * Drives the title menu frame by frame with injected keys and checks the cursor, the mode it
 * changes to, the sounds, the dialogs and the picture. Each test sets MenuCursor and the key
 * states, runs the frame function through the fixture and then reads the engine state. The cursor
 * counts 0 start, 1 load, 2 open, 3 option and 4 exit. Running a frame also moves FrameCount on,
 * and key repeat is timed by that count, so tests that compare pictures set it back by one after
 * each frame.
 */
#include <gtest/gtest.h>

#include <functional>

#include "GameFixtures.h"
#include "core/CodePage.h"
#include "engine/Screen.h"
#include "menus/MenuKeys.h"
#include "menus/OptionFrame.h"
#include "menus/TitleFrame.h"
#include "shell/FrameLoop.h"
#include "shell/Settings.h"
#include "state/Constants.h"
#include "support/EngineFixture.h"

using namespace lf;
using namespace lf::testing;
using state::GameMode;

namespace {

// The same codes index e.KeyWait, which holds one entry for each key.
constexpr int KeyDownCode = 40, KeyUpCode = 38, KeyJumpCode = 32;

// Calls `during` from inside the open-file dialog.
class DialogHook : public RecordingDialogs {
public:
    std::string ChooseOpenFile(const std::string& a, const std::string& b, const std::string& c,
                               const std::string& d) override {
        // Runs before the recording, while the caller is still waiting for the dialog to return.
        // Left unset, the class acts like its base.
        if (during) during();
        return RecordingDialogs::ChooseOpenFile(a, b, c, d);
    }
    std::function<void()> during;
};

struct TitleFrameTest : EngineTest {
    void Title() { Frame(menus::TitleFrame); }
};

// One cursor move: whether a game is loaded and has a save, the starting item, the key, and the
// item expected after one frame.
struct CursorCase {
    bool loaded, saved;
    int from, key, to;
};

}  // namespace

TEST_F(TitleFrameTest, CursorMovesSkipLoadUnlessAvailableAndWrap) {
    const CursorCase cases[] = {
        {false, false, 0, KeyDownCode, 2}, {false, false, 2, KeyUpCode, 0},  // no game: "Load" skipped
        {true, false, 0, KeyDownCode, 2},  {true, false, 2, KeyUpCode, 0},   // game without a save
        {true, true, 0, KeyDownCode, 1},   {true, true, 2, KeyUpCode, 1},    // game with a save
        {true, true, 1, KeyDownCode, 2},   {false, false, 3, KeyDownCode, 4},
        {false, false, 0, KeyUpCode, 4},   {false, false, 4, KeyDownCode, 0},  // wrapping
    };
    for (const CursorCase& c : cases) {
        SCOPED_TRACE("from " + std::to_string(c.from) + " key " + std::to_string(c.key) + " loaded " +
                     std::to_string(c.loaded) + " saved " + std::to_string(c.saved));
        // Sounds and key stamps of the previous case have to go, or the sound counts below would
        // add up over the cases.
        Reset();
        if (c.loaded) PretendLoaded(c.saved);
        e.MenuCursor = static_cast<int16_t>(c.from);
        Tap(c.key);
        Title();
        EXPECT_EQ(e.MenuCursor, c.to);
        EXPECT_EQ(e.Loop.Mode, GameMode::Title);
        // The game's own select sound once a game is loaded, the program's before.
        EXPECT_EQ(sound.Plays(c.loaded ? "SFX_Select" : "SFX_SystemMenuSelect"), 1);
        // Together with the line above this shows that the other select sound was not played as
        // well.
        EXPECT_EQ(sound.commands.size(), 1u);
    }
}

TEST_F(TitleFrameTest, HeldKeyRepeatsEveryElevenFramesAndANewPressActsAtOnce) {
    e.MenuCursor = 0;
    Down(KeyDownCode);
    std::vector<int> movedAt;
    // Frames 0 to 22. With no game loaded the cursor goes 0, 2, 3, 4, so each step changes its
    // value and comparing before with after misses none.
    for (int i = 0; i < 23; ++i) {
        int16_t before = e.MenuCursor;
        Title();
        if (e.MenuCursor != before) movedAt.push_back(i);
    }
    EXPECT_EQ(movedAt, (std::vector<int>{0, 11, 22}));
    Up(KeyDownCode);
    Title();  // the release resets the stamp
    int16_t before = e.MenuCursor;
    Down(KeyDownCode);
    Title();
    EXPECT_NE(e.MenuCursor, before);
}

TEST_F(TitleFrameTest, AcceptActsOnceOnTheRelease) {
    e.MenuCursor = 3;  // "Option"
    Down(KeyJumpCode);
    // Well past the eleven frames after which a cursor key repeats: holding jump must neither
    // accept nor repeat.
    Frames(menus::TitleFrame, 20);
    EXPECT_EQ(e.Loop.Mode, GameMode::Title);
    EXPECT_EQ(sound.commands.size(), 0u);
    Up(KeyJumpCode);
    Title();
    EXPECT_EQ(e.Loop.Mode, state::GameMode::Option);
    // The option screen has items of its own, so the cursor must not stay at the 3 it had here.
    EXPECT_EQ(e.MenuCursor, 0);
    EXPECT_EQ(sound.Plays("SFX_SystemMenuAccept"), 1);
}

TEST_F(TitleFrameTest, KeyAlreadyDownAtStartUpIsHeldBackUntilFrameEleven) {
    e.Loop.FrameCount = 0;
    e.MenuCursor = 3;
    Down(KeyJumpCode);
    Frames(menus::TitleFrame, 11);  // frames 0..10: stamp 10 is not below the frame number
    // The release comes before frame 11, but the press was never armed during frames 0 to 10, so
    // there is nothing to accept.
    Up(KeyJumpCode);
    Title();
    EXPECT_EQ(e.Loop.Mode, GameMode::Title);
}

TEST_F(TitleFrameTest, FromFrameZeroOnlyARealPressAndReleaseOfJumpAccepts) {
    struct KeyEvent {
        int frame, key;
        bool down;
    };
    struct Case {
        const char* what;
        int16_t cursor;
        std::vector<KeyEvent> script;  // each event happens just before its frame
        int acceptedAt;                // -1: nothing accepted
    };
    // Press and release both land before the same frame, so the key is already up again when the
    // frame runs.
    auto tap = [](int frame, int key) { return std::vector<KeyEvent>{{frame, key, true}, {frame, key, false}}; };
    std::vector<Case> cases;
    for (int f = 0; f <= 3; ++f) {
        // Up from 0 wraps to Exit and Down skips to Open. If the move also accepted, the program
        // would quit or a dialog would open at once.
        cases.push_back({"Up to Exit", 0, tap(f, KeyUpCode), -1});
        cases.push_back({"Down to Open", 0, tap(f, KeyDownCode), -1});
    }
    // Jump starts at frame 1, because a key already down at frame 0 is held back. The accept is
    // expected on the frame of the release: f for a tap, f + 1 when the key is let go one frame
    // later.
    for (int f = 1; f <= 3; ++f) {
        cases.push_back({"jump tapped", 3, tap(f, KeyJumpCode), f});
        cases.push_back(
            {"jump pressed, released next frame", 3, {{f, KeyJumpCode, true}, {f + 1, KeyJumpCode, false}}, f + 1});
    }
    // Down at frame 1 takes the cursor from 0 to 2, then the tap at frame 3 opens the dialog.
    std::vector<KeyEvent> downThenJump = tap(1, KeyDownCode);
    for (KeyEvent k : tap(3, KeyJumpCode)) downThenJump.push_back(k);
    cases.push_back({"Down to Open, then jump tapped", 0, downThenJump, 3});
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.what << " at frame " << c.script.front().frame);
        Reset();
        e.Loop.FrameCount = 0;  // no game named at start-up
        e.MenuCursor = c.cursor;
        int acceptedAt = -1;
        // Stops at the first accept, since a changed mode would no longer be the title's to
        // handle.
        for (int frame = 0; frame <= 6 && acceptedAt < 0; ++frame) {
            for (const KeyEvent& k : c.script)
                if (k.frame == frame) e.io.keyboard->Inject(k.key, k.down);
            size_t dialogsBefore = dialogs.asked.size();
            Title();
            // Open leaves the mode at Title, so the dialog's record is the second sign of an
            // accept.
            if (e.Loop.Mode != GameMode::Title || dialogs.asked.size() != dialogsBefore) acceptedAt = frame;
        }
        EXPECT_EQ(acceptedAt, c.acceptedAt) << "cursor " << e.MenuCursor;
    }
}

TEST_F(TitleFrameTest, StartWithoutAGameDoesNothing) {
    e.MenuCursor = 0;
    Tap(KeyJumpCode);
    Title();
    EXPECT_EQ(e.Loop.Mode, GameMode::Title);
    EXPECT_TRUE(sound.commands.empty());
}

TEST_F(TitleFrameTest, StartBeginsARoundWithTheAcceptSound) {
    PretendLoaded(false);
    e.MenuCursor = 0;
    Tap(KeyJumpCode);
    Title();
    EXPECT_EQ(e.Loop.Mode, state::GameMode::Play);
    EXPECT_EQ(sound.Plays("SFX_Accept"), 1);
    // The frame has already moved FrameCount on, so the stamp of the frame just run is one less.
    EXPECT_EQ(e.KeyWait[KeyJumpCode], e.Loop.FrameCount - 1);  // the release reset after the 0
}

TEST_F(TitleFrameTest, RefusedLoadKeepsTheMenuWithTheCursorOnLoad) {
    PretendLoaded(true);  // the save file holds nothing readable
    e.MenuCursor = 1;
    Tap(KeyJumpCode);
    Title();
    EXPECT_EQ(e.Loop.Mode, GameMode::Title);
    EXPECT_EQ(e.MenuCursor, 1);
    // Ends the test if there is no box, because the next line reads the first one.
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].caption, "警告");
    EXPECT_EQ(sound.Plays("SFX_Accept"), 0);
}

TEST_F(TitleFrameTest, OpenAsksForAFileAndRestartsTheTurnClockAfterTheDialog) {
    DialogHook hook;
    // The engine holds a plain pointer to this local, so the hook has to live until the last frame
    // of the test has run.
    e.io.dialogs = &hook;
    hook.during = [this] { backend.clock.Advance(4000); };  // the user takes four seconds
    e.Loop.FrameStartTime = backend.clock.NowMs();
    e.MenuCursor = 2;
    Tap(KeyJumpCode);
    Title();
    EXPECT_EQ(hook.asked.size(), 1u);
    // The clock moved 4000 ms inside the dialog. Equal times mean the start was taken again
    // afterwards, so the user's time is not charged to the turn.
    EXPECT_EQ(e.Loop.FrameStartTime, backend.clock.NowMs());
    EXPECT_EQ(e.Loop.Mode, GameMode::Title);
    EXPECT_TRUE(sound.commands.empty());
}

TEST_F(TitleFrameTest, ExitWaitsHalfASecondWithTheWindowResponsive) {
    e.Loop.FrameStartTime = backend.clock.NowMs();
    e.MenuCursor = 4;
    Tap(KeyJumpCode);
    Title();
    EXPECT_EQ(e.Loop.Mode, state::GameMode::Quit);
    EXPECT_EQ(sound.Plays("SFX_SystemMenuAccept"), 1);
    // The half second is counted from the frame's start time, and it may run over by less than 10
    // ms.
    EXPECT_GE(backend.clock.NowMs(), e.Loop.FrameStartTime + 500);
    EXPECT_LT(backend.clock.NowMs(), e.Loop.FrameStartTime + 510);
}

TEST_F(TitleFrameTest, CloseDuringTheExitWaitWritesTheSettingsAndEndsTheWait) {
    backend.window.SetCloseHandler([this] { return shell::OnCloseRequest(e); });
    e.Loop.FrameStartTime = backend.clock.NowMs();
    e.MenuCursor = 4;
    // Asked for before the frame runs, so the request is already pending when the exit wait
    // begins.
    backend.window.RequestClose();
    Tap(KeyJumpCode);
    Title();
    EXPECT_FALSE(backend.window.IsOpen());
    // Compared byte for byte, with the quoted empty name and the line end included.
    EXPECT_EQ(ReadFile(shell::SettingsPath(e)), "#TRUE#,#TRUE#,32,88,37,39,40,38,81,82,\"\"\r\n");
    // Less than 500 ms have passed, so the wait was cut short and not sat out.
    EXPECT_LT(backend.clock.NowMs(), e.Loop.FrameStartTime + 500);
}

TEST_F(TitleFrameTest, BackFromOptionsTheAcceptingPressDoesNotReenter) {
    e.MenuCursor = 3;
    Tap(KeyJumpCode);
    Title();
    ASSERT_EQ(e.Loop.Mode, state::GameMode::Option);
    e.MenuCursor = 2;  // "OK"
    Frames(menus::OptionFrame, 3);
    // The option screen acts on the press while the title acts on the release. The same key press
    // is therefore still down when the title returns, and its release would lead straight back
    // into the options.
    Down(KeyJumpCode);
    Frame(menus::OptionFrame);
    ASSERT_EQ(e.Loop.Mode, GameMode::Title);
    EXPECT_EQ(e.MenuCursor, 3);
    // The press spans five title frames and the release falls within the next three, all of them
    // still held off.
    Frames(menus::TitleFrame, 5);  // still held, then a quick release
    Up(KeyJumpCode);
    Frames(menus::TitleFrame, 3);
    EXPECT_EQ(e.Loop.Mode, GameMode::Title);
    // Past the held-off frames a new press acts again.
    Tap(KeyJumpCode);
    Title();
    EXPECT_EQ(e.Loop.Mode, state::GameMode::Option);
}

TEST_F(TitleFrameTest, DrawingBySkinMode) {
    e.Display.Colors[lf::state::ColorRole::Cursor] = state::RGB(1, 2, 3);
    e.MenuCursor = 2;
    struct Case {
        int16_t skin;
        bool items;
    };
    // Mode 0 draws the built-in items. For 7 and -1 the picture must be the bare background.
    for (Case c : {Case{0, true}, Case{7, false}, Case{-1, false}}) {
        SCOPED_TRACE(c.skin);
        e.Game.SkinMode = c.skin;
        Title();
        // Takes back the step made by the frame, so that the background below is drawn for the
        // same frame number.
        --e.Loop.FrameCount;
        // A second engine draws the background alone and leaves the picture under test untouched.
        // It shares the io pointers.
        state::Engine background;
        background.Loop.FrameCount = e.Loop.FrameCount;
        background.io = e.io;
        engine::DrawMenuBackground(background, +1);
        if (c.items) {
            // Items lie 20 pixels apart from y = 130, so cursor 2 has its disc at y = 170.
            EXPECT_EQ(e.Display.ScreenBuffer.At(80, 130 + 20 * 2),
                      e.Display.Colors[lf::state::ColorRole::Cursor]);  // the cursor disc
            EXPECT_EQ(e.Display.FillColor, e.Display.Colors[lf::state::ColorRole::Cursor]);
            EXPECT_NE(e.Display.ScreenBuffer, background.Display.ScreenBuffer);
        } else {
            EXPECT_EQ(e.Display.ScreenBuffer, background.Display.ScreenBuffer);
        }
        // Undoes the step back, so the frame number still advances from one case to the next.
        ++e.Loop.FrameCount;
    }
}

TEST_F(TitleFrameTest, TitleIsPlacedByItsCharactersInAnyCodePage) {
    const std::string title = "あいう";
    const auto drawn = [&](const char* codePage) {
        // Covers both the conversion and the drawing: the title's bytes must be split by the code
        // page they were made in.
        lf::core::CodePageInUse scope(codePage);
        e.Game.GameTitle = core::Utf8ToAnsi(title);
        Title();
        --e.Loop.FrameCount;  // the same background every time
        return e.Display.ScreenBuffer;
    };
    const core::Surface shiftJis = drawn("CP932");
    // Its bytes belong to a code page whose scope has ended. The frame without a title shows that
    // the comparison below is not one of two empty pictures.
    e.Game.GameTitle.clear();
    Title();
    --e.Loop.FrameCount;
    ASSERT_NE(shiftJis, e.Display.ScreenBuffer);  // the title shows
    for (const char* codePage : {"UTF-8", "EUC-KR"}) {
        SCOPED_TRACE(codePage);
        // The title starts at 120 - 12 * characters, 84 for three of them. Counting bytes would
        // give 48 in CP932 with its six, but 12 in UTF-8 with its nine.
        EXPECT_TRUE(drawn(codePage) == shiftJis);
    }
}

// A title far wider than the screen shows the characters the whole title puts there.
TEST_F(TitleFrameTest, LongTitleShowsWhatTheWholeTitleDraws) {
    ASSERT_NE(e.io.text, nullptr);
    std::string title;
    // Two rounds in three add the two letters, so 2000 rounds make 1333 * 2 + 667 = 3333
    // characters.
    for (int i = 0; i < 2000; ++i) title += core::Utf8ToAnsi(i % 3 ? "Wi" : "ゲ");
    e.Game.GameTitle.clear();
    Title();
    --e.Loop.FrameCount;
    // A copy of the frame without a title, on which the whole title is then drawn as reference.
    core::Surface whole = e.Display.ScreenBuffer;
    const int characters = static_cast<int>(core::AnsiCharacterCodes(title).size());
    {
        // A separate engine, so that the reference drawing does not touch the state of the one
        // under test.
        lf::state::Engine drawing;
        drawing.io.text = e.io.text;
        drawing.Display.ScreenBuffer = whole;
        const auto& c = e.Display.Colors;
        // The start that centres the title when each character counts as 24 pixels: for 3333
        // characters it is 120 - 39996 = -39876.
        engine::DrawOutlinedText(drawing, 120 - 12 * characters, 40, 18, c[lf::state::ColorRole::Outline],
                                 c[lf::state::ColorRole::Text], title);
        whole = drawing.Display.ScreenBuffer;
    }
    e.Game.GameTitle = title;
    Title();
    EXPECT_TRUE(e.Display.ScreenBuffer == whole);
    // Only a renderer that tells each character's advance lets the title be cut (GDI draws it whole).
    if (e.io.text->Advance(18, "W")) {
        // What is kept for drawing stays short however long the title is.
        EXPECT_LT(e.Display.TitleLine.visible.size(), 64u);
    }
}

TEST_F(TitleFrameTest, KeysWorkInAnUnknownSkinMode) {
    // A mode with no drawing of its own must still leave the user a way to the options.
    e.Game.SkinMode = 9;
    e.MenuCursor = 3;
    Tap(KeyJumpCode);
    Title();
    EXPECT_EQ(e.Loop.Mode, state::GameMode::Option);
}

TEST_F(TitleFrameTest, KeysAreQueriedInTheirOrderWithTheReleaseResetsLast) {
    // Wraps the real keyboard: injected keys still take effect while each query is written down in
    // order.
    QueryLogKeyboard log(*e.io.keyboard);
    e.io.keyboard = &log;
    e.MenuCursor = 2;
    Down(KeyJumpCode);  // held: armed, so the release test asks as well
    Title();
    // Pins number and order of the queries, so an added, dropped or moved one fails. The cursor
    // keys come first, then jump, and the last three are the release resets in reverse order.
    EXPECT_EQ(log.queries, (std::vector<int>{KeyDownCode, KeyUpCode, KeyJumpCode, KeyJumpCode, KeyJumpCode, KeyUpCode,
                                             KeyDownCode}));
    // The armed mark outlasts the frame in the key's own wait entry, where the later release finds
    // it.
    EXPECT_EQ(e.KeyWait[KeyJumpCode], menus::JumpArmed);
}

TEST_F(TitleFrameTest, SkinnedMenuMarksLoadByTheSaveAndShowsTheCursorPicture) {
    // Each skin rectangle copies a one-pixel tileset area of its own index to a pixel of its own,
    // so the screen shows which rectangles were drawn.
    auto tileset = std::make_shared<core::Surface>(32, 1);
    for (int i = 0; i < state::SkinRectCount; ++i) tileset->At(i, 0) = state::RGB(10 + i, 0, 0);
    auto drawn = [&](int index) { return e.Display.ScreenBuffer.At(index, 0) == state::RGB(10 + index, 0, 0); };
    struct Case {
        bool saved;
        int cursor;
        // Rectangles in neither list are not checked in that case.
        std::vector<int> shown, hidden;
    };
    // Rectangle 3 marks an unavailable "Load", and 2 and 5 to 8 are the cursor pictures of the
    // five items. With no save and the cursor on 1, rectangle 4 stands in for both 3 and 5.
    const Case cases[] = {
        {false, 0, {0, 1, 3, 2}, {4, 5, 6, 7, 8}},
        {false, 1, {0, 1, 4}, {3, 5, 2}},  // the cursor on an unavailable "Load"
        {true, 1, {5}, {3, 4}},
        {true, 0, {2}, {3, 4, 5}},
        {false, 2, {3, 6}, {2, 7, 8}},
        {false, 3, {3, 7}, {6, 8}},
        {true, 4, {8}, {3, 2, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.cursor) + (c.saved ? " saved" : ""));
        Reset();
        PretendLoaded(c.saved);
        e.Display.Tileset = tileset;
        // Filled in again for each case, because Reset has run since the last one.
        for (int i = 0; i < state::SkinRectCount; ++i)
            e.Game.SkinRects[i] = {static_cast<int16_t>(i), 0, static_cast<int16_t>(i), 0, 1, 1};
        e.Game.SkinMode = 2;
        e.MenuCursor = static_cast<int16_t>(c.cursor);
        Title();
        for (int i : c.shown) EXPECT_TRUE(drawn(i)) << "rectangle " << i;
        for (int i : c.hidden) EXPECT_FALSE(drawn(i)) << "rectangle " << i;
    }
}
