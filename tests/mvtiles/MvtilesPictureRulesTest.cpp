// The reading rules every picture command shares, through mvtiles itself: the part of the
// picture read (--crop), its palette's numbers (--indices), and the order of the refusals.
#include "CaseName.h"
#include "HostilePictures.h"
#include "MvtilesFixture.h"
#include "mvtiles/Commands.h"
#include "pictures/Palettes.h"

namespace {

constexpr TColor Title = RGBColor(200, 30, 30); // a colour of no palette

// Tile n of the bank `PatternBank` gives, drawn at (left, top) in the editor's colours.
void DrawTile(TRgbImage& image, const TTile& tile, int left, int top)
{
    for (int y = 0; y < TileSize; ++y)
        for (int x = 0; x < TileSize; ++x)
            image.Set(left + x, top + y, Palette[tile[PixelIndex(x, y)]]);
}

// A sprite sheet as games ship them: a title in colours of no palette at the left, and 3 x 2
// tiles from (60, 4) on; it is 160 x 60.
TRgbImage SheetWithTitle(const TBank& bank)
{
    TRgbImage image = MakeImage(160, 60, Title);
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 3; ++column)
            DrawTile(image, bank[static_cast<std::size_t>(row * 3 + column)], 60 + 16 * column,
                     4 + 16 * row);
    return image;
}

class MvtilesRules : public Mvtiles
{
protected:
    std::string Error() const { return err.str(); }

    // The pattern bank with each tile's number in base 4 in its first pixels, so no two are
    // alike.
    static TBank DistinctBank()
    {
        TBank bank = PatternBank();
        for (int n = 0; n < TileCount; ++n)
            for (int digit = 0, rest = n; digit < 4; ++digit, rest /= 4)
                bank[n][PixelIndex(digit, 0)] = static_cast<std::uint8_t>(rest % 4);
        return bank;
    }
};

// The first `count` tiles of a bank file, as the bank holds them.
std::vector<TTile> TilesOf(const std::vector<std::uint8_t>& file, int count)
{
    TTilesImage image{};
    std::copy(file.begin(), file.end(), image.begin());
    TBank bank{};
    UnpackBank(image, bank);
    return std::vector<TTile>(bank.begin(), bank.begin() + count);
}

} // namespace

// Only the rectangle is read: the title beside the sprites is no concern, and the map and the
// sizes are the rectangle's.
TEST_F(MvtilesRules, CropReadsOnlyItsRectangle)
{
    const TBank bank = DistinctBank();
    WritePicture("sheet.png", SheetWithTitle(bank));
    ASSERT_EQ(Run({"slice", "sheet.png", "bank.cga", "level.map", "--first", "0"}), ExitBadInput);
    EXPECT_EQ(Error(), "mvtiles: sheet.png: pixel (0, 0) has colour #c81e1e, which is not one of "
                       "black, cyan, magenta, white\n");

    ASSERT_EQ(Run({"slice", "sheet.png", "bank.cga", "level.map", "--first", "0", "--crop",
                   "48x32+60+4"}),
              ExitOk)
        << Error();
    EXPECT_EQ(ReadBytes("level.map"), (std::vector<std::uint8_t>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(TilesOf(ReadBytes("bank.cga"), 6),
              std::vector<TTile>(bank.begin(), bank.begin() + 6));

    ASSERT_EQ(Run({"tile", "frompng", "sheet.png", "t.mrv", "--crop", "16x16+76+20"}), ExitOk)
        << Error();
    const TTile& fifth = bank[4];
    EXPECT_EQ(ReadBytes("t.mrv"), std::vector<std::uint8_t>(fifth.begin(), fifth.end()));
}

// What is read after the rectangle is cut (the padding, the size advice, a pixel named in a
// refusal) is of the rectangle, and a pixel is named where the file has it.
TEST_F(MvtilesRules, SizesAndPlacesAfterACropAreTheRectangles)
{
    TRgbImage image = SheetWithTitle(PatternBank());
    image.Set(70, 9, Title);
    WritePicture("sheet.png", image);
    ASSERT_EQ(Run({"slice", "sheet.png", "b.cga", "m.map", "--crop", "40x30+60+4"}), ExitBadInput);
    EXPECT_EQ(Error(), "mvtiles: sheet.png: pixel (70, 9) has colour #c81e1e, which is not one "
                       "of black, cyan, magenta, white\n");

    image.Set(70, 9, Palette[0]);
    WritePicture("sheet.png", SheetWithTitle(PatternBank()));
    ASSERT_EQ(Run({"slice", "sheet.png", "b.cga", "m.map", "--crop", "40x30+60+4"}), ExitBadInput);
    EXPECT_EQ(Error(), "mvtiles: sheet.png: picture is 40 x 30; its width and height must be "
                       "multiples of 16 (the width is 8 pixels short of 48 and the height 2 "
                       "pixels short of 32; --pad C fills up with colour C)\n");
    ASSERT_EQ(Run({"slice", "sheet.png", "b.cga", "m.map", "--crop", "40x30+60+4", "--pad",
                   "--first", "0"}),
              ExitOk)
        << Error();
    EXPECT_EQ(ReadBytes("m.map").size(), 6u);
}

struct CropCase
{
    const char* Name;
    std::string Crop;
    int Exit;
    std::string Line;
};

void PrintTo(const CropCase& c, std::ostream* os)
{
    *os << c.Name;
}

class MvtilesCropErrors : public MvtilesRules, public ::testing::WithParamInterface<CropCase>
{
};

TEST_P(MvtilesCropErrors, RefuseARectangleThatIsNotInsideOrNoRectangle)
{
    const CropCase& c = GetParam();
    WritePicture("sheet.png", SheetWithTitle(PatternBank()));
    EXPECT_EQ(Run({"slice", "sheet.png", "b.cga", "m.map", "--crop", c.Crop}), c.Exit);
    EXPECT_EQ(Error(), "mvtiles: " + c.Line + "\n");
    EXPECT_FALSE(Exists("b.cga"));
    EXPECT_FALSE(Exists("m.map"));
}

const std::string Geometry = "the rectangle must be WxH+X+Y, its width and height above 0 and "
                             "its corner at X, Y (as 32x32+8+8); see mvtiles --help";

INSTANTIATE_TEST_SUITE_P(
    Cases, MvtilesCropErrors,
    ::testing::Values(
        CropCase{"PastTheRight", "32x32+140+4", ExitBadInput,
                 "sheet.png: the --crop rectangle 32 x 32 at (140, 4) is not inside the "
                 "picture, which is 160 x 60"},
        CropCase{"PastTheBottom", "16x16+0+45", ExitBadInput,
                 "sheet.png: the --crop rectangle 16 x 16 at (0, 45) is not inside the "
                 "picture, which is 160 x 60"},
        CropCase{"FarBeyondAnySide", "16x16+2147483647+0", ExitBadInput,
                 "sheet.png: the --crop rectangle 16 x 16 at (2147483647, 0) is not inside the "
                 "picture, which is 160 x 60"},
        CropCase{"NoHeight", "32x+0+0", ExitBadUsage, "--crop 32x+0+0: " + Geometry},
        CropCase{"ZeroWidth", "0x16+0+0", ExitBadUsage, "--crop 0x16+0+0: " + Geometry},
        CropCase{"NegativeCorner", "16x16-1+0", ExitBadUsage, "--crop 16x16-1+0: " + Geometry},
        CropCase{"OneOffsetOnly", "16x16+4", ExitBadUsage, "--crop 16x16+4: " + Geometry},
        CropCase{"NotANumber", "16x16+a+0", ExitBadUsage, "--crop 16x16+a+0: " + Geometry}),
    CaseName());

// A crop at the top left needs no corner: "WxH" is "WxH+0+0".
TEST_F(MvtilesRules, CropWithoutACornerIsAtTheTopLeft)
{
    TRgbImage image = MakeImage(40, 20, Title);
    DrawTile(image, PatternBank()[7], 0, 0);
    WritePicture("p.png", image);
    ASSERT_EQ(Run({"tile", "frompng", "p.png", "t.mrv", "--crop", "16x16"}), ExitOk) << Error();
    const TTile tile = PatternBank()[7];
    EXPECT_EQ(ReadBytes("t.mrv"), std::vector<std::uint8_t>(tile.begin(), tile.end()));
}

namespace {

// A palette picture whose first four entries hold photo colours, as paint programs leave them
// when the numbers, not the colours, are what the game uses; pixel (x, y) is entry pick(x, y).
TIndexedImage PhotoColoured(int width, int height, int (*pick)(int, int), int entries = 4)
{
    std::vector<TColor> colors = {RGBColor(0xB2, 0xA2, 0xA4), RGBColor(0x70, 0x5F, 0x50),
                                  RGBColor(0x12, 0x34, 0x56), RGBColor(0xB2, 0xA2, 0xA5)};
    while (static_cast<int>(colors.size()) < entries)
        colors.push_back(RGBColor(9, 9, static_cast<unsigned>(colors.size())));
    TIndexedImage image = MakeIndexedImage(width, height, colors, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.Row(y)[x] = static_cast<std::uint8_t>(pick(x, y));
    return image;
}

int Stripes(int x, int y)
{
    return (x + y / 4) % 4;
}

} // namespace

// --indices reads palette entry n as colour n, whatever colours the palette holds, two of them
// here nearly alike.
TEST_F(MvtilesRules, IndicesReadPaletteNumbersWhateverTheirColours)
{
    WriteBytes("tile.png", EncodePng(PhotoColoured(16, 16, Stripes)));
    ASSERT_EQ(Run({"tile", "frompng", "tile.png", "t.mrv"}), ExitBadInput);
    ASSERT_EQ(Run({"tile", "frompng", "tile.png", "t.mrv", "--indices"}), ExitOk) << Error();
    std::vector<std::uint8_t> expected;
    for (int x = 0; x < 16; ++x)
        for (int y = 0; y < 16; ++y)
            expected.push_back(static_cast<std::uint8_t>(Stripes(x, y)));
    EXPECT_EQ(ReadBytes("t.mrv"), expected);
}

// A PCX of 4 bits a pixel whose header palette holds photo colours in its first entries, as
// paint programs leave it: --indices reads its numbers.
TEST_F(MvtilesRules, IndicesReadAPcxOfPhotoColouredEntries)
{
    const TBytes photo = {0xB2, 0xA2, 0xA4, 0x70, 0x5F, 0x50, 0x12, 0x34, 0x56, 0xB2, 0xA2, 0xA5};
    std::vector<TBytes> rows;
    for (int y = 0; y < 16; ++y) {
        TBytes row;
        for (int x = 0; x < 16; x += 2)
            row.push_back(static_cast<std::uint8_t>(Stripes(x, y) << 4 | Stripes(x + 1, y)));
        rows.push_back(row);
    }
    WriteBytes("photo.pcx", PcxFile(16, 16, 4, rows, photo));
    ASSERT_EQ(Run({"tile", "frompng", "photo.pcx", "t.mrv"}), ExitBadInput);
    ASSERT_EQ(Run({"tile", "frompng", "photo.pcx", "t.mrv", "--indices"}), ExitOk) << Error();
    std::vector<std::uint8_t> expected;
    for (int x = 0; x < 16; ++x)
        for (int y = 0; y < 16; ++y)
            expected.push_back(static_cast<std::uint8_t>(Stripes(x, y)));
    EXPECT_EQ(ReadBytes("t.mrv"), expected);
}

struct IndicesCase
{
    const char* Name;
    std::vector<std::uint8_t> Picture;
    std::vector<std::string> Options;
    int Exit;
    std::string Line;
};

void PrintTo(const IndicesCase& c, std::ostream* os)
{
    *os << c.Name;
}

class MvtilesIndicesErrors : public MvtilesRules, public ::testing::WithParamInterface<IndicesCase>
{
};

TEST_P(MvtilesIndicesErrors, RefuseWhatHasNoColourNumber)
{
    const IndicesCase& c = GetParam();
    WriteBytes("p.png", c.Picture);
    std::vector<std::string> args = {"tile", "frompng", "p.png", "t.mrv", "--indices"};
    args.insert(args.end(), c.Options.begin(), c.Options.end());
    EXPECT_EQ(Run(args), c.Exit);
    EXPECT_EQ(Error(), "mvtiles: " + c.Line + "\n");
    EXPECT_FALSE(Exists("t.mrv"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MvtilesIndicesErrors,
    ::testing::Values(
        IndicesCase{"EntryPastThree",
                    EncodePng(PhotoColoured(
                        16, 16, [](int x, int y) { return x == 9 && y == 2 ? 5 : 1; }, 8)),
                    {},
                    ExitBadInput,
                    "p.png: pixel (9, 2) has palette index 5, and --indices reads only indices 0 "
                    "to 3 as colour numbers"},
        IndicesCase{"NoPalette",
                    EncodePng(MakeImage(16, 16, Palette[1])),
                    {},
                    ExitBadInput,
                    "p.png: --indices reads a picture by its palette's numbers, and this one has "
                    "no palette: its pixels are colours"},
        IndicesCase{"WithNearest",
                    EncodePng(PhotoColoured(16, 16, Stripes)),
                    {"--nearest"},
                    ExitBadUsage,
                    "--nearest: --indices reads palette numbers, not colours, so it takes no "
                    "--nearest; see mvtiles --help"},
        IndicesCase{"WithAPalette",
                    EncodePng(PhotoColoured(16, 16, Stripes)),
                    {"--palette", "1"},
                    ExitBadUsage,
                    "--palette: --indices reads palette numbers, not colours, so it takes no "
                    "--palette; see mvtiles --help"}),
    CaseName());

// A picture both of the wrong content and of an odd size is refused for its content: padding
// it would not help. With --pad the same refusal comes, and a size message names the
// picture's own size beside the padded one.
TEST_F(MvtilesRules, ContentIsRefusedBeforeTheSizeIsAdvised)
{
    TRgbImage image = MakeImage(250, 120, Palette[0]);
    image.Set(3, 2, Title);
    WritePicture("odd.png", image);
    for (const std::vector<std::string>& pad :
         {std::vector<std::string>{}, std::vector<std::string>{"--pad"}}) {
        std::vector<std::string> args = {"frompng", "odd.png", "b.cga"};
        args.insert(args.end(), pad.begin(), pad.end());
        EXPECT_EQ(Run(args), ExitBadInput);
        EXPECT_EQ(Error(), "mvtiles: odd.png: pixel (3, 2) has colour #c81e1e, which is not one "
                           "of black, cyan, magenta, white\n");
    }
    WritePicture("small.png", MakeImage(10, 1, Palette[3]));
    EXPECT_EQ(Run({"frompng", "small.png", "b.cga", "--pad"}), ExitBadInput);
    EXPECT_EQ(Error(), "mvtiles: small.png: picture is 10 x 1, padded to 16 x 16; expected 256 x "
                       "128 or fewer whole rows of 16, or a whole multiple of it\n");
}
