// Canvas mouse input and expected repaint rectangles for the drawing tools' tests.
#include "ToolsTestSupport.h"

#include <QApplication>
#include <QMainWindow>
#include <QMouseEvent>
#include <QTest>
#include <QWindow>

// The line break is "\n\r", in that order, and the tests compare it character for character.
const char* const NoSourceText =
    "No source tile set. Select the tile\n\rand right click on Move to set.";

// Delivers the event synchronously to the widget, past the window system and its mouse grab.
// Callers update the held buttons first, since a Qt mouse event carries the button state as it is
// after the change.
void MouseOn::Send(int type, Qt::MouseButton button, QPoint at, Qt::KeyboardModifiers mods)
{
    const QPointF local(at);
    QMouseEvent event(static_cast<QEvent::Type>(type), local, widget->mapToGlobal(local), button,
                      held, mods);
    QApplication::sendEvent(widget, &event);
}

void MouseOn::Move(int x, int y, Qt::KeyboardModifiers mods)
{
    // Remembered before sending, because later presses and releases are sent from here.
    position = QPoint(x, y);
    Send(QEvent::MouseMove, Qt::NoButton, position, mods);
}

void MouseOn::Press(Qt::MouseButton button, Qt::KeyboardModifiers mods)
{
    held |= button;
    Send(QEvent::MouseButtonPress, button, position, mods);
}

// Leaves the remembered position alone, so a following release still goes to the last moved
// position.
void MouseOn::PressAt(Qt::MouseButton button, QPoint at)
{
    held |= button;
    Send(QEvent::MouseButtonPress, button, at, Qt::NoModifier);
}

void MouseOn::Release(Qt::MouseButton button)
{
    held &= ~Qt::MouseButtons(button);
    Send(QEvent::MouseButtonRelease, button, position, Qt::NoModifier);
}

void MouseOn::ReleaseThroughTheWindow(Qt::MouseButton button)
{
    // Cleared here too, so that later events report the right buttons whichever widget receives
    // this release.
    held &= ~Qt::MouseButtons(button);
    QWidget* window = widget->window();
    QTest::mouseRelease(window->windowHandle(), button, Qt::NoModifier,
                        widget->mapTo(window, position));
}

void ToolsTest::SetUp()
{
    // The base set-up comes first: the next line needs its editor window.
    ShownEditorTest::SetUp();
    mouse = std::make_unique<MouseOn>(Editor().pbTile->Widget());
    canvas = mouse.get();
}

void ToolsTest::MoveToCell(int x, int y)
{
    // Cells are 8 pixels wide: cell (5, 11) gives (43, 92), which divides back to 5 and 11.
    canvas->Move(8 * x + 3, 8 * y + 4);
}

void ToolsTest::ClickCell(int x, int y, Qt::MouseButton button)
{
    MoveToCell(x, y);
    canvas->Press(button);
    canvas->Release(button);
}

void ToolsTest::ChooseTool(TSpeedButton* tool)
{
    QTest::mouseClick(tool->Widget(), Qt::LeftButton);
}

void ToolsTest::MakeCurrent(int tile)
{
    TMain& main = Editor();
    main.CurTile = static_cast<SmallInt>(tile);
    main.CurTileX = static_cast<SmallInt>(tile % 16);
    main.CurTileY = static_cast<SmallInt>(tile / 16);
}

// One cell larger than the brush each way, so size 0 still gives the cursor's cell. A 3 x 2 brush
// at (0, 15) gives left 8 * (0 - 1) + 4 = -4 and right -4 + 24 + 8 = 28. The brush size is read at
// the time of the call.
Invalidation ToolsTest::FootprintAt(int cx, int cy)
{
    const TMain& main = Editor();
    const int left = 8 * (cx - main.BrushWidth / 2) + 4;
    const int top = 8 * (cy - main.BrushHeight / 2) + 4;
    return Invalidation{
        "", TRect{left, top, left + 8 * main.BrushWidth + 8, top + 8 * main.BrushHeight + 8}};
}

Invalidation ToolsTest::CursorCellAt(int cx, int cy) const
{
    return Invalidation{"", TRect{8 * cx + 4, 8 * cy + 4, 8 * cx + 12, 8 * cy + 12}};
}

// The order is canvas, preview, sheet square; tests compare it as a sequence and pick out the last
// entry by index.
std::vector<Invalidation> ToolsTest::WholeTile()
{
    const TMain& main = Editor();
    const int sheetLeft = 4 + 16 * main.CurTileX;
    const int sheetTop = 136 + 16 * main.CurTileY;
    return {Invalidation{"", TRect{4, 4, 132, 132}}, Invalidation{"", TRect{136, 68, 168, 100}},
            Invalidation{"", TRect{sheetLeft, sheetTop, sheetLeft + 16, sheetTop + 16}}};
}
