// A box that opens while a button is held on the canvas ends the drag as a release would: the box
// takes the real releases, and after it the pointer moves apply nothing without a new press.
#include "CaseName.h"
#include "RealBoxes.h"
#include "TileCommandSupport.h"
#include "ToolsTestSupport.h"

#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>
#include <QTest>

namespace {

enum class Opener
{
    ShiftRightPress, // Fill with Shift and no source tile: "No source tile set"
    FailedSave       // Ctrl+S on a full disk: the I/O error report
};

struct BoxCase
{
    const char* Name;
    TSpeedButton* TMain::*Tool;
    Opener Opens;
    const char* BoxText; // how the box's text begins
};

void PrintTo(const BoxCase& c, std::ostream* os)
{
    *os << c.Name;
}

class BoxDuringDrag : public ToolsTest
{
protected:
    void SetUp() override
    {
        ToolsTest::SetUp();
        TMain& main = Editor();
        main.Tiles[main.CurTile] = PatternTile(9);
        main.SourceTile = 1; // Move needs one; Fill's shift press is made without it below
        TMouseEvent release = main.pbTile->OnMouseUp;
        main.pbTile->OnMouseUp = [this, release](TObject* s, TMouseButton b, TShiftState st, int x,
                                                 int y) {
            ++releases;
            release(s, b, st, x, y);
        };
    }

    // Holds the left button down at cell (3, 4), then opens the case's box; while it is open
    // both buttons come up over it.
    void DragIntoTheBox(TSpeedButton* tool, Opener opens)
    {
        TMain& main = Editor();
        ChooseTool(tool);
        RealBoxes boxes(dialogs);
        boxes.OnNextBox([this](QWidget& box) {
            auto* message = qobject_cast<QMessageBox*>(&box);
            shownText = message ? message->text().toStdString() : "(not a message box)";
            canvas->ReleaseThroughTheWindow(Qt::RightButton);
            canvas->ReleaseThroughTheWindow(Qt::LeftButton);
        });
        MoveToCell(3, 4);
        canvas->Press(Qt::LeftButton);
        MoveToCell(5, 6);
        if (opens == Opener::ShiftRightPress) {
            main.SourceTile = -1;
            input.ShiftDown = true;
            canvas->Press(Qt::RightButton);
            input.ShiftDown = false;
        } else {
            files.Armed = FaultyFileSystem::Fault{"Write", 1, ENOSPC};
            QTest::keyClick(main.Window(), Qt::Key_S, Qt::ControlModifier);
        }
        ASSERT_EQ(boxes.Answered(), 1);
    }

    int releases = 0;
    std::string shownText;
};

class BoxMidDrag : public BoxDuringDrag, public ::testing::WithParamInterface<BoxCase>
{
};

} // namespace

TEST_P(BoxMidDrag, EndsTheDragOnceAndNothingIsAppliedAfterTheBox)
{
    const BoxCase& c = GetParam();
    TMain& main = Editor();
    DragIntoTheBox(main.*c.Tool, c.Opens);
    EXPECT_EQ(shownText.rfind(c.BoxText, 0), 0u) << shownText;
    EXPECT_EQ(releases, 1);
    EXPECT_FALSE(main.Drawing);
    EXPECT_FALSE(main.Selecting);

    const TTile afterTheBox = Current();
    ChooseTool(main.sbPaint);
    for (int cell = 0; cell < 16; ++cell)
        MoveToCell(cell, 15 - cell);
    EXPECT_TRUE(SameTile(afterTheBox, Current()));
    EXPECT_EQ(releases, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, BoxMidDrag,
    ::testing::Values(
        BoxCase{"ShiftFillWithoutSource", &TMain::sbFill, Opener::ShiftRightPress,
                "No source tile set."},
        BoxCase{"FailedSaveWhilePainting", &TMain::sbPaint, Opener::FailedSave, "Disk full."},
        BoxCase{"FailedSaveWhileChanging", &TMain::sbChange, Opener::FailedSave, "Disk full."},
        BoxCase{"FailedSaveWhileMoving", &TMain::sbMove, Opener::FailedSave, "Disk full."},
        BoxCase{"FailedSaveWhileSelectingABrush", &TMain::sbBrush, Opener::FailedSave,
                "Disk full."}),
    CaseName());

// The release's own steps run when the box opens: the brush is cut from the anchor to the cell
// under the pointer then, and Paint is chosen.
TEST_F(BoxDuringDrag, ABrushSelectionIsCutWhereThePointerWasWhenTheBoxOpened)
{
    TMain& main = Editor();
    DragIntoTheBox(main.sbBrush, Opener::FailedSave);
    EXPECT_TRUE(main.sbPaint->Down());
    ASSERT_EQ(main.BrushWidth, 3);
    ASSERT_EQ(main.BrushHeight, 3);
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 3; ++y)
            EXPECT_EQ(main.BrushPixels[PixelIndex(x, y)], Current()[PixelIndex(3 + x, 4 + y)])
                << "brush pixel " << x << ", " << y;
}

// A menu dropped down by its key mid-drag takes the release the same way; the drag ends at the
// first move after, before that move applies anything.
TEST_F(BoxDuringDrag, AMenuOpenedMidDragEndsTheDragAtTheNextMove)
{
    TMain& main = Editor();
    MoveToCell(3, 4);
    canvas->Press(Qt::LeftButton);
    QTest::keyClick(main.Window(), Qt::Key_T, Qt::AltModifier);
    QWidget* menu = QApplication::activePopupWidget();
    ASSERT_NE(menu, nullptr) << "Alt+T opened no menu";
    canvas->ReleaseThroughTheWindow(Qt::LeftButton);
    menu->close();
    ASSERT_EQ(QApplication::activePopupWidget(), nullptr);

    const TTile afterTheMenu = Current();
    for (int cell = 0; cell < 16; ++cell)
        MoveToCell(cell, 15 - cell);
    EXPECT_TRUE(SameTile(afterTheMenu, Current()));
    EXPECT_EQ(releases, 1);
    EXPECT_FALSE(main.Drawing);
}
