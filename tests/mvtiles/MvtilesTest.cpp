// mvtiles run in-process: pictures to tiles and back, bad pictures, info, usage.
#include "EditorFixture.h"
#include "files/TilesFile.h"
#include "mvtiles/Commands.h"
#include "mvtiles/PngConvert.h"

#include <sstream>

namespace {

class Mvtiles : public EditorTest
{
protected:
    // Runs mvtiles; keeps its output and error text.
    int Run(std::vector<std::string> args)
    {
        out.str("");
        err.str("");
        return RunMvtiles(args, out, err);
    }

    // A bank with something in every tile, different tile by tile.
    static TBank PatternBank()
    {
        TBank bank{};
        for (int n = 0; n < TileCount; ++n)
            for (int i = 0; i < TilePixels; ++i)
                bank[n][i] = static_cast<std::uint8_t>((i * 5 + n * 3 + i / 17) & 3);
        return bank;
    }

    void WritePicture(const std::string& name, const TRgbImage& image)
    {
        WriteBytes(name, EncodePng(image));
    }

    std::ostringstream out;
    std::ostringstream err;
};

} // namespace

TEST_F(Mvtiles, BankToPictureAndBackGivesTheBytesTheEditorSaves)
{
    const TBank bank = PatternBank();
    ASSERT_EQ(WriteTilesFile("saved.cga", bank), TWriteResult::Written);
    for (const char* scale : {"1", "3"}) {
        ASSERT_EQ(Run({"topng", "saved.cga", "sheet.png", "--scale", scale}), ExitOk) << err.str();
        ASSERT_EQ(Run({"frompng", "sheet.png", "again.cga"}), ExitOk) << err.str();
        EXPECT_EQ(ReadBytes("again.cga"), ReadBytes("saved.cga")) << "scale " << scale;
    }
}

TEST_F(Mvtiles, PictureShowsEachTileWhereTheSheetDoesWithAnOptionalGrid)
{
    TBank bank{};
    bank[17][PixelIndex(3, 5)] = 2; // tile 17: sheet column 1, row 1
    ASSERT_EQ(WriteTilesFile("one.cga", bank), TWriteResult::Written);
    ASSERT_EQ(Run({"topng", "one.cga", "plain.png"}), ExitOk);
    const auto plain = DecodePng(ReadBytes("plain.png"));
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->Width, 256);
    EXPECT_EQ(plain->Height, 128);
    EXPECT_EQ(plain->At(16 + 3, 16 + 5), Palette[2]);
    EXPECT_EQ(plain->At(16 + 4, 16 + 5), Palette[0]);

    ASSERT_EQ(Run({"topng", "one.cga", "grid.png", "--scale", "2", "--grid"}), ExitOk);
    const auto grid = DecodePng(ReadBytes("grid.png"));
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->Width, 16 * 33 - 1);
    EXPECT_EQ(grid->Height, 8 * 33 - 1);
    EXPECT_EQ(grid->At(32, 0), GridColor);
    EXPECT_EQ(grid->At(0, 32), GridColor);
    EXPECT_EQ(grid->At(33 + 6, 33 + 10), Palette[2]);
    EXPECT_EQ(grid->At(33 + 7, 33 + 11), Palette[2]);
}

TEST_F(Mvtiles, ShortTilesFileReadsAsTheEditorReadsIt)
{
    WriteBytes("short.cga", std::vector<std::uint8_t>(100, 0xFF));
    ASSERT_EQ(Run({"topng", "short.cga", "p.png"}), ExitOk);
    const auto p = DecodePng(ReadBytes("p.png"));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->At(15, 15), Palette[3]);     // tile 0, all white
    EXPECT_EQ(p->At(16 + 15, 8), Palette[3]); // tile 1, row 8 came from the file
    EXPECT_EQ(p->At(16 + 15, 9), Palette[0]); // row 9 lies beyond it
    EXPECT_EQ(p->At(32, 0), Palette[0]);
}

struct BadPicture
{
    const char* Name;
    int Width, Height;
    int BadX, BadY; // a pixel to spoil, or -1
    TColor Colour;
    const char* Message;
};

void PrintTo(const BadPicture& c, std::ostream* os)
{
    *os << c.Name;
}

class MvtilesBadPicture : public Mvtiles, public ::testing::WithParamInterface<BadPicture>
{
};

TEST_P(MvtilesBadPicture, IsRefusedWithItsReasonAndWritesNothing)
{
    const BadPicture& c = GetParam();
    TRgbImage image = MakeImage(c.Width, c.Height, Palette[1]);
    if (c.BadX >= 0)
        image.Set(c.BadX, c.BadY, c.Colour);
    WritePicture("bad.png", image);
    WriteBytes("keep.cga", {1, 2, 3});
    EXPECT_EQ(Run({"frompng", "bad.png", "keep.cga"}), ExitBadInput);
    EXPECT_EQ(err.str(), std::string("mvtiles: bad.png: ") + c.Message + "\n");
    EXPECT_EQ(ReadBytes("keep.cga"), (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"bad.png", "keep.cga"}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MvtilesBadPicture,
    ::testing::Values(
        BadPicture{"OneWrongColour", 256, 128, 200, 100, RGBColor(1, 255, 255),
                   "pixel (200, 100) has colour #01ffff, which is not one of black, cyan, "
                   "magenta, white"},
        BadPicture{"TooNarrow", 255, 128, -1, -1, 0,
                   "picture is 255 x 128; expected 256 x 128 or a whole multiple of it"},
        BadPicture{"WrongShape", 512, 128, -1, -1, 0,
                   "picture is 512 x 128; expected 256 x 128 or a whole multiple of it"},
        BadPicture{"BlockNotOneColour", 512, 256, 3, 1, Palette[2],
                   "block at (2, 0) of 2 x 2 pixels is not one colour: pixel (3, 1) is #ff00ff, "
                   "not #00ffff"}),
    CaseName());

TEST_F(Mvtiles, InfoTellsSizeRecordsUsedTilesAndWarnings)
{
    std::vector<std::uint8_t> bytes(8300, 0);
    bytes[64 * 5] = 0x40;
    bytes[8191] = 1;
    WriteBytes("odd.cga", bytes);
    ASSERT_EQ(Run({"info", "odd.cga"}), ExitOk);
    EXPECT_EQ(out.str(), "odd.cga: 8300 bytes, 128 whole tile records\n"
                         "tiles not all black: 5 127\n"
                         "warning: 108 bytes beyond 8192 are ignored by the editor\n"
                         "warning: 8300 bytes is not a whole number of 64-byte tile records\n");
}

struct UsageCase
{
    const char* Name;
    std::vector<std::string> Args;
    int Exit;
};

void PrintTo(const UsageCase& c, std::ostream* os)
{
    *os << c.Name;
}

class MvtilesUsage : public Mvtiles, public ::testing::WithParamInterface<UsageCase>
{
};

TEST_P(MvtilesUsage, AnswersWithItsExitCodeAndOneLineOnError)
{
    WriteBytes("t.cga", std::vector<std::uint8_t>(64, 0));
    WriteBytes("junk.png", {'n', 'o', 't'});
    EXPECT_EQ(Run(GetParam().Args), GetParam().Exit) << err.str();
    if (GetParam().Exit == ExitOk) {
        EXPECT_TRUE(err.str().empty());
    } else if (GetParam().Args.size() > 1) {
        const std::string message = err.str();
        EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
        EXPECT_EQ(message.rfind("mvtiles: ", 0), 0u) << message;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MvtilesUsage,
    ::testing::Values(
        UsageCase{"Help", {"--help"}, ExitOk}, UsageCase{"Version", {"--version"}, ExitOk},
        UsageCase{"Nothing", {}, ExitBadUsage},
        UsageCase{"UnknownCommand", {"paint", "t.cga"}, ExitBadUsage},
        UsageCase{"MissingArgument", {"topng", "t.cga"}, ExitBadUsage},
        UsageCase{"BadScale", {"topng", "t.cga", "p.png", "--scale", "0"}, ExitBadUsage},
        UsageCase{"ScaleNotANumber", {"topng", "t.cga", "p.png", "--scale", "2x"}, ExitBadUsage},
        UsageCase{"UnknownOption", {"info", "t.cga", "--fast"}, ExitBadUsage},
        UsageCase{"MissingTiles", {"topng", "none.cga", "p.png"}, ExitBadInput},
        UsageCase{"NotAPicture", {"frompng", "junk.png", "x.cga"}, ExitBadInput},
        UsageCase{"MissingPicture", {"frompng", "none.png", "x.cga"}, ExitBadInput},
        UsageCase{"OutputInMissingFolder", {"topng", "t.cga", "no/p.png"}, ExitBadInput},
        UsageCase{"InfoOfAFolder", {"info", "."}, ExitBadInput}),
    CaseName());

// The same commands through the editor's menu and keys, and through apply, give the same file.
TEST_F(Mvtiles, ApplyWritesWhatTheEditorsOwnCommandsWrite)
{
    const TBank bank = PatternBank();
    ASSERT_EQ(WriteTilesFile("tiles.cga", bank), TWriteResult::Written);
    ASSERT_EQ(WriteTilesFile("cli.cga", bank), TWriteResult::Written);

    TMain& main = Editor();
    main.LColor = 1;
    main.RColor = 2;
    main.mTileFlipHorizontal1->Click();
    main.mTileRotate->Click();
    char left = '4';
    main.FormKeyPress(&main, left);
    main.mTileChange->Click();
    main.mTileInvert->Click();
    main.mTileOffset->Click();
    main.mTileFlipVertical1->Click();
    main.mFileSave->Click();

    ASSERT_EQ(Run({"apply", "cli.cga", "--tile", "0", "flip-h", "rotate", "shift", "1", "0",
                   "change", "1", "2", "invert", "offset", "flip-v"}),
              ExitOk)
        << err.str();
    EXPECT_EQ(ReadBytes("cli.cga"), ReadBytes("tiles.cga"));
    TTilesImage untouched{};
    PackBank(bank, untouched);
    EXPECT_FALSE(std::equal(untouched.begin(), untouched.end(), ReadBytes("cli.cga").begin()))
        << "the commands changed nothing, so the comparison proves nothing";
}

TEST_F(Mvtiles, ApplyToAllTilesAndFill)
{
    ASSERT_EQ(WriteTilesFile("t.cga", PatternBank()), TWriteResult::Written);
    ASSERT_EQ(Run({"apply", "t.cga", "--all", "fill", "2", "shift", "-3", "5"}), ExitOk)
        << err.str();
    EXPECT_EQ(ReadBytes("t.cga"), std::vector<std::uint8_t>(8192, 0xAA));
}

TEST_F(Mvtiles, ApplyRefusesBadCommandsWithoutTouchingTheFile)
{
    WriteBytes("t.cga", std::vector<std::uint8_t>(64, 0x1B));
    const std::vector<std::vector<std::string>> bad = {
        {"apply", "t.cga", "--tile", "128", "rotate"},
        {"apply", "t.cga", "--tile", "0"},
        {"apply", "t.cga", "rotate"},
        {"apply", "t.cga", "--all", "spin"},
        {"apply", "t.cga", "--all", "fill", "4"},
        {"apply", "t.cga", "--all", "shift", "1"},
        {"apply", "t.cga", "--all", "change", "0"},
    };
    for (const auto& args : bad) {
        EXPECT_EQ(Run(args), ExitBadUsage) << args.back();
        EXPECT_EQ(ReadBytes("t.cga"), std::vector<std::uint8_t>(64, 0x1B));
    }
    EXPECT_EQ(Run({"apply", "none.cga", "--all", "rotate"}), ExitBadInput);
    EXPECT_FALSE(Exists("none.cga"));
}

TEST_F(Mvtiles, SingleTileToPictureAndBack)
{
    TTile tile{};
    for (int i = 0; i < TilePixels; ++i)
        tile[i] = static_cast<std::uint8_t>((i / 3 + i % 7) & 3);
    WriteBytes("a.mrv", std::vector<std::uint8_t>(tile.begin(), tile.end()));
    ASSERT_EQ(Run({"tile", "topng", "a.mrv", "a.png", "--scale", "4"}), ExitOk) << err.str();
    const auto picture = DecodePng(ReadBytes("a.png"));
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->Width, 64);
    EXPECT_EQ(picture->At(4 * 2 + 3, 4 * 9), Palette[tile[PixelIndex(2, 9)]]);
    ASSERT_EQ(Run({"tile", "frompng", "a.png", "b.mrv"}), ExitOk) << err.str();
    EXPECT_EQ(ReadBytes("b.mrv"), ReadBytes("a.mrv"));

    WritePicture("wide.png", MakeImage(32, 16, 0));
    EXPECT_EQ(Run({"tile", "frompng", "wide.png", "c.mrv"}), ExitBadInput);
    EXPECT_EQ(
        err.str(),
        "mvtiles: wide.png: picture is 32 x 16; expected 16 x 16 or a whole multiple of it\n");
    EXPECT_FALSE(Exists("c.mrv"));
}
