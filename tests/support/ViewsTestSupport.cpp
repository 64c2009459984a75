// Pixel checks on the paint boxes and real mouse presses for the views' tests.
#include "ViewsTestSupport.h"

#include <QApplication>
#include <QImage>
#include <QMainWindow>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>
#include <sstream>

namespace {

// Parameterised tests have '/' in both suite and test name, which would be read as folders. Needs
// a running test, as there is no current test info outside one.
std::string FailureImagePath()
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    for (char& ch : name)
        if (ch == '/')
            ch = '_';
    return (QCoreApplication::applicationDirPath() + "/").toStdString() + name + ".png";
}

// Prints the bytes lowest first: 0xC08040 becomes (40,80,c0).
std::string Hex(TColor c)
{
    std::ostringstream os;
    os << std::hex << "(" << (c & 0xFF) << "," << ((c >> 8) & 0xFF) << "," << ((c >> 16) & 0xFF)
       << ")";
    return os.str();
}

// A well-mixed hash of a pixel's place in the bank.
unsigned Scramble(int n, int x, int y)
{
    // Unsigned arithmetic wraps by definition. Without the + 1, pixel (0, 0) of tile 0 would start
    // at 0 and stay 0 through every later step.
    unsigned h = static_cast<unsigned>(n) * 2654435761u ^
                 (static_cast<unsigned>(x) * 40503u + static_cast<unsigned>(y) * 9176u + 1u);
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    // Brings high bits down into the low ones, which are the ones PatternBank keeps.
    h ^= h >> 15;
    return h;
}

} // namespace

::testing::AssertionResult BoxShows(const TPaintBox& box, const PixelRule& expected)
{
    int wrong = 0;
    std::ostringstream first;
    for (int y = 0; y < box.Height(); ++y) {
        for (int x = 0; x < box.Width(); ++x) {
            const TColor want = expected(x, y);
            const TColor got = box.PixelAt(x, y);
            if (want == got)
                continue;
            // Every mismatch is counted but only the first eight are written out, so a wholly
            // wrong box still gives a short message.
            if (++wrong <= 8)
                first << "  (" << x << ", " << y << "): expected " << Hex(want) << ", got "
                      << Hex(got) << "\n";
        }
    }
    if (wrong == 0)
        return ::testing::AssertionSuccess();
    // The name depends on the test alone, so a second failing box in one test replaces the first
    // one's image.
    const std::string path = FailureImagePath();
    box.Image().save(QString::fromStdString(path));
    return ::testing::AssertionFailure() << box.Name << ": " << wrong << " pixels differ\n"
                                         << first.str() << "image saved as " << path;
}

int IndexOfColor(TColor c)
{
    for (int k = 0; k < 4; ++k)
        if (Palette[k] == c)
            return k;
    // Outside 0 to 3 yet still a single digit, so a foreign colour shows as '9' in a tile picture
    // instead of passing for a palette entry.
    return 9;
}

// Reads one pixel per cell: with 8-pixel cells from (0, 0), cell (5, 11) is read at (44, 92).
// Anything drawn elsewhere in the cell goes unnoticed.
TTile SampleCells(const TPaintBox& box, int cell, int x0, int y0)
{
    TTile tile{};
    for (int y = 0; y < TileSize; ++y)
        for (int x = 0; x < TileSize; ++x)
            tile[PixelIndex(x, y)] = static_cast<std::uint8_t>(
                IndexOfColor(box.PixelAt(x0 + cell * x + cell / 2, y0 + cell * y + cell / 2)));
    return tile;
}

void ClickWidget(QWidget* widget, Qt::MouseButton button, int x, int y)
{
    const QPointF local(x, y);
    const QPointF global = widget->mapToGlobal(local);
    // The press lists its own button as held and the release lists none, as Qt does for a single
    // click. Both are sent straight to the widget, with no move before them.
    QMouseEvent press(QEvent::MouseButtonPress, local, global, button, button, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, button, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

TBank PatternBank()
{
    TBank bank{};
    for (int n = 0; n < TileCount; ++n)
        for (int x = 0; x < TileSize; ++x)
            for (int y = 0; y < TileSize; ++y)
                bank[n][PixelIndex(x, y)] = static_cast<std::uint8_t>(Scramble(n, x, y) & 3u);
    return bank;
}

std::string ButtonName(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton:
        return "Left";
    case Qt::RightButton:
        return "Right";
    // Every button other than left and right gets this name.
    default:
        return "Middle";
    }
}
