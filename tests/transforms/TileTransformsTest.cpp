// The Tile menu and the number keys, driven through the menu items and typed keys: the laws the
// transforms obey, where single pixels land, the generator, Fill's answers and the repaint.
#include "TileCommandSupport.h"

#include <QApplication>
#include <QMainWindow>
#include <QTest>
#include <map>

namespace {

// The window shown and active, so typed keys travel as they do for a person.
class TransformTest : public ShownEditorTest
{
protected:
    // Types one character into whatever has the focus in the window.
    void TypeKey(char key)
    {
        // Qt's focus widget belongs to the whole program, so it may be null or sit in another
        // window. In both cases the key goes to the editor's window itself, as a key press does
        // when nothing in the window has the focus.
        QWidget* target = QApplication::focusWidget();
        if (!target || target->window() != Editor().Window())
            target = Editor().Window();
        QTest::keyClick(target, key);
    }

    // Runs a script of commands: H, V, I, C, O, R, N are the Tile menu's Flip Horizontal, Flip
    // Vertical, Invert, Change L to R, Offset, Rotate and Randomize; any other character is typed.
    void Run(const std::string& script)
    {
        // The values are pointers to members of TMain, not to menu items, so one static table
        // serves the editor of whichever test is running. Only these seven capitals click an item;
        // 'a' or 'Z' is typed.
        static const std::map<char, TMenuItem* TMain::*> items = {
            {'H', &TMain::mTileFlipHorizontal1}, {'V', &TMain::mTileFlipVertical1},
            {'I', &TMain::mTileInvert},          {'C', &TMain::mTileChange},
            {'O', &TMain::mTileOffset},          {'R', &TMain::mTileRotate},
            {'N', &TMain::mTileRandomize}};
        for (char c : script) {
            const auto item = items.find(c);
            if (item != items.end())
                (Editor().*item->second)->Click();
            else
                TypeKey(c);
        }
    }

    // The current tile after running the script on `start`.
    TTile After(const TTile& start, const std::string& script)
    {
        // The slot is overwritten first, so runs do not build on one another, and the result is
        // returned by value: two results can be compared although both were made in the same slot.
        // An empty script gives back `start`.
        Editor().Tiles[Editor().CurTile] = start;
        Run(script);
        return Editor().Tiles[Editor().CurTile];
    }
};

// Two scripts that must give the same tile from any start.
struct LawCase
{
    const char* Name;
    // Must not be empty, and its first step must change the tile, since the test runs that step
    // alone before it compares the two sides.
    const char* Left;
    const char* Right;
};

// GoogleTest finds PrintTo through the argument's namespace and names the case in a failure
// report; without it the report would show the struct's bytes.
void PrintTo(const LawCase& c, std::ostream* os)
{
    *os << c.Name;
}

// The fixture already derives from GoogleTest's Test, so WithParamInterface adds just the
// parameter; TestWithParam would bring in Test a second time.
class TransformLaw : public TransformTest, public ::testing::WithParamInterface<LawCase>
{
};

// The picture holds all four colours and has no mirror, turn or half-tile symmetry, so a flip,
// rotation or shift that does nothing or goes the wrong way shows up.
const TilePicture Flag = {
    "3333333333333333", "3000000000000000", "3011111111110000", "3010000000000000",
    "3012222222000000", "3010000000000000", "3010000000000000", "3010003300000000",
    "3010003300000000", "3010000000000000", "3010000000002200", "3010000000002200",
    "3010000000000000", "3010000000000000", "3000000000000000", "1000000000000000",
};

} // namespace

TEST_P(TransformLaw, BothScriptsGiveTheSameTile)
{
    const LawCase& c = GetParam();
    for (const TTile& start : {TileFromPicture(Flag), PatternTile(7)}) {
        // Against a tile that the first step leaves alone, an inert command would pass the law.
        ASSERT_FALSE(After(start, std::string(1, c.Left[0])) == start) << "first step is inert";
        // Both sides begin again from `start`, so it does not matter which argument is evaluated
        // first. Where the right side is empty, the law says that the left side undoes itself.
        EXPECT_TRUE(SameTile(After(start, c.Right), After(start, c.Left)));
    }
}

// Digits take the key path and capitals the menu path, so the laws that mix them tie the two
// together. Eight 6s and eight 8s move a pixel 8 right and 8 up: (15, 0) wraps to (7, 8), where
// Offset puts it too. Sixteen steps one way go once round the 16-pixel tile.
INSTANTIATE_TEST_SUITE_P(
    Laws, TransformLaw,
    ::testing::Values(LawCase{"FlipHorizontalTwice", "HH", ""},
                      LawCase{"FlipVerticalTwice", "VV", ""}, LawCase{"OffsetTwice", "OO", ""},
                      LawCase{"InvertTwice", "II", ""}, LawCase{"RotateFourTimes", "RRRR", ""},
                      LawCase{"FlipsMakeAHalfTurn", "HV", "RR"},
                      LawCase{"ThreeRotatesUndoOne", "RRRR",
                              "RRR"
                              "0"},
                      LawCase{"Key5IsOffset", "5", "O"}, LawCase{"Key0IsRotate", "0", "R"},
                      LawCase{"Key4Then6", "46", ""}, LawCase{"Key8Then2", "82", ""},
                      LawCase{"Sixteen4s", "4444444444444444", ""},
                      LawCase{"Sixteen2s", "2222222222222222", ""},
                      LawCase{"EightKey6sAreOffsetAcross",
                              "66666666"
                              "88888888",
                              "O"}),
    CaseName());

namespace {

// A tile whose only coloured pixel moves from (FromX, FromY) to (ToX, ToY).
struct PixelCase
{
    const char* Name;
    int FromX, FromY;
    const char* Script;
    int ToX, ToY;
};

void PrintTo(const PixelCase& c, std::ostream* os)
{
    *os << c.Name;
}

class PixelMove : public TransformTest, public ::testing::WithParamInterface<PixelCase>
{
};

} // namespace

TEST_P(PixelMove, LandsWhereThePictureSays)
{
    const PixelCase& c = GetParam();
    // The whole tile is compared, so a copy left behind at the old place fails as surely as a
    // pixel in the wrong one.
    EXPECT_TRUE(SameTile(TileWithPixel(c.ToX, c.ToY, 2),
                         After(TileWithPixel(c.FromX, c.FromY, 2), c.Script)));
}

// Rotate takes (x, y) to (y, 15 - x), a quarter turn anticlockwise: (3, 5) lands on (5, 12).
// Offset adds 8 to both coordinates modulo 16: (15, 0) becomes (7, 8). The arrow-like digits move
// one pixel, and the cases at column or row 0 and 15 cover the wrap.
INSTANTIATE_TEST_SUITE_P(Positions, PixelMove,
                         ::testing::Values(PixelCase{"RotateTopRightToTopLeft", 15, 0, "R", 0, 0},
                                           PixelCase{"RotateTopLeftToBottomLeft", 0, 0, "R", 0, 15},
                                           PixelCase{"RotateOffCentre", 3, 5, "R", 5, 12},
                                           PixelCase{"Offset", 15, 0, "O", 7, 8},
                                           PixelCase{"FlipHorizontal", 15, 0, "H", 0, 0},
                                           PixelCase{"FlipVertical", 15, 0, "V", 15, 15},
                                           PixelCase{"Key4WrapsLeftColumnRight", 0, 5, "4", 15, 5},
                                           PixelCase{"Key6MovesRight", 0, 5, "6", 1, 5},
                                           PixelCase{"Key6WrapsRightColumnLeft", 15, 5, "6", 0, 5},
                                           PixelCase{"Key8WrapsTopRowDown", 3, 0, "8", 3, 15},
                                           PixelCase{"Key2MovesDown", 3, 0, "2", 3, 1},
                                           PixelCase{"Key2WrapsBottomRowUp", 3, 15, "2", 3, 0},
                                           PixelCase{"Key5", 15, 0, "5", 7, 8}),
                         CaseName());

TEST_F(TransformTest, InvertTradesBlackWithWhiteAndCyanWithMagenta)
{
    const TTile start = TileFromPicture(Flag);
    TTile expected = start;
    // Colours run from 0 to 3, so 3 - v pairs 0 with 3 and 1 with 2.
    for (std::uint8_t& v : expected)
        v = std::uint8_t{3} - v;
    // The picture's corner is 3, so a 0 here shows that the expected tile really was inverted
    // before the editor's result is held against it.
    EXPECT_EQ(expected[0], 0);
    EXPECT_TRUE(SameTile(expected, After(start, "I")));
}

namespace {

struct ChangeCase
{
    const char* Name;
    SmallInt L, R;
};

void PrintTo(const ChangeCase& c, std::ostream* os)
{
    *os << c.Name;
}

class ChangeLToR : public TransformTest, public ::testing::WithParamInterface<ChangeCase>
{
};

} // namespace

// Each pixel is tested against the tile as it was: a pixel already R stays R, whatever the order.
TEST_P(ChangeLToR, TurnsEveryLPixelIntoRAndLeavesTheOthers)
{
    const ChangeCase& c = GetParam();
    // Set before the run, because the command takes its two colours from the editor.
    Editor().LColor = c.L;
    Editor().RColor = c.R;
    const TTile start = TileFromPicture(Flag);
    TTile expected = start;
    // With L = 1 and R = 2 the 1s become 2 and the 2s stay; a command that swapped the colours
    // would turn those 2s into 1s and fail.
    for (std::uint8_t& v : expected)
        if (v == c.L)
            v = static_cast<std::uint8_t>(c.R);
    EXPECT_TRUE(SameTile(expected, After(start, "C")));
}

INSTANTIATE_TEST_SUITE_P(Colours, ChangeLToR,
                         ::testing::Values(ChangeCase{"WhiteToBlack", 3, 0},
                                           ChangeCase{"CyanToMagenta", 1, 2},
                                           ChangeCase{"MagentaToCyan", 2, 1},
                                           ChangeCase{"SameColourChangesNothing", 3, 3}),
                         CaseName());

namespace {

// The generator stepped the slow way, in 64-bit arithmetic.
std::vector<int> ReferenceDraws(std::size_t count)
{
    std::uint64_t state = 0;
    std::vector<int> values;
    for (std::size_t i = 0; i < count; ++i) {
        // A state below 2^32 times a factor below 2^28 fits in 64 bits, so nothing is lost before
        // the remainder is taken. From 0 the states run 1, 134775814, 3698175007.
        state = (state * 134775813u + 1u) % 4294967296u;
        // Scales the state to 0..3, which amounts to its top two bits: 134775814 gives 0 and
        // 3698175007 gives 3.
        values.push_back(static_cast<int>(state * 4 / 4294967296u));
    }
    return values;
}

std::vector<int> Column(const TTile& tile, int x, int rows)
{
    std::vector<int> values;
    for (int y = 0; y < rows; ++y)
        values.push_back(tile[PixelIndex(x, y)]);
    return values;
}

} // namespace

TEST_F(TransformTest, FirstRandomizeGivesTheKnownColumns)
{
    TMain& main = Editor();
    // The known columns hold only for a generator that starts at 0, so a changed start is reported
    // here first.
    EXPECT_EQ(main.RandSeed, 0u);
    main.mTileRandomize->Click();
    // Written out rather than taken from ReferenceDraws, these numbers also fix the filling order:
    // the draws run down column 0 and go on at the top of column 1.
    EXPECT_EQ(Column(main.Tiles[0], 0, 16),
              (std::vector<int>{0, 0, 3, 0, 1, 2, 1, 0, 1, 1, 0, 1, 0, 3, 0, 1}));
    EXPECT_EQ(Column(main.Tiles[0], 1, 8), (std::vector<int>{3, 1, 3, 1, 2, 3, 2, 1}));
}

TEST_F(TransformTest, SecondRandomizeOnAnotherTileContinuesTheSequence)
{
    TMain& main = Editor();
    main.mTileRandomize->Click();
    PickTile(main, 77);
    main.mTileRandomize->Click();
    // Two tiles of 256 pixels use 512 draws. Picking tile 77 between the clicks must use none, or
    // the second half would be out of step.
    const std::vector<int> draws = ReferenceDraws(512);
    for (int i = 0; i < TilePixels; ++i) {
        ASSERT_EQ(main.Tiles[0][i], draws[i]) << "first tile, index " << i;
        ASSERT_EQ(main.Tiles[77][i], draws[TilePixels + i]) << "second tile, index " << i;
    }
    EXPECT_NE(main.Tiles[0], main.Tiles[77]);
    for (int t = 1; t < TileCount; ++t)
        if (t != 77) {
            EXPECT_EQ(main.Tiles[t], TTile{}) << "tile " << t;
        }
}

namespace {

// Cancel and an empty answer are separate inputs, though both must leave the tile alone.
struct FillCase
{
    const char* Name;
    std::optional<std::string> Answer; // nullopt: Cancel
    int Color;                         // -1: the tile stays as it was
};

void PrintTo(const FillCase& c, std::ostream* os)
{
    *os << c.Name;
}

class FillAnswer : public TransformTest, public ::testing::WithParamInterface<FillCase>
{
};

} // namespace

TEST_P(FillAnswer, FillsOnlyForExactlyOneDigitAndRepaintsAlways)
{
    const FillCase& c = GetParam();
    TMain& main = Editor();
    // With patterns in the bank, a fill that hits the wrong tile is seen in the comparison with
    // `before`.
    FillBankWithPatterns(main);
    PickTile(main, 37);
    const TBank before = main.Tiles;
    // The click runs the question to its end, so the answer has to be waiting beforehand.
    dialogs.InputAnswers.push_back(c.Answer);
    invalidations.clear();
    main.mTileFill->Click();

    ASSERT_EQ(dialogs.Log.size(), 1u);
    EXPECT_EQ(dialogs.Log[0].Kind, "input");
    EXPECT_EQ(dialogs.Log[0].Caption, "Fill");
    EXPECT_EQ(dialogs.Log[0].Text, "Color (0 to 3):");
    EXPECT_EQ(dialogs.Log[0].Initial, "");
    TBank expected = before;
    if (c.Color >= 0)
        expected[37] = FilledTile(static_cast<std::uint8_t>(c.Color));
    EXPECT_TRUE(SameTile(expected[37], main.Tiles[37]));
    EXPECT_EQ(main.Tiles, expected) << "only the current tile may change";
    EXPECT_TRUE(MarksWholeTile(invalidations, main));
}

// "02" and " 2" would read as the number 2, yet they are refused: the answer must be one character
// from 0 to 3 and nothing else.
INSTANTIATE_TEST_SUITE_P(
    Answers, FillAnswer,
    ::testing::Values(FillCase{"Zero", "0", 0}, FillCase{"Two", "2", 2}, FillCase{"Three", "3", 3},
                      FillCase{"LeadingZero", "02", -1}, FillCase{"BlankBefore", " 2", -1},
                      FillCase{"BlankAfter", "2 ", -1}, FillCase{"Nine", "9", -1},
                      FillCase{"Letter", "a", -1}, FillCase{"Empty", "", -1},
                      FillCase{"Cancel", std::nullopt, -1}),
    CaseName());

namespace {

struct CommandCase
{
    const char* Name;
    const char* Script;
};

void PrintTo(const CommandCase& c, std::ostream* os)
{
    *os << c.Name;
}

class WholeTileCommand : public TransformTest, public ::testing::WithParamInterface<CommandCase>
{
};

} // namespace

TEST_P(WholeTileCommand, ChangesOnlyTheCurrentTileAndMarksItWhole)
{
    TMain& main = Editor();
    FillBankWithPatterns(main);
    // Change needs two different colours here; with L equal to R it would leave the tile as it was
    // and fail the check that the tile changed.
    main.LColor = 1;
    main.RColor = 2;
    PickTile(main, 37);
    const TBank before = main.Tiles;
    invalidations.clear();
    Run(GetParam().Script);
    EXPECT_NE(main.Tiles[37], before[37]);
    for (int t = 0; t < TileCount; ++t)
        if (t != 37) {
            EXPECT_EQ(main.Tiles[t], before[t]) << "tile " << t;
        }
    EXPECT_TRUE(MarksWholeTile(invalidations, main));
    EXPECT_TRUE(dialogs.Log.empty());
}

INSTANTIATE_TEST_SUITE_P(Commands, WholeTileCommand,
                         ::testing::Values(CommandCase{"FlipHorizontal", "H"},
                                           CommandCase{"FlipVertical", "V"},
                                           CommandCase{"Invert", "I"}, CommandCase{"Change", "C"},
                                           CommandCase{"Offset", "O"}, CommandCase{"Rotate", "R"},
                                           CommandCase{"Randomize", "N"}, CommandCase{"Key8", "8"},
                                           CommandCase{"Key2", "2"}, CommandCase{"Key4", "4"},
                                           CommandCase{"Key6", "6"}, CommandCase{"Key5", "5"},
                                           CommandCase{"Key0", "0"}),
                         CaseName());

TEST_F(TransformTest, OtherCharactersDoNothing)
{
    TMain& main = Editor();
    FillBankWithPatterns(main);
    const TBank before = main.Tiles;
    invalidations.clear();
    // None of these is one of Run's menu letters, so all of them are typed.
    Run("1379aZ+-");
    EXPECT_EQ(main.Tiles, before);
    EXPECT_TRUE(invalidations.empty());
}

TEST_F(TransformTest, KeyPressLeavesTheKeyAsTyped)
{
    TMain& main = Editor();
    for (char typed : std::string("8245601x")) {
        char key = typed;
        // The handler gets the key by reference and could alter it. The string holds the six
        // digits that act and two characters, '1' and 'x', that do not.
        main.FormKeyPress(&main, key);
        EXPECT_EQ(key, typed);
    }
}

// "0" goes through the menu item, so whatever the item runs is what the key runs.
TEST_F(TransformTest, KeyZeroClicksTheRotateMenuItem)
{
    TMain& main = Editor();
    main.Tiles[0] = PatternTile(3);
    const TTile before = main.Tiles[0];
    int clicks = 0;
    // Replacing the handler takes the rotation away from the item, so the unchanged tile below
    // shows that the key has no rotation of its own.
    main.mTileRotate->OnClick = [&](TObject* sender) {
        EXPECT_EQ(sender, main.mTileRotate);
        ++clicks;
    };
    TypeKey('0');
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(main.Tiles[0], before);
}

TEST_F(TransformTest, DigitTypedWhileTheCheckBoxHasTheFocusShiftsTheTile)
{
    TMain& main = Editor();
    main.Tiles[0] = TileWithPixel(0, 5, 3);
    // The click gives the check box the focus and toggles it as well, so its state is read only
    // afterwards.
    QTest::mouseClick(main.cbBgBrush->Widget(), Qt::LeftButton);
    const bool checked = main.cbBgBrush->Checked();
    ASSERT_EQ(QApplication::focusWidget(), main.cbBgBrush->Widget());
    QTest::keyClick(main.cbBgBrush->Widget(), '4');
    // Key 4 shifts left by one, so the pixel in column 0 wraps to column 15 of the same row.
    EXPECT_TRUE(SameTile(TileWithPixel(15, 5, 3), main.Tiles[0]));
    // The check box still gets its own keys.
    QTest::keyClick(main.cbBgBrush->Widget(), Qt::Key_Space);
    EXPECT_NE(main.cbBgBrush->Checked(), checked);
    EXPECT_TRUE(SameTile(TileWithPixel(15, 5, 3), main.Tiles[0]));
}
