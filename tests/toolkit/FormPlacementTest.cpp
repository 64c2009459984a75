// Where a form opens: at its place, moved as little as it takes to lie on the available screen
// (offscreen, one screen of 800 x 800), its top left corner kept on the screen when it is larger.
#include "CaseName.h"
#include "toolkit/Form.h"

#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <gtest/gtest.h>

namespace {

struct PlaceCase
{
    const char* Name;
    int Width, Height; // client area; the offscreen frame adds 2 pixels on each side
    int Left, Top;     // asked for
    int X, Y;          // where it opens
};

void PrintTo(const PlaceCase& c, std::ostream* os)
{
    *os << c.Name;
}

class FormPlace : public ::testing::TestWithParam<PlaceCase>
{
};

} // namespace

TEST_P(FormPlace, OpensWhereAskedOrAsNearAsTheScreenAllows)
{
    ASSERT_EQ(QGuiApplication::primaryScreen()->availableGeometry(), QRect(0, 0, 800, 800));
    const PlaceCase& c = GetParam();
    TForm form("Form", "Placed", c.Width, c.Height);
    form.SetPosition(c.Left, c.Top);
    form.Show();
    ASSERT_EQ(form.Window()->frameGeometry().size(), QSize(c.Width + 4, c.Height + 4));
    EXPECT_EQ(form.Window()->pos(), QPoint(c.X, c.Y));
}

INSTANTIATE_TEST_SUITE_P(
    Places, FormPlace,
    ::testing::Values(PlaceCase{"Fits", 264, 268, 200, 99, 200, 99},
                      PlaceCase{"EndsOnTheEdges", 596, 697, 200, 99, 200, 99},
                      PlaceCase{"PastTheRight", 700, 100, 200, 99, 96, 99},
                      PlaceCase{"PastTheBottom", 100, 760, 200, 99, 200, 36},
                      PlaceCase{"PastBoth", 700, 760, 200, 99, 96, 36},
                      PlaceCase{"AboveAndLeft", 100, 100, -50, -20, 0, 0},
                      PlaceCase{"WiderThanTheScreen", 900, 100, 200, 99, 0, 99},
                      PlaceCase{"LargerThanTheScreen", 900, 900, 200, 99, 0, 0}),
    CaseName());
