// mvtiles and BSAVE screens, the CGA's video memory as BASIC and DOS paint programs save it, and
// pictures of any size: padding, and sheets of fewer rows.
#include "PictureFixtures.h"
#include "files/TilesIO.h"
#include "mvtiles/CommandFiles.h"

#include <cstdio>

namespace {

const std::string Missing100 = "mvtiles: warning: screen.bsv: 100 of the screen's 200 rows are "
                               "missing and were read as colour 0\n";

class MvtilesScreen : public MvtilesPictures
{
protected:
    void SetUp() override
    {
        MvtilesPictures::SetUp();
        ASSERT_EQ(WriteTilesFile("saved.cga", PatternBank()), TWriteResult::Written);
    }

    // The bank's sheet at the top left of a screen, as the reference writes it.
    std::vector<std::uint8_t> SheetScreen(std::size_t length = 16384) const
    {
        const TBank bank = PatternBank();
        return ReferenceBsave([&](int x, int y) { return SheetOnScreen(bank, x, y); }, length);
    }
};

} // namespace

// topng --format bsave writes the very bytes a game BLOADs, and frompng reads them back, as
// it reads the same screen written by the reference, with or without its header.
TEST_F(MvtilesScreen, BankGoesToAScreenAndBack)
{
    ASSERT_EQ(Run({"topng", "saved.cga", "screen.bsv", "--format", "bsave"}), ExitOk) << err.str();
    EXPECT_EQ(ReadBytes("screen.bsv"), SheetScreen());

    WriteBytes("reference.bsv", SheetScreen());
    const std::vector<std::uint8_t> screen = SheetScreen();
    const std::vector<std::uint8_t> memory(screen.begin() + 7, screen.end());
    WriteBytes("raw.bin", memory);
    const std::vector<std::vector<std::string>> reads = {
        {"frompng", "reference.bsv", "again.cga"},
        {"frompng", "raw.bin", "again.cga", "--format", "bsave"},
        {"frompng", "reference.bsv", "again.cga", "--format", "bsave"},
    };
    for (const auto& args : reads) {
        ASSERT_EQ(Run(args), ExitOk) << args[1] << ": " << err.str();
        EXPECT_EQ(ReadBytes("again.cga"), ReadBytes("saved.cga")) << args[1];
        EXPECT_EQ(err.str(), "");
    }
    // Without --format bsave, memory alone is not recognised.
    EXPECT_EQ(Run({"frompng", "raw.bin", "x.cga"}), ExitBadInput);
    EXPECT_FALSE(Exists("x.cga"));
}

// A screen cut into tiles takes its colour numbers as the memory holds them, in any palette.
TEST_F(MvtilesScreen, ScreenIsSlicedInItsOwnColourNumbers)
{
    // Column bands of the four numbers, eight pixels wide, and a line of 3 on the last row.
    const auto pixel = [](int x, int y) { return y == 199 ? 3 : x / 8 % 4; };
    WriteBytes("screen.bsv", ReferenceBsave(pixel));
    EXPECT_EQ(Run({"slice", "screen.bsv", "bank.cga", "level.map"}), ExitBadInput);
    EXPECT_EQ(err.str(), "mvtiles: screen.bsv: picture is 320 x 200; its width and height must be "
                         "multiples of 16 (the height is 8 pixels short of 208; --pad C fills up "
                         "with colour C)\n");
    EXPECT_FALSE(Exists("bank.cga"));

    ASSERT_EQ(Run({"slice", "screen.bsv", "bank.cga", "level.map", "--pad", "--palette", "1"}),
              ExitOk)
        << err.str();
    const auto map = ReadBytes("level.map");
    ASSERT_EQ(map.size(), 20u * 13u);
    const TBank bank = BankFromBytes(ReadBytes("bank.cga"));
    for (int y = 0; y < 208; ++y)
        for (int x = 0; x < 320; ++x) {
            const TTile& tile = bank[map[static_cast<std::size_t>(y / 16 * 20 + x / 16)]];
            ASSERT_EQ(tile[PixelIndex(x % 16, y % 16)], y < 200 ? pixel(x, y) : 0)
                << "(" << x << ", " << y << ")";
        }
}

// A dump cut short gives the rows it holds, black for the rest, and says how many are missing.
TEST_F(MvtilesScreen, ShortDumpGivesItsRowsAndSaysHowManyAreMissing)
{
    // The even rows' half: rows 0, 2, ... 198 are there, the odd ones are not.
    WriteBytes("screen.bsv", SheetScreen(8000));
    ASSERT_EQ(Run({"frompng", "screen.bsv", "half.cga"}), ExitOk) << err.str();
    EXPECT_EQ(err.str(), Missing100);
    TBank expected = PatternBank();
    for (TTile& tile : expected)
        for (int x = 0; x < 16; ++x)
            for (int y = 1; y < 16; y += 2)
                tile[PixelIndex(x, y)] = 0;
    EXPECT_EQ(BankFromBytes(ReadBytes("half.cga")), expected);

    // A raw dump cut short is read the same way.
    const auto headed = SheetScreen(8000);
    WriteBytes("screen.bsv", std::vector<std::uint8_t>(headed.begin() + 7, headed.end()));
    ASSERT_EQ(Run({"frompng", "screen.bsv", "raw.cga", "--format", "bsave"}), ExitOk) << err.str();
    EXPECT_EQ(err.str(), Missing100);
    EXPECT_EQ(ReadBytes("raw.cga"), ReadBytes("half.cga"));
}

// map --format bsave draws a map of tiles on a screen a game can BLOAD.
TEST_F(MvtilesScreen, MapBecomesAScreen)
{
    std::vector<std::uint8_t> map(20 * 12);
    for (std::size_t i = 0; i < map.size(); ++i)
        map[i] = static_cast<std::uint8_t>(i * 7 % 128);
    WriteBytes("level.map", map);
    ASSERT_EQ(
        Run({"map", "level.map", "saved.cga", "screen.bsv", "--width", "20", "--format", "bsave"}),
        ExitOk)
        << err.str();
    const TBank bank = PatternBank();
    const auto pixel = [&](int x, int y) {
        return y >= 192 ? 0
                        : bank[map[static_cast<std::size_t>(y / 16 * 20 + x / 16)]]
                              [PixelIndex(x % 16, y % 16)];
    };
    EXPECT_EQ(ReadBytes("screen.bsv"), ReferenceBsave(pixel));
}

// What is not the CGA's four-colour screen is refused, saying what it seems to be.
struct ScreenRefusal
{
    const char* Name;
    std::vector<std::string> Args;
    std::vector<std::uint8_t> File; // written as in.bsv
    std::string Line;
    int Exit = ExitBadInput;
};

void PrintTo(const ScreenRefusal& c, std::ostream* os)
{
    *os << c.Name;
}

class MvtilesScreenRefusal : public MvtilesScreen,
                             public ::testing::WithParamInterface<ScreenRefusal>
{
};

TEST_P(MvtilesScreenRefusal, SaysWhatItSeemsToBeAndWritesNothing)
{
    const ScreenRefusal& c = GetParam();
    WriteBytes("in.bsv", c.File);
    WriteBytes("m.map", std::vector<std::uint8_t>(21 * 2, 1));
    WriteBytes("tall.map", std::vector<std::uint8_t>(20 * 13, 1));
    const auto before = FolderEntries();
    EXPECT_EQ(Run(c.Args), c.Exit);
    EXPECT_EQ(err.str(), "mvtiles: " + c.Line + "\n");
    EXPECT_EQ(FolderEntries(), before);
}

std::vector<std::uint8_t> Bsave(unsigned segment, unsigned offset, std::size_t length)
{
    std::vector<std::uint8_t> file = BsaveHeader(segment, offset, length);
    file.resize(7 + length, 0x55);
    return file;
}

std::vector<std::uint8_t> WithLastByte(std::vector<std::uint8_t> file, std::uint8_t last)
{
    file.back() = last;
    return file;
}

const std::vector<std::string> FromScreen = {"frompng", "in.bsv", "x.cga"};
const std::string NotCga = ", not the CGA's 320 x 200 four-colour screen";

INSTANTIATE_TEST_SUITE_P(
    Cases, MvtilesScreenRefusal,
    ::testing::Values(
        ScreenRefusal{"Vga", FromScreen, Bsave(0xA000, 0, 64000),
                      "in.bsv: a BSAVE file of 64000 bytes at A000:0000, which seems to be the "
                      "VGA's 320 x 200 screen of 256 colours" +
                          NotCga},
        ScreenRefusal{"Ega", FromScreen, Bsave(0xA000, 0, 8000),
                      "in.bsv: a BSAVE file of 8000 bytes at A000:0000, which seems to be an EGA "
                      "or VGA screen" +
                          NotCga},
        ScreenRefusal{"Text", FromScreen, Bsave(0xB800, 0, 4000),
                      "in.bsv: a BSAVE file of 4000 bytes at B800:0000, which seems to be a text "
                      "screen of 80 x 25 characters" +
                          NotCga},
        ScreenRefusal{"Monochrome", FromScreen, Bsave(0xB000, 0, 4000),
                      "in.bsv: a BSAVE file of 4000 bytes at B000:0000, which seems to be the "
                      "monochrome adapter's text or a Hercules screen" +
                          NotCga},
        // Past its 16 KiB, a byte that neither is 0 nor repeats the one 16 KiB before.
        ScreenRefusal{"SixteenColours", FromScreen, WithLastByte(Bsave(0xB800, 0, 32768), 0x56),
                      "in.bsv: a BSAVE file of 32768 bytes at B800:0000, which seems to be a "
                      "screen larger than the CGA's 16 KiB (a 16-colour PCjr or Tandy screen)" +
                          NotCga +
                          "; if it is a CGA screen saved with extra bytes, --format bsave reads "
                          "its first 16 KiB as one"},
        ScreenRefusal{"NoScreen", FromScreen, Bsave(0x1234, 0x10, 100),
                      "in.bsv: a BSAVE file of 100 bytes at 1234:0010, which seems to be memory "
                      "that is no screen" +
                          NotCga},
        // A dump with none of the screen's rows is a mistake, not a black screen.
        ScreenRefusal{"HeaderOnly",
                      FromScreen,
                      {0xFD, 0x00, 0xB8, 0x00, 0x00, 0x00, 0x40},
                      "in.bsv: a screen dump of 0 bytes, which holds none of the screen's rows"},
        ScreenRefusal{"EmptyRawDump",
                      {"frompng", "in.bsv", "x.cga", "--format", "bsave"},
                      {},
                      "in.bsv: a screen dump of 0 bytes, which holds none of the screen's rows"},
        ScreenRefusal{"RawDumpShortOfARow",
                      {"slice", "in.bsv", "x.cga", "x.map", "--format", "bsave", "--pad"},
                      std::vector<std::uint8_t>(79, 0xFF),
                      "in.bsv: a screen dump of 79 bytes, which holds none of the screen's rows"},
        // Counted to its end, not to what a screen would take.
        ScreenRefusal{"RawLongerStill",
                      {"frompng", "in.bsv", "x.cga", "--format", "bsave"},
                      std::vector<std::uint8_t>(20000, 0),
                      "in.bsv: 20000 bytes, more than the 16384 of the CGA's screen memory"},
        ScreenRefusal{"RawTooLong",
                      {"frompng", "in.bsv", "x.cga", "--format", "bsave"},
                      std::vector<std::uint8_t>(16385, 0),
                      "in.bsv: 16385 bytes, more than the 16384 of the CGA's screen memory"},
        ScreenRefusal{"ColourOutsideTheSheet", FromScreen,
                      ReferenceBsave([](int x, int y) { return x == 300 && y == 10 ? 2 : 0; }),
                      "in.bsv: the screen shows colour 2 at (300, 10), outside the 256 x 128 "
                      "sheet at its top left; slice reads a whole screen"},
        ScreenRefusal{
            "MapLargerThanAScreen",
            {"map", "m.map", "saved.cga", "out.bsv", "--width", "21", "--format", "bsave"},
            {},
            "m.map: 21 x 2 cells are 336 x 32 pixels, more than the BSAVE screen's "
            "320 x 200"},
        ScreenRefusal{
            "MapOfFourteenRows",
            {"map", "m.map", "saved.cga", "out.bsv", "--width", "3", "--format", "bsave"},
            {},
            "m.map: 3 x 14 cells are 48 x 224 pixels, more than the BSAVE screen's 320 x 200"},
        // Thirteen rows of tiles are 208 pixels: the 8 the screen cuts must be colour 0.
        ScreenRefusal{
            "MapCutRowsShowColour",
            {"map", "tall.map", "saved.cga", "out.bsv", "--width", "20", "--format", "bsave"},
            {},
            "tall.map: 20 x 13 cells are 320 x 208 pixels, and the BSAVE screen's 200 rows would "
            "cut rows 200 to 207, which show colour 3 at (0, 200)"},
        ScreenRefusal{"ScaledScreen",
                      {"topng", "saved.cga", "out.bsv", "--format", "bsave", "--scale", "2"},
                      {},
                      "--scale: a BSAVE screen holds colour numbers at one pixel each, so "
                      "--format bsave takes no --scale; see mvtiles --help",
                      ExitBadUsage}),
    CaseName());

// Pictures of any size: padded on the right and at the bottom with --pad C, and a sheet of
// fewer rows fills the first rows of the bank.
TEST_F(MvtilesPictures, SidesThatAreNotMultiplesOf16AreOffByWhatTheMessageSays)
{
    struct SizeCase
    {
        int Width, Height;
        std::string Hint;
    };
    const std::vector<SizeCase> cases = {
        {96, 216, "the height is 8 pixels short of 224"},
        {64, 40, "the height is 8 pixels short of 48"},
        {144, 82, "the height is 14 pixels short of 96"},
        {250, 100, "the width is 6 pixels short of 256 and the height 12 pixels short of 112"},
        {17, 16, "the width is 15 pixels short of 32"},
    };
    for (const SizeCase& c : cases) {
        WritePicture("p.png", MakeImage(c.Width, c.Height, Palette[1]));
        EXPECT_EQ(Run({"slice", "p.png", "bank.cga", "p.map"}), ExitBadInput);
        EXPECT_EQ(err.str(), "mvtiles: p.png: picture is " + std::to_string(c.Width) + " x " +
                                 std::to_string(c.Height) +
                                 "; its width and height must be multiples of 16 (" + c.Hint +
                                 "; --pad C fills up with colour C)\n");
        EXPECT_FALSE(Exists("bank.cga"));

        ASSERT_EQ(Run({"slice", "p.png", "bank.cga", "p.map", "--pad", "2"}), ExitOk) << err.str();
        const int columns = (c.Width + 15) / 16;
        const int rows = (c.Height + 15) / 16;
        const auto map = ReadBytes("p.map");
        ASSERT_EQ(map.size(), static_cast<std::size_t>(columns * rows));
        const TBank bank = BankFromBytes(ReadBytes("bank.cga"));
        // The last cell holds the picture's colour 1 at its top left and the padding's 2 at its
        // bottom right.
        const TTile& last = bank[map.back()];
        EXPECT_EQ(last[PixelIndex(0, 0)], 1) << c.Width << " x " << c.Height;
        EXPECT_EQ(last[PixelIndex(15, 15)], 2) << c.Width << " x " << c.Height;
        std::remove("bank.cga");
    }
}

TEST_F(MvtilesPictures, SheetOfWholeRowsFillsTheFirstRowsOfTheBank)
{
    ASSERT_EQ(WriteTilesFile("saved.cga", PatternBank()), TWriteResult::Written);
    ASSERT_EQ(Run({"topng", "saved.cga", "sheet.png", "--scale", "3", "--grid"}), ExitOk);
    // Four rows of tiles at scale 3 with the grid: 4 * (48 + 1) - 1 pixels high.
    Shell("convert sheet.png -crop 783x195+0+0 +repage rows.png");
    ASSERT_EQ(Run({"frompng", "rows.png", "rows.cga"}), ExitOk) << err.str();
    TBank expected = PatternBank();
    for (int n = 64; n < TileCount; ++n)
        expected[n] = TTile{};
    EXPECT_EQ(BankFromBytes(ReadBytes("rows.cga")), expected);

    // A sheet short of whole rows takes them with --pad.
    ASSERT_EQ(Run({"topng", "saved.cga", "plain.png"}), ExitOk);
    Shell("convert plain.png -crop 256x40+0+0 +repage short.png");
    ASSERT_EQ(Run({"frompng", "short.png", "short.cga"}), ExitBadInput);
    EXPECT_EQ(err.str(), "mvtiles: short.png: picture is 256 x 40; expected 256 x 128 or fewer "
                         "whole rows of 16, or a whole multiple of it (the height is 8 pixels "
                         "short of 48; --pad C fills up with colour C)\n");
    ASSERT_EQ(Run({"frompng", "short.png", "short.cga", "--pad"}), ExitOk) << err.str();
    const TBank padded = BankFromBytes(ReadBytes("short.cga"));
    EXPECT_EQ(padded[16], PatternBank()[16]);
    EXPECT_EQ(padded[32][PixelIndex(5, 7)], PatternBank()[32][PixelIndex(5, 7)]);
    EXPECT_EQ(padded[32][PixelIndex(5, 8)], 0);
    EXPECT_EQ(padded[48], TTile{});
}
