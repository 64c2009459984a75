// The latency benchmark's reference: about the least a Qt Widgets program can do to show a tile
// canvas on which a drag with the left button paints the cell under the pointer white, and a
// sheet on which a press shows that tile on the canvas; the R key reads the bank again and
// repaints the whole window. Laid out as the editor's client area.
//
// Usage: latency_reference TILES_FILE [X Y]
#include "Plan.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>

namespace {

using Tile = std::array<std::uint8_t, plan::Cells * plan::Cells>; // x * 16 + y
using Bank = std::array<Tile, plan::Tiles>;

// Cuts the file into 64-byte records of 16 four-byte rows, four pixels a byte. Byte 70, for
// example, is byte 6 of tile 1, so it fills row 1, columns 8 to 11. Bytes past the last tile are
// ignored. Pixels a short file does not reach stay 0, as does the whole bank when the file cannot
// be opened.
Bank ReadBank(const char* path)
{
    Bank bank{};
    QFile file(QString::fromLocal8Bit(path));
    if (!file.open(QIODevice::ReadOnly))
        return bank;
    const QByteArray bytes = file.readAll();
    for (qsizetype i = 0; i < bytes.size() && i < plan::Tiles * 64; ++i) {
        const int n = static_cast<int>(i / 64), y = static_cast<int>(i % 64 / 4);
        for (int k = 0; k < 4; ++k) {
            const int x = static_cast<int>(i % 4) * 4 + k;
            // The leftmost pixel sits in the top two bits, so k shifts by 6, 4, 2 and 0: 0x1B
            // unpacks to 0, 1, 2, 3. The bank is stored column by column, hence x is the factor in
            // the index.
            bank[n][x * plan::Cells + y] =
                static_cast<std::uint8_t>(static_cast<unsigned char>(bytes[i]) >> (6 - 2 * k) & 3);
        }
    }
    return bank;
}

QColor ColourOf(int value)
{
    return QColor::fromRgb(plan::Palette[static_cast<std::size_t>(value)]);
}

class Canvas : public QWidget
{
public:
    Canvas(Bank& bank, QWidget* parent) : QWidget(parent), bank(bank)
    {
        // paintEvent fills every exposed cell, so Qt need not erase the background first.
        setAttribute(Qt::WA_OpaquePaintEvent);
        setGeometry(plan::CanvasLeft, plan::CanvasTop, plan::Cells * plan::Cell,
                    plan::Cells * plan::Cell);
    }

    void Show(int n)
    {
        current = n;
        update();
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        const QRect r = event->rect();
        // QRect's right() and bottom() are inclusive, hence the <=. A cell the rectangle only
        // touches is redrawn whole.
        for (int x = r.left() / plan::Cell; x <= r.right() / plan::Cell; ++x)
            for (int y = r.top() / plan::Cell; y <= r.bottom() / plan::Cell; ++y)
                painter.fillRect(x * plan::Cell, y * plan::Cell, plan::Cell, plan::Cell,
                                 ColourOf(bank[current][x * plan::Cells + y]));
    }

    void mousePressEvent(QMouseEvent* event) override { PaintAt(event); }
    void mouseMoveEvent(QMouseEvent* event) override { PaintAt(event); }
    // The sheet shows the stroke when it ends.
    void mouseReleaseEvent(QMouseEvent*) override { parentWidget()->update(); }

private:
    void PaintAt(const QMouseEvent* event)
    {
        // buttons() gives the buttons held, so one test serves both presses and moves; button()
        // would be NoButton for a move.
        if (!(event->buttons() & Qt::LeftButton))
            return;
        const QPoint p = event->position().toPoint();
        // While a button is held, Qt keeps sending moves here even from outside the widget.
        // Clamping turns those into edge cells and keeps the index inside the tile.
        const int x = std::clamp(p.x() / plan::Cell, 0, plan::Cells - 1);
        const int y = std::clamp(p.y() / plan::Cell, 0, plan::Cells - 1);
        bank[current][x * plan::Cells + y] = 3;
        // Only the changed cell is invalidated, so a stroke does not redraw the whole canvas.
        update(x * plan::Cell, y * plan::Cell, plan::Cell, plan::Cell);
    }

    // Refers to the window's bank, which the sheet reads too, so a painted cell needs no copying
    // between them.
    Bank& bank;
    int current = 0;
};

class Sheet : public QWidget
{
public:
    Sheet(const Bank& bank, Canvas& canvas, QWidget* parent)
        : QWidget(parent), bank(bank), canvas(canvas)
    {
        setGeometry(plan::SheetLeft, plan::SheetTop, plan::SheetColumns * plan::Square,
                    plan::Tiles / plan::SheetColumns * plan::Square);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QImage image(size(), QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                // The quotients by Square choose the tile and the remainders the pixel in it,
                // drawn one to one.
                const Tile& tile = bank[y / plan::Square * plan::SheetColumns + x / plan::Square];
                line[x] = 0xFF000000u |
                          plan::Palette[tile[x % plan::Square * plan::Cells + y % plan::Square]];
            }
        }
        QPainter(this).drawImage(0, 0, image);
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        const QPoint p = event->position().toPoint();
        // Uses the same row and column arithmetic as paintEvent, so the tile shown is the one
        // drawn under the pointer.
        canvas.Show(p.y() / plan::Square * plan::SheetColumns + p.x() / plan::Square);
    }

private:
    const Bank& bank;
    Canvas& canvas;
};

class Window : public QWidget
{
public:
    Window(const char* bankPath) : bankPath(bankPath), bank(ReadBank(bankPath))
    {
        setWindowTitle("Latency Reference");
        setFixedSize(264, plan::ClientHeight);
        auto* canvas = new Canvas(bank, this);
        new Sheet(bank, *canvas, this);
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() != Qt::Key_R)
            return;
        // Assigns into the existing bank, so the references held by the canvas and the sheet stay
        // valid. The canvas keeps its current tile number.
        bank = ReadBank(bankPath);
        update();
    }

private:
    // Only the pointer is kept, for later reloads, so the string must outlive the window; argv
    // does.
    const char* bankPath;
    Bank bank;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // QApplication removes the options it recognises from argc and argv, so the arguments are
    // counted after it is built.
    if (argc < 2)
        return 2;
    Window window(argv[1]);
    window.move(argc > 3 ? std::atoi(argv[2]) : 600, argc > 3 ? std::atoi(argv[3]) : 99);
    window.show();
    return QApplication::exec();
}
