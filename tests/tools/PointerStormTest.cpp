// A storm of random pointer input over the whole window: every tool, random brushes, presses
// during drags, releases of other buttons, moves far outside. The bank must keep only palette
// values, the state its ranges, and a final Save must write exactly the bank.
#include "ToolsTestSupport.h"
#include "files/TilesIO.h"

#include <QApplication>
#include <random>

namespace {

constexpr int StormEvents = 100000;

// Every random choice goes through Pick, so one engine decides the starting bank and then the
// whole run of events. ExpectSaneState checks the ranges during the storm and once more after it.
class PointerStorm : public ToolsTest
{
protected:
    // The fixed seed repeats the same storm on each run with the same standard library, so a
    // failure reported "after event" i can be replayed. Adding or removing one draw changes all
    // that follow.
    std::mt19937 random{20261222};

    // Both bounds are inclusive, hence the "- 1" wherever a size or count is the limit.
    int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }

    Qt::MouseButton AnyButton()
    {
        const Qt::MouseButton buttons[] = {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton};
        return buttons[Pick(0, 2)];
    }

    // Clicks one of the tool buttons, the Tile toggle, a colour panel or the sheet.
    void ClickSomeControl()
    {
        TMain& main = Editor();
        TControl* const controls[] = {main.sbPaint,   main.sbFill,  main.sbChange, main.sbMove,
                                      main.sbBrush,   main.sbTile,  main.plBlack,  main.plCyan,
                                      main.plMagenta, main.plWhite, main.pbAll,    main.cbBgBrush};
        // The upper bound is the last index of the twelve controls; change it together with the
        // list.
        TControl* control = controls[Pick(0, 11)];
        MouseOn mouse(control->Widget());
        mouse.Move(Pick(0, control->Width() - 1), Pick(0, control->Height() - 1));
        const Qt::MouseButton button = AnyButton();
        mouse.Press(button);
        mouse.Release(button);
    }

    void OneEvent()
    {
        // Out of 100 events about 60 are moves, 15 presses, 15 releases, 5 Shift toggles and 5
        // control clicks; a 92, for example, toggles Shift.
        const int kind = Pick(0, 99);
        if (kind < 60)
            canvas->Move(Pick(-400, 500), Pick(-300, 400));
        else if (kind < 75)
            canvas->Press(AnyButton());
        else if (kind < 90)
            canvas->Release(AnyButton());
        else if (kind < 95)
            input.ShiftDown = !input.ShiftDown;
        else
            ClickSomeControl();
    }

    // A failed ASSERT leaves only this function, so the storm loop wraps the call to stop there
    // too.
    void ExpectSaneState()
    {
        TMain& main = Editor();
        for (const TTile& tile : main.Tiles)
            for (std::uint8_t v : tile)
                ASSERT_LE(v, 3);
        for (std::uint8_t v : main.BrushPixels)
            ASSERT_LE(v, 3);
        EXPECT_GE(main.CursorX, 0);
        EXPECT_LE(main.CursorX, 15);
        EXPECT_GE(main.CursorY, 0);
        EXPECT_LE(main.CursorY, 15);
        EXPECT_GE(main.CurTile, 0);
        EXPECT_LE(main.CurTile, 127);
        // The sheet is 16 tiles wide: tile 37 must be at column 5, row 2.
        EXPECT_EQ(main.CurTileX, main.CurTile % 16);
        EXPECT_EQ(main.CurTileY, main.CurTile / 16);
        EXPECT_GE(main.SourceTile, -1);
        EXPECT_LE(main.SourceTile, 127);
        // Brush sizes may be negative, so only their magnitude is bounded.
        EXPECT_LE(std::abs(main.BrushWidth), 16);
        EXPECT_LE(std::abs(main.BrushHeight), 16);
        int down = 0;
        for (TSpeedButton* b :
             {main.sbPaint, main.sbFill, main.sbChange, main.sbMove, main.sbBrush})
            down += b->Down() ? 1 : 0;
        EXPECT_EQ(down, 1);
        if (main.sbMove->Down()) {
            EXPECT_NE(main.SourceTile, -1);
        }
    }
};

} // namespace

TEST_F(PointerStorm, LeavesAValidBankThatSavesExactly)
{
    TMain& main = Editor();
    for (TTile& tile : main.Tiles)
        for (std::uint8_t& v : tile)
            v = static_cast<std::uint8_t>(Pick(0, 3));
    const TBank start = main.Tiles;
    int brushesSeen = 0;
    int sourcesSeen = 0;
    for (int i = 0; i < StormEvents; ++i) {
        OneEvent();
        brushesSeen += main.BrushWidth != 0 ? 1 : 0;
        sourcesSeen += main.SourceTile != -1 ? 1 : 0;
        // True at i = 999, 1999 and so on to 99999, which makes 100 checks.
        if (i % 1000 == 999) {
            QApplication::processEvents();
            dialogs.Log.clear();
            ASSERT_NO_FATAL_FAILURE(ExpectSaneState()) << "after event " << i;
        }
    }
    // The storm may end with a button held; releasing all three ends any drag before the bank is
    // copied.
    canvas->Release(Qt::LeftButton);
    canvas->Release(Qt::RightButton);
    canvas->Release(Qt::MiddleButton);
    ExpectSaneState();
    // The storm must have reached the tools, or it proves nothing.
    EXPECT_FALSE(main.Tiles == start);
    // This counts events that left a brush set, not separate brushes.
    EXPECT_GT(brushesSeen, 1000);
    EXPECT_GT(sourcesSeen, 1000);

    const TBank bank = main.Tiles;
    // Emptied so that anything logged below comes from the Save.
    dialogs.Log.clear();
    main.mFileSave->Click();
    EXPECT_TRUE(dialogs.Log.empty());
    const std::optional<TTilesImage> image = ReadTilesImage("tiles.cga");
    ASSERT_TRUE(image);
    TBank saved;
    UnpackBank(*image, saved);
    EXPECT_TRUE(saved == bank);
}
