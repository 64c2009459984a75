// Timing of the sheet, the canvas and one canvas cell repainted to the screen, each beside a
// reference that fills the same area of a same-size image with one colour and shows it.
#include "ui/Mainunit.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMainWindow>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <benchmark/benchmark.h>

namespace {

// The least a paint box could do: fill the dirty part of its image, copy it to the screen.
class ReferenceBox : public QWidget
{
public:
    ReferenceBox(QWidget* parent, QRect geometry)
        : QWidget(parent), image(geometry.size(), QImage::Format_RGB32)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setGeometry(geometry);
    }

protected:
    void paintEvent(QPaintEvent* e) override
    {
        const QRect r = e->rect() & image.rect();
        colour ^= 0x00FFFFFFu;
        for (int y = r.top(); y <= r.bottom(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            std::fill(line + r.left(), line + r.right() + 1, colour);
        }
        QPainter painter(this);
        painter.drawImage(r, image, r);
    }

private:
    QImage image;
    QRgb colour = 0xFF000000u;
};

struct Views
{
    TMain* main;
    QWidget* referenceWindow;
    ReferenceBox* sheet;
    ReferenceBox* canvas;
    ReferenceBox* preview;
};

TBank Speckled()
{
    TBank bank{};
    for (int n = 0; n < TileCount; ++n)
        for (int i = 0; i < TilePixels; ++i)
            bank[n][i] = static_cast<std::uint8_t>((n + i * 7 + i / 16) % 4);
    return bank;
}

// Painting goes to the screen only once the window system has exposed the window.
void WaitExposed(QWidget* window)
{
    QElapsedTimer clock;
    clock.start();
    while (!(window->windowHandle() && window->windowHandle()->isExposed()) &&
           clock.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    QApplication::processEvents();
}

// One shown editor and one shown reference window, laid out alike, for every run.
Views& Shown()
{
    static Views views = [] {
        auto* m = new TMain();
        m->Tiles = Speckled();
        m->Show();
        auto* window = new QWidget();
        window->resize(264, 268);
        auto* sheet = new ReferenceBox(window, QRect(4, 136, 256, 128));
        auto* canvas = new ReferenceBox(window, QRect(4, 4, 128, 128));
        auto* preview = new ReferenceBox(window, QRect(136, 68, 32, 32));
        window->show();
        WaitExposed(m->Window());
        WaitExposed(window);
        return Views{m, window, sheet, canvas, preview};
    }();
    return views;
}

// Changes pixel (x, y) of tile n, repaints once and checks that `box` shows the change at
// (bx, by): a figure for a repaint that paints nothing would mean nothing.
bool ShowsAChange(TMain& m, TPaintBox& box, int n, int x, int y, int bx, int by)
{
    std::uint8_t& pixel = m.Tiles[n][PixelIndex(x, y)];
    pixel = static_cast<std::uint8_t>((pixel + 1) % 4);
    box.Widget()->repaint();
    return box.PixelAt(bx, by) == Palette[pixel];
}

void Repaint(benchmark::State& state, QWidget* widget, QRect area)
{
    for (auto _ : state)
        widget->repaint(area);
    state.SetItemsProcessed(state.iterations());
}

void SheetRepaint(benchmark::State& state)
{
    Views& v = Shown();
    v.main->sbTile->SetDown(false);
    if (!ShowsAChange(*v.main, *v.main->pbAll, 37, 3, 4, 83, 36))
        state.SkipWithError("the sheet was not repainted");
    Repaint(state, v.main->pbAll->Widget(), QRect(0, 0, 256, 128));
}

void SheetReference(benchmark::State& state)
{
    Repaint(state, Shown().sheet, QRect(0, 0, 256, 128));
}

void CanvasRepaint(benchmark::State& state)
{
    Views& v = Shown();
    v.main->CursorInside = false;
    if (!ShowsAChange(*v.main, *v.main->pbTile, v.main->CurTile, 9, 2, 76, 20))
        state.SkipWithError("the canvas was not repainted");
    Repaint(state, v.main->pbTile->Widget(), QRect(0, 0, 128, 128));
}

void CanvasReference(benchmark::State& state)
{
    Repaint(state, Shown().canvas, QRect(0, 0, 128, 128));
}

void PreviewRepaint(benchmark::State& state)
{
    Views& v = Shown();
    if (!ShowsAChange(*v.main, *v.main->pbPreview, v.main->CurTile, 5, 6, 10, 12))
        state.SkipWithError("the preview was not repainted");
    Repaint(state, v.main->pbPreview->Widget(), QRect(0, 0, 32, 32));
}

void PreviewReference(benchmark::State& state)
{
    Repaint(state, Shown().preview, QRect(0, 0, 32, 32));
}

// The footprint of the cursor box over cell (7, 7): the part of the canvas the window marks.
void FootprintRepaint(benchmark::State& state)
{
    Views& v = Shown();
    TMain& m = *v.main;
    m.CursorInside = true;
    m.BrushWidth = m.BrushHeight = 0;
    m.CursorX = m.CursorY = 7;
    if (!ShowsAChange(m, *m.pbTile, m.CurTile, 7, 7, 60, 60) || m.pbTile->PixelAt(56, 56) != clRed)
        state.SkipWithError("the cursor cell was not repainted");
    Repaint(state, m.pbTile->Widget(), QRect(56, 56, 8, 8));
}

void FootprintReference(benchmark::State& state)
{
    Repaint(state, Shown().canvas, QRect(56, 56, 8, 8));
}

} // namespace

BENCHMARK(SheetRepaint);
BENCHMARK(SheetReference);
BENCHMARK(CanvasRepaint);
BENCHMARK(CanvasReference);
BENCHMARK(PreviewRepaint);
BENCHMARK(PreviewReference);
BENCHMARK(FootprintRepaint);
BENCHMARK(FootprintReference);
