// Canvas mouse input and expected repaint rectangles for the drawing tools' tests.
#pragma once

#include "EditorFixture.h"

#include <QPoint>
#include <Qt>

class QWidget;

// Sends real mouse events straight to one control's widget, keeping the held buttons as a
// pointer device would.
class MouseOn
{
public:
    explicit MouseOn(QWidget* widget) : widget(widget) {}
    // Moves to (x, y) in the widget's own pixels.
    void Move(int x, int y, Qt::KeyboardModifiers mods = Qt::NoModifier);
    // Presses at the last moved position, or at `at` when given.
    void Press(Qt::MouseButton button, Qt::KeyboardModifiers mods = Qt::NoModifier);
    void PressAt(Qt::MouseButton button, QPoint at);
    void Release(Qt::MouseButton button);
    // Lets go of the button through the window system, which gives the release to whatever has
    // the mouse then: while a modal box is open, the box's loop takes it.
    void ReleaseThroughTheWindow(Qt::MouseButton button);

private:
    void Send(int type, Qt::MouseButton button, QPoint at, Qt::KeyboardModifiers mods);
    QWidget* widget;
    QPoint position{0, 0};
    Qt::MouseButtons held;
};

// A shown editor window with a mouse on its canvas.
class ToolsTest : public ShownEditorTest
{
protected:
    void SetUp() override;

    TTile& Current() { return Editor().Tiles[Editor().CurTile]; }
    // Moves the pointer to the middle of canvas cell (x, y).
    void MoveToCell(int x, int y);
    // A press and release at cell (x, y) after moving there.
    void ClickCell(int x, int y, Qt::MouseButton button = Qt::LeftButton);
    // Makes `tool` the active tool by a left click on its button.
    void ChooseTool(TSpeedButton* tool);
    void MakeCurrent(int tile);

    // What the window is told to repaint, in client coordinates.
    Invalidation FootprintAt(int cx, int cy);
    Invalidation CursorCellAt(int cx, int cy) const;
    std::vector<Invalidation> WholeTile();
    Invalidation WholeCanvas() const { return Invalidation{"pbTile", TRect{4, 4, 132, 132}}; }

    MouseOn* canvas = nullptr;

private:
    std::unique_ptr<MouseOn> mouse;
};

// The editor's exact text when a source tile is needed.
extern const char* const NoSourceText;
