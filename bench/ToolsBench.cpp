// Timing of a drag move with and without a brush and of the worst fills, beside one cell's repaint.
#include "ui/Mainunit.h"

#include <QApplication>
#include <QMouseEvent>
#include <QRect>
#include <QWidget>
#include <benchmark/benchmark.h>

namespace {

// Reports Shift as held or not, as the benchmark asks.
class ShiftSwitch : public TInputState
{
public:
    bool Held = false;
    bool KeyDown(int virtualKey) override { return virtualKey == VK_SHIFT && Held; }
    TPoint CursorPos() override { return {-10000, -10000}; }
};

ShiftSwitch shift;

// One shown window for every run.
TMain& Window()
{
    static TMain* main = [] {
        Application->SetInput(&shift);
        auto* m = new TMain();
        m->Show();
        QApplication::processEvents();
        return m;
    }();
    return *main;
}

// Paints now everything a move marked (cells and the position label), as the event loop would.
void RepaintMarked()
{
    QApplication::processEvents();
}

void SendToCanvas(TMain& main, QEvent::Type type, Qt::MouseButton button, int x, int y)
{
    const QPointF local(x, y);
    QWidget* canvas = main.pbTile->Widget();
    QMouseEvent event(type, local, canvas->mapToGlobal(local), button,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(canvas, &event);
}

// Moves back and forth between two cells with the left button held and the tool `tool` down;
// with `swapColor` the drawing colour changes between moves, so that a fill always has work.
void DragMove(benchmark::State& state, TSpeedButton* TMain::*tool, SmallInt brushSize,
              bool swapColor = false)
{
    TMain& main = Window();
    (main.*tool)->SetDown(true);
    for (int i = 0; i < TilePixels; ++i)
        main.BrushPixels[i] = static_cast<std::uint8_t>(i % 3 + 1);
    main.BrushWidth = brushSize;
    main.BrushHeight = brushSize;
    main.RColor = 0;
    SendToCanvas(main, QEvent::MouseMove, Qt::NoButton, 60, 60);
    SendToCanvas(main, QEvent::MouseButtonPress, Qt::LeftButton, 60, 60);
    RepaintMarked();
    int x = 60;
    for (auto _ : state) {
        x = x == 60 ? 68 : 60;
        if (swapColor)
            main.DrawColor = static_cast<SmallInt>(3 - main.DrawColor);
        SendToCanvas(main, QEvent::MouseMove, Qt::NoButton, x, 60);
        RepaintMarked();
    }
    SendToCanvas(main, QEvent::MouseButtonRelease, Qt::LeftButton, x, 60);
    RepaintMarked();
    main.BrushWidth = 0;
    main.BrushHeight = 0;
    main.sbPaint->SetDown(true);
}

void BM_ToolsDragMoveNoBrush(benchmark::State& state)
{
    DragMove(state, &TMain::sbPaint, 0);
}

void BM_ToolsDragMoveBrush16(benchmark::State& state)
{
    DragMove(state, &TMain::sbPaint, 16);
}

// The worst Fill drag: every move floods all 256 pixels, in the other of two colours.
void BM_ToolsDragMoveFill(benchmark::State& state)
{
    TMain& main = Window();
    shift.Held = false;
    main.Tiles[main.CurTile] = TTile{};
    main.LColor = 1;
    DragMove(state, &TMain::sbFill, 0, true);
    main.LColor = 3;
}

// Every run fills all 256 pixels: the tile swaps between two colours.
void BM_ToolsPlainFillWholeTile(benchmark::State& state)
{
    TMain& main = Window();
    shift.Held = false;
    main.Tiles[main.CurTile] = TTile{};
    main.DrawColor = 1;
    for (auto _ : state) {
        main.FillAt(7, 7);
        main.DrawColor = static_cast<SmallInt>(3 - main.DrawColor);
        benchmark::DoNotOptimize(main.Tiles[main.CurTile].data());
    }
}

// Source and target both of one colour: the walk visits all 256 pixels and leaves them so.
void BM_ToolsSourceFillWholeTile(benchmark::State& state)
{
    TMain& main = Window();
    shift.Held = true;
    main.Tiles[main.CurTile] = TTile{};
    main.SourceTile = 100;
    main.Tiles[100] = TTile{};
    for (auto _ : state) {
        main.FillAt(7, 7);
        benchmark::DoNotOptimize(main.Tiles[main.CurTile].data());
    }
    shift.Held = false;
}

// The reference: only the repaint of one canvas cell, marked as the tools mark it.
void BM_ToolsRepaintOneCell(benchmark::State& state)
{
    TMain& main = Window();
    for (auto _ : state) {
        main.InvalidateRect(TRect{60, 60, 68, 68});
        RepaintMarked();
    }
}

} // namespace

BENCHMARK(BM_ToolsDragMoveNoBrush);
BENCHMARK(BM_ToolsDragMoveBrush16);
BENCHMARK(BM_ToolsDragMoveFill);
BENCHMARK(BM_ToolsPlainFillWholeTile);
BENCHMARK(BM_ToolsSourceFillWholeTile);
BENCHMARK(BM_ToolsRepaintOneCell);
