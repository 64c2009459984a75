// Repaints in two passes: what was sent on the last pass waits for the next, and nothing marked
// is ever left unpainted. Qt's offscreen platform has no shared memory, so the passes are off
// there unless a test turns them on.
#include "toolkit/RepaintPasses.h"
#include "CaseName.h"
#include "ToolsTestSupport.h"

#include <QApplication>
#include <QEventLoop>
#include <QLabel>
#include <QMainWindow>
#include <QPaintEvent>
#include <QRegion>
#include <QTimer>

namespace {

// What every pass painted, in client coordinates: the paint regions of all the window's widgets,
// which together are what the backing store sends.
struct RegionLog : QObject
{
    explicit RegionLog(TMain& main) : window(main.Window()), client(main.Client())
    {
        window->installEventFilter(this);
        for (QWidget* w : client->findChildren<QWidget*>())
            w->installEventFilter(this);
        client->installEventFilter(this);
    }

    bool eventFilter(QObject* target, QEvent* event) override
    {
        if (event->type() == QEvent::UpdateRequest && target == window) {
            Passes.emplace_back();
        } else if (event->type() == QEvent::Paint && target != window && !Passes.empty()) {
            auto* w = static_cast<QWidget*>(target);
            Passes.back() +=
                static_cast<QPaintEvent*>(event)->region().translated(w->mapTo(client, QPoint()));
        }
        return false;
    }

    QMainWindow* window;
    QWidget* client;
    std::vector<QRegion> Passes;
};

// The rule of Qt's X11 backing store: a pass waits when it paints over an area sent since the
// last wait.
struct BackingStore
{
    bool Paints(const QRegion& pass)
    {
        const bool waits = pass.intersects(sent);
        if (waits)
            sent = QRegion();
        sent += pass;
        return waits;
    }
    QRegion sent;
};

class RepaintPassesTest : public ToolsTest
{
protected:
    void SetUp() override
    {
        ToolsTest::SetUp();
        EXPECT_FALSE(Editor().RepaintPasses().Enabled());
        Editor().RepaintPasses().SetEnabled(true);
    }

    // Turns the event loop as the program's own does, waits included.
    static void RunLoop()
    {
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }

    // The canvas as shown matches a repaint of all of it: no marked area was left unpainted.
    void ExpectCanvasWhole()
    {
        TMain& main = Editor();
        const QImage shown = main.pbTile->Image().copy();
        main.pbTile->PaintClipped(TRect{0, 0, 128, 128});
        EXPECT_EQ(main.pbTile->Image(), shown);
        EXPECT_EQ(static_cast<QLabel*>(main.lbPos->Widget())->text().toStdString(),
                  main.lbPos->Caption());
    }

    // The client areas each repaint pass painted during `input` and the loop's turn after it:
    // the canvas's clip rectangles and the position label.
    std::vector<TRectSet> PassesOf(const std::function<void()>& input)
    {
        PassLog log(Editor());
        input();
        RunLoop();
        return log.Passes;
    }

    // The regions each pass painted during `input` and the loop's turn after it.
    std::vector<QRegion> RegionsOf(const std::function<void()>& input)
    {
        RegionLog log(Editor());
        input();
        RunLoop();
        return log.Passes;
    }

    // Whether the first pass to paint the middle of canvas cell (x, y) waits; every pass goes
    // to the backing store.
    static bool CellCentreWaits(const std::vector<QRegion>& passes, BackingStore& store, int x,
                                int y)
    {
        const QPoint centre(8 + 8 * x, 8 + 8 * y);
        bool painted = false, waits = false;
        for (const QRegion& pass : passes) {
            const bool passWaits = store.Paints(pass);
            if (!painted && pass.contains(centre)) {
                painted = true;
                waits = passWaits;
            }
        }
        EXPECT_TRUE(painted) << "cell " << x << ", " << y << " was not painted";
        return waits;
    }

    void SetBrush16()
    {
        TMain& main = Editor();
        for (int i = 0; i < TilePixels; ++i)
            main.BrushPixels[static_cast<std::size_t>(i)] =
                static_cast<std::uint8_t>(i % 2 ? 3 : 1);
        main.BrushWidth = main.BrushHeight = 16;
        // The hover timer finds the pointer over the canvas: the overlay stays, no tick repaints.
        const QPoint global = main.pbTile->Widget()->mapToGlobal(QPoint(64, 64));
        input.Cursor = TPoint{global.x(), global.y()};
        main.CursorInside = true;
    }

    // Whether the pass that paints canvas cell (x, y) waits for the server, by the rule of Qt's
    // X11 backing store: a pass waits when it paints over an area sent since the last wait.
    static bool CellWaits(const std::vector<TRectSet>& passes, TRectSet& sent, int x, int y)
    {
        const TRect cell{4 + 8 * x, 4 + 8 * y, 12 + 8 * x, 12 + 8 * y};
        bool waits = false;
        for (const TRectSet& pass : passes) {
            const bool passWaits = pass.Intersects(sent);
            if (pass.Intersects(cell))
                waits = passWaits;
            if (passWaits)
                sent.Clear();
            for (const TRect& r : pass)
                sent.AddCovering(r);
        }
        return waits;
    }

    // Drags along the second row of cells; counts the moves whose cell waits. A first drag has
    // the label make a picture of each new caption, which is a paint of its own: it goes first.
    int WaitingMoves()
    {
        for (int x = 0; x < 16; ++x)
            MoveToCell(x, 1);
        TRectSet sent;
        CellWaits(PassesOf([&] { MoveToCell(0, 1); }), sent, 0, 1);
        CellWaits(PassesOf([&] { canvas->Press(Qt::LeftButton); }), sent, 0, 1);
        int waiting = 0;
        for (int x = 1; x < 16; ++x)
            waiting += CellWaits(PassesOf([&] { MoveToCell(x, 1); }), sent, x, 1);
        canvas->Release(Qt::LeftButton);
        RunLoop();
        return waiting;
    }

private:
    // Starts a new pass at each update request to the window; notes the areas painted.
    struct PassLog : QObject
    {
        explicit PassLog(TMain& main) : main(main), paint(main.pbTile->OnPaint)
        {
            main.Window()->installEventFilter(this);
            main.lbPos->Widget()->installEventFilter(this);
            main.pbTile->OnPaint = [this](TObject* sender) {
                const TRect clip = this->main.pbTile->Canvas().ClipRect;
                Note(TRect{clip.Left + 4, clip.Top + 4, clip.Right + 4, clip.Bottom + 4});
                paint(sender);
            };
        }
        ~PassLog() override { main.pbTile->OnPaint = paint; }

        bool eventFilter(QObject* target, QEvent* event) override
        {
            if (event->type() == QEvent::UpdateRequest)
                Passes.emplace_back();
            else if (event->type() == QEvent::Paint && target == main.lbPos->Widget() &&
                     !Passes.empty())
                Note(main.lbPos->BoundsRect());
            return false;
        }

        void Note(const TRect& r)
        {
            if (!Passes.empty())
                Passes.back().AddCovering(r);
        }

        TMain& main;
        const TNotifyEvent paint;
        std::vector<TRectSet> Passes;
    };
};

TEST_F(RepaintPassesTest, NoMoveWaitsBeforeItsCellIsShown)
{
    EXPECT_EQ(WaitingMoves(), 0);
    ExpectCanvasWhole();
}

// The rule the test above checks by: in one pass, each move would wait.
TEST_F(RepaintPassesTest, InOnePassEveryMoveWouldWait)
{
    Editor().RepaintPasses().SetEnabled(false);
    EXPECT_EQ(WaitingMoves(), 15);
}

TEST_F(RepaintPassesTest, AFrameWhoseAreasAllWaitIsPaintedWhenTheLoopTurns)
{
    MoveToCell(5, 5);
    RunLoop();
    // The press marks only the cell under the pointer, sent by the move: all of it waits.
    const std::vector<TRectSet> passes = PassesOf([&] { canvas->Press(Qt::LeftButton); });
    ASSERT_EQ(passes.size(), 1u);
    EXPECT_EQ(std::vector<TRect>(passes[0].begin(), passes[0].end()),
              (std::vector<TRect>{{44, 44, 52, 52}}));
    EXPECT_EQ(Editor().pbTile->PixelAt(44, 44), clWhite);
    canvas->Release(Qt::LeftButton);
    RunLoop();
    ExpectCanvasWhole();
}

struct DragCase
{
    std::string Name;
    SmallInt Brush;
};

class HeldDrag : public RepaintPassesTest, public ::testing::WithParamInterface<DragCase>
{
};

// A serpentine drag and back, each move through the program's loop: every pixel of the canvas and
// the position label end as a whole repaint shows them.
TEST_P(HeldDrag, EndsWithEveryAreaPainted)
{
    Editor().BrushWidth = Editor().BrushHeight = GetParam().Brush;
    Editor().CursorInside = true;
    MoveToCell(0, 0);
    RunLoop();
    canvas->Press(Qt::LeftButton);
    for (int y = 0; y < 4; ++y)
        for (int i = 0; i < 16; ++i) {
            MoveToCell(y % 2 ? 15 - i : i, y);
            RunLoop();
        }
    ExpectCanvasWhole();
    canvas->Release(Qt::LeftButton);
    RunLoop();
    ExpectCanvasWhole();
}

INSTANTIATE_TEST_SUITE_P(Brushes, HeldDrag,
                         ::testing::Values(DragCase{"NoBrush", 0}, DragCase{"Brush16", 16}),
                         CaseName());

// A whole canvas was sent with the pointer on it: once the loop is idle, the pixel of it farthest
// from the pointer is repainted alone, so that the backing store waits there and then.
TEST_F(RepaintPassesTest, WhatWasSentAroundThePointerSettlesOnOnePixelFarFromIt)
{
    MoveToCell(3, 2);
    RunLoop();
    const std::vector<QRegion> passes = RegionsOf([&] { Editor().pbTile->Invalidate(); });
    ASSERT_EQ(passes.size(), 2u);
    EXPECT_EQ(passes[0], QRegion(4, 4, 128, 128));
    EXPECT_EQ(passes[1], QRegion(131, 131, 1, 1));
    ExpectCanvasWhole();
    // Settled: the next turns of the loop paint nothing more.
    EXPECT_TRUE(RegionsOf([] {}).empty());
}

// A Paint move sends its two cells, then the label it left waiting; no pass more.
TEST_F(RepaintPassesTest, APaintMoveHasNoPassToSettle)
{
    for (int x = 0; x < 4; ++x) {
        MoveToCell(x, 1);
        RunLoop();
    }
    const std::vector<QRegion> passes = RegionsOf([&] { MoveToCell(4, 1); });
    ASSERT_EQ(passes.size(), 2u);
    EXPECT_EQ(passes[0], QRegion(28, 12, 16, 8));
    EXPECT_EQ(passes[1], QRegion(172, 84, 33, 15));
}

// The position label shows what a pointer move did, beside the canvas: its caption waits for the
// pass after the cells, also when the label was not sent before.
TEST_F(RepaintPassesTest, ThePositionLabelWaitsForThePassAfterTheCells)
{
    MoveToCell(6, 6);
    RunLoop();
    // The canvas repainted whole is settled far from the pointer: the label counts as not sent.
    RegionsOf([&] { Editor().pbTile->Invalidate(); });
    const std::vector<QRegion> passes = RegionsOf([&] { MoveToCell(7, 6); });
    ASSERT_EQ(passes.size(), 3u);
    EXPECT_EQ(passes[0], QRegion(52, 52, 16, 8));
    EXPECT_EQ(passes[1], QRegion(172, 84, 33, 15));
    // Neither pass waited, so the cells are still unsettled: the label's far corner settles.
    EXPECT_EQ(passes[2], QRegion(204, 98, 1, 1));
    ExpectCanvasWhole();
}

// A caption shown for the first time is laid out and kept as a picture, which takes the
// processor a while: none of it happens before the cells under the pointer are on the screen.
TEST_F(RepaintPassesTest, ANewCaptionIsLaidOutAfterTheCellsArePainted)
{
    struct LabelLog : QObject
    {
        bool eventFilter(QObject* target, QEvent* event) override
        {
            if (event->type() == QEvent::UpdateRequest)
                Events.push_back("pass");
            else if (event->type() == QEvent::Paint && target == label)
                Events.push_back("label");
            return false;
        }
        QObject* label = nullptr;
        std::vector<std::string> Events;
    } log;
    TMain& main = Editor();
    log.label = main.lbPos->Widget();
    main.Window()->installEventFilter(&log);
    main.lbPos->Widget()->installEventFilter(&log);
    MoveToCell(9, 11);
    RunLoop();
    log.Events.clear();
    MoveToCell(10, 11);
    RunLoop();
    ASSERT_GE(log.Events.size(), 3u);
    EXPECT_EQ(log.Events[0], "pass");
    EXPECT_EQ(log.Events[1], "pass");
    EXPECT_EQ(main.lbPos->Caption(), "10, 11");
    ExpectCanvasWhole();
}

// A 16 x 16 brush's footprints overlap all but a strip, and start from a canvas sent whole; yet
// no move waits before its cell under the pointer is painted, and nothing is left unpainted.
TEST_F(RepaintPassesTest, ABrushDragNeverWaitsBeforeTheCellUnderThePointer)
{
    SetBrush16();
    MoveToCell(3, 2);
    RunLoop();
    BackingStore store;
    for (const QRegion& pass : RegionsOf([&] { Editor().pbTile->Invalidate(); }))
        store.Paints(pass);
    for (const QRegion& pass : RegionsOf([&] { canvas->Press(Qt::LeftButton); }))
        store.Paints(pass);
    std::vector<std::string> waiting;
    for (int y = 2; y < 5; ++y)
        for (int i = 0; i < 16; ++i) {
            const int x = y % 2 ? 15 - i : i;
            if (CellCentreWaits(RegionsOf([&] { MoveToCell(x, y); }), store, x, y))
                waiting.push_back(std::to_string(x) + ", " + std::to_string(y));
        }
    EXPECT_EQ(waiting, std::vector<std::string>{});
    ExpectCanvasWhole();
    canvas->Release(Qt::LeftButton);
    RunLoop();
    ExpectCanvasWhole();
}

TEST(RectSet, AFullSetBecomesOneRectangleCoveringAll)
{
    TRectSet set;
    for (int i = 0; i < TRectSet::Capacity; ++i)
        ASSERT_TRUE(set.Add(TRect{10 * i, 0, 10 * i + 5, 5}));
    EXPECT_FALSE(set.Intersects(TRect{5, 0, 10, 5}));
    EXPECT_FALSE(set.Add(TRect{0, 100, 1, 101}));
    set.AddCovering(TRect{0, 100, 1, 101});
    EXPECT_EQ(std::vector<TRect>(set.begin(), set.end()), (std::vector<TRect>{{0, 0, 155, 101}}));
    EXPECT_TRUE(set.Intersects(TRect{5, 0, 10, 5}));
}

// Footprints reach past the canvas, over the preview, the sheet and the labels, which they only
// repaint as they are. A move's first pass paints the canvas alone; the window around it comes in
// the next pass, and by the time the loop is idle every area the move marked is painted.
TEST_F(RepaintPassesTest, ABrushMovePaintsTheCanvasFirstAndTheWindowAroundItNext)
{
    SetBrush16();
    TMain& main = Editor();
    for (int x = 9; x < 13; ++x) {
        MoveToCell(x, 9);
        RunLoop();
    }
    invalidations.clear();
    const std::vector<QRegion> passes = RegionsOf([&] { MoveToCell(13, 9); });
    ASSERT_GE(passes.size(), 2u);
    EXPECT_EQ(passes[0] - QRegion(4, 4, 128, 128), QRegion());
    EXPECT_TRUE(passes[0].contains(QPoint(4 + 8 * 13 + 4, 4 + 8 * 9 + 4)));
    QRegion marked;
    for (const Invalidation& i : invalidations)
        marked += QRect(i.Rect.Left, i.Rect.Top, i.Rect.Width(), i.Rect.Height());
    marked &= QRect(0, 0, 264, 268);
    // Panels and the check box are windows of their own, which a marked area never repaints.
    for (const TControl* windowed :
         {static_cast<TControl*>(main.plBlack), static_cast<TControl*>(main.plCyan),
          static_cast<TControl*>(main.plMagenta), static_cast<TControl*>(main.plWhite),
          static_cast<TControl*>(main.cbBgBrush)}) {
        const TRect r = windowed->BoundsRect();
        marked -= QRect(r.Left, r.Top, r.Width(), r.Height());
    }
    QRegion painted;
    for (const QRegion& pass : passes)
        painted += pass;
    EXPECT_NE(marked - QRegion(4, 4, 128, 128), QRegion());
    EXPECT_EQ(marked - painted, QRegion());
    ExpectCanvasWhole();
}

// Areas marked again and again would fill the set: a rectangle inside one already there adds
// nothing, and one that covers others takes their place.
TEST(RectSet, KeepsNoRectangleThatAnotherCovers)
{
    TRectSet set;
    ASSERT_TRUE(set.Add(TRect{0, 0, 8, 8}));
    ASSERT_TRUE(set.Add(TRect{20, 0, 28, 8}));
    ASSERT_TRUE(set.Add(TRect{2, 2, 6, 6}));
    EXPECT_EQ(std::vector<TRect>(set.begin(), set.end()),
              (std::vector<TRect>{{0, 0, 8, 8}, {20, 0, 28, 8}}));
    ASSERT_TRUE(set.Add(TRect{0, 0, 16, 16}));
    EXPECT_EQ(std::vector<TRect>(set.begin(), set.end()),
              (std::vector<TRect>{{20, 0, 28, 8}, {0, 0, 16, 16}}));
}

} // namespace
