// mvtiles's steps from the bank to a game: source for the compiler and the assembler, the CGA's
// palettes, pictures cut into tiles and a map, and the map drawn again.
#include "MvtilesFixture.h"
#include "files/TilesIO.h"
#include "pictures/TileDrawing.h"

#include <cstdlib>
#include <sys/stat.h>

namespace {

class MvtilesGame : public Mvtiles
{
protected:
    // A bank whose first `count` tiles differ and are not black; the rest are black.
    static TBank UsedBank(int count)
    {
        TBank bank = PatternBank();
        for (int n = count; n < TileCount; ++n)
            bank[n] = TTile{};
        return bank;
    }

    void WriteText(const std::string& name, const std::string& text)
    {
        WriteBytes(name, std::vector<std::uint8_t>(text.begin(), text.end()));
    }

    std::string ReadText(const std::string& name) const
    {
        const auto bytes = ReadBytes(name);
        return std::string(bytes.begin(), bytes.end());
    }

    // Compiles the C file with a program that writes IDENT's bytes to dump.bin and prints
    // IDENT_TILES, then runs it.
    std::string CompileAndDump(const std::string& source, const std::string& ident)
    {
        WriteText("dump.c", "#include <stdio.h>\n#include \"" + source +
                                "\"\nint main(void) {\n  FILE* f = fopen(\"dump.bin\", \"wb\");\n"
                                "  fwrite(" +
                                ident + ", 1, sizeof " + ident +
                                ", f);\n"
                                "  fclose(f);\n  printf(\"%d\", " +
                                ident +
                                "_TILES);\n"
                                "  return 0;\n}\n");
        EXPECT_EQ(std::system("cc -std=c99 -Wall -Werror -o dump dump.c"), 0);
        EXPECT_EQ(std::system("./dump > tiles.txt"), 0);
        return ReadText("tiles.txt");
    }
};

// A tile whose pixels are all `color` but for one of `other` at (x, y).
TTile TileWith(std::uint8_t color, std::uint8_t other, int x, int y)
{
    TTile tile;
    tile.fill(color);
    tile[PixelIndex(x, y)] = other;
    return tile;
}

} // namespace

TEST_F(MvtilesGame, CSourceCompilesToTheSavedBytes)
{
    ASSERT_EQ(WriteTilesFile("my-bank 2.cga", UsedBank(5)), TWriteResult::Written);
    const auto saved = ReadBytes("my-bank 2.cga");
    // The editor saves one record more when the last byte in use ends its record.
    ASSERT_EQ(saved.size(), 6u * 64);
    ASSERT_EQ(Run({"tosrc", "my-bank 2.cga", "bank.c"}), ExitOk) << err.str();
    EXPECT_EQ(ReadText("bank.c").substr(0, ReadText("bank.c").find('\n')),
              "/* my-bank 2.cga: 6 tiles of 64 bytes (16 rows of 4, four pixels a byte) */");
    EXPECT_EQ(CompileAndDump("bank.c", "my_bank_2"), "6");
    EXPECT_EQ(ReadBytes("dump.bin"), saved);

    ASSERT_EQ(Run({"tosrc", "my-bank 2.cga", "hero.c", "--tile", "3", "--name", "hero"}), ExitOk);
    EXPECT_EQ(CompileAndDump("hero.c", "hero"), "1");
    EXPECT_EQ(ReadBytes("dump.bin"),
              std::vector<std::uint8_t>(saved.begin() + 3 * 64, saved.begin() + 4 * 64));
}

// A file's name goes into a comment, where no name may end it and put code of its own.
TEST_F(MvtilesGame, NameCannotBreakOutOfTheComment)
{
    ASSERT_EQ(mkdir("x*", 0700), 0);
    ASSERT_EQ(mkdir("x*/ int broken = ; ", 0700), 0);
    const std::string name = "x*/ int broken = ; /*\nzap.cga";
    ASSERT_EQ(WriteTilesFile(name, UsedBank(1)), TWriteResult::Written);
    ASSERT_EQ(Run({"tosrc", name, "odd.c", "--name", "odd"}), ExitOk) << err.str();
    EXPECT_EQ(CompileAndDump("odd.c", "odd"), "2");
    ASSERT_EQ(Run({"tosrc", name, "odd.asm", "--format", "asm", "--name", "odd"}), ExitOk);
    EXPECT_EQ(std::system("nasm -f bin -o odd.bin odd.asm"), 0);
    EXPECT_EQ(ReadBytes("odd.bin"), ReadBytes(name));
}

TEST_F(MvtilesGame, AssemblerSourceAssemblesToTheSavedBytes)
{
    ASSERT_EQ(WriteTilesFile("tiles.cga", UsedBank(7)), TWriteResult::Written);
    ASSERT_EQ(Run({"tosrc", "tiles.cga", "-", "--format", "asm"}), ExitOk) << err.str();
    WriteText("tiles.asm", out.str());
    // The count comes out after the data as a word, so the label and the constant are checked.
    WriteText("check.asm", "%include \"tiles.asm\"\ndw tiles_TILES\ndw $ - tiles\n");
    ASSERT_EQ(std::system("nasm -f bin -o check.bin check.asm"), 0);
    std::vector<std::uint8_t> expected = ReadBytes("tiles.cga");
    ASSERT_EQ(expected.size(), 512u);
    expected.insert(expected.end(), {8, 0, 2, 2}); // 8 tiles; 512 bytes and the word before
    EXPECT_EQ(ReadBytes("check.bin"), expected);
    EXPECT_NE(out.str().find("\n    db 0"), std::string::npos);
}

struct PaletteCase
{
    const char* Name;
    std::vector<std::string> Options;
    std::array<TColor, 4> Colors; // colour numbers 0..3 as the picture shows them
};

void PrintTo(const PaletteCase& c, std::ostream* os)
{
    *os << c.Name;
}

class MvtilesPalette : public MvtilesGame, public ::testing::WithParamInterface<PaletteCase>
{
};

// Each palette shows the colour numbers in its own colours, and its picture reads back to the
// same bank, with the options or without them.
TEST_P(MvtilesPalette, ShowsItsColoursAndReadsBack)
{
    const PaletteCase& c = GetParam();
    TBank bank = UsedBank(10);
    for (std::uint8_t v = 0; v < 4; ++v)
        bank[0][PixelIndex(v, 0)] = v;
    ASSERT_EQ(WriteTilesFile("t.cga", bank), TWriteResult::Written);
    std::vector<std::string> args = {"topng", "t.cga", "p.png"};
    args.insert(args.end(), c.Options.begin(), c.Options.end());
    ASSERT_EQ(Run(args), ExitOk) << err.str();
    const auto picture = DecodePng(ReadBytes("p.png"));
    ASSERT_TRUE(picture);
    for (int v = 0; v < 4; ++v)
        EXPECT_EQ(picture->At(v, 0), c.Colors[static_cast<std::size_t>(v)]) << "colour " << v;

    args = {"frompng", "p.png", "given.cga"};
    args.insert(args.end(), c.Options.begin(), c.Options.end());
    ASSERT_EQ(Run(args), ExitOk) << err.str();
    // A new bank ends at its last tile in use.
    EXPECT_EQ(ReadBytes("given.cga"), BankFile(bank, 10));
    ASSERT_EQ(Run({"frompng", "p.png", "found.cga"}), ExitOk) << err.str();
    EXPECT_EQ(ReadBytes("found.cga"), BankFile(bank, 10));

    args = {"tile", "topng", "-", "tile.png", "--scale", "3"};
    args.insert(args.end(), c.Options.begin(), c.Options.end());
    WriteBytes("t.mrv", std::vector<std::uint8_t>(bank[0].begin(), bank[0].end()));
    args[2] = "t.mrv";
    ASSERT_EQ(Run(args), ExitOk) << err.str();
    ASSERT_EQ(Run({"tile", "frompng", "tile.png", "back.mrv"}), ExitOk) << err.str();
    EXPECT_EQ(ReadBytes("back.mrv"), ReadBytes("t.mrv"));
}

constexpr TColor Rgb(std::uint32_t hex)
{
    return RGBColor(hex >> 16, (hex >> 8) & 0xFF, hex & 0xFF);
}

INSTANTIATE_TEST_SUITE_P(
    Palettes, MvtilesPalette,
    ::testing::Values(
        PaletteCase{"Editor", {}, {Rgb(0x000000), Rgb(0x00FFFF), Rgb(0xFF00FF), Rgb(0xFFFFFF)}},
        PaletteCase{"EditorByName",
                    {"--palette", "editor"},
                    {Rgb(0x000000), Rgb(0x00FFFF), Rgb(0xFF00FF), Rgb(0xFFFFFF)}},
        PaletteCase{"Zero",
                    {"--palette", "0"},
                    {Rgb(0x000000), Rgb(0x00AA00), Rgb(0xAA0000), Rgb(0xAA5500)}},
        PaletteCase{"ZeroBright",
                    {"--palette", "0", "--bright"},
                    {Rgb(0x000000), Rgb(0x55FF55), Rgb(0xFF5555), Rgb(0xFFFF55)}},
        PaletteCase{"One",
                    {"--palette", "1"},
                    {Rgb(0x000000), Rgb(0x00AAAA), Rgb(0xAA00AA), Rgb(0xAAAAAA)}},
        PaletteCase{"OneBright",
                    {"--palette", "1", "--bright"},
                    {Rgb(0x000000), Rgb(0x55FFFF), Rgb(0xFF55FF), Rgb(0xFFFFFF)}},
        PaletteCase{"Five",
                    {"--palette", "5"},
                    {Rgb(0x000000), Rgb(0x00AAAA), Rgb(0xAA0000), Rgb(0xAAAAAA)}},
        PaletteCase{"FiveBright",
                    {"--palette", "5", "--bright"},
                    {Rgb(0x000000), Rgb(0x55FFFF), Rgb(0xFF5555), Rgb(0xFFFFFF)}},
        PaletteCase{"ZeroOnLightBlue",
                    {"--palette", "0", "--background", "9"},
                    {Rgb(0x5555FF), Rgb(0x00AA00), Rgb(0xAA0000), Rgb(0xAA5500)}},
        PaletteCase{"OneBrightOnBlue",
                    {"--bright", "--palette", "1", "--background", "1"},
                    {Rgb(0x0000AA), Rgb(0x55FFFF), Rgb(0xFF55FF), Rgb(0xFFFFFF)}}),
    CaseName());

// Another editor drew the tile in palette 0; its colours alone say which palette it is.
TEST_F(MvtilesGame, PictureDrawnInPaletteZeroComesBackAsItsNumbers)
{
    ASSERT_EQ(std::system("convert -size 16x16 xc:'#00AA00' -fill '#AA0000' -draw 'point 3,4' "
                          "-fill '#AA5500' -draw 'point 5,6' -fill black -draw 'point 0,0' "
                          "PNG24:drawn.png"),
              0);
    ASSERT_EQ(Run({"tile", "frompng", "drawn.png", "drawn.mrv"}), ExitOk) << err.str();
    TTile expected;
    expected.fill(1);
    expected[PixelIndex(3, 4)] = 2;
    expected[PixelIndex(5, 6)] = 3;
    expected[PixelIndex(0, 0)] = 0;
    EXPECT_EQ(ReadBytes("drawn.mrv"), std::vector<std::uint8_t>(expected.begin(), expected.end()));
}

TEST_F(MvtilesGame, PictureMixingPalettesIsRefusedWithThePixelNamed)
{
    TRgbImage mixed = MakeImage(16, 16, Rgb(0x000000));
    mixed.Set(1, 0, Rgb(0x00AA00)); // green: palette 0
    mixed.Set(7, 2, Rgb(0xAA00AA)); // magenta: palette 1
    WritePicture("mixed.png", mixed);
    EXPECT_EQ(Run({"tile", "frompng", "mixed.png", "x.mrv"}), ExitBadInput);
    EXPECT_EQ(err.str(), "mvtiles: mixed.png: pixel (7, 2) has colour #aa00aa, which is not one "
                         "of black, green, red, brown (palette 0 on black, which the colours "
                         "before it fit)\n");
    // Named, the palette is the judge.
    EXPECT_EQ(Run({"tile", "frompng", "mixed.png", "x.mrv", "--palette", "1"}), ExitBadInput);
    EXPECT_EQ(err.str(), "mvtiles: mixed.png: pixel (1, 0) has colour #00aa00, which is not one "
                         "of black, cyan, magenta, light grey\n");
    EXPECT_FALSE(Exists("x.mrv"));
}

TEST_F(MvtilesGame, ColoursThatFitPalettesNumberingThemDifferentlyAreRefused)
{
    // Light grey alone: colour 3 of palettes 1 and 5 on black, which come first. Light grey,
    // green and brown: palette 0 on light grey only.
    WritePicture("grey.png", MakeImage(16, 16, Rgb(0xAAAAAA)));
    EXPECT_EQ(Run({"tile", "frompng", "grey.png", "grey.mrv"}), ExitOk) << err.str();
    EXPECT_EQ(ReadBytes("grey.mrv"), std::vector<std::uint8_t>(256, 3));

    TRgbImage both = MakeImage(16, 16, Rgb(0xAAAAAA));
    both.Set(2, 2, Rgb(0x00AA00));
    both.Set(9, 9, Rgb(0xAA5500));
    WritePicture("both.png", both);
    ASSERT_EQ(Run({"tile", "frompng", "both.png", "both.mrv"}), ExitOk) << err.str();
    TTile expected = TileWith(0, 1, 2, 2);
    expected[PixelIndex(9, 9)] = 3;
    EXPECT_EQ(ReadBytes("both.mrv"), std::vector<std::uint8_t>(expected.begin(), expected.end()));

    // Green and light cyan: palette 0 on light cyan (0, 1) or palette 1 bright on green (1, 0).
    TRgbImage twoWays = MakeImage(16, 16, Rgb(0x55FFFF));
    twoWays.Set(0, 0, Rgb(0x00AA00));
    WritePicture("two.png", twoWays);
    EXPECT_EQ(Run({"tile", "frompng", "two.png", "two.mrv"}), ExitBadInput);
    EXPECT_EQ(err.str(), "mvtiles: two.png: its colours fit palette 0 on light cyan and palette 1 "
                         "bright on green, which number them differently; name one with "
                         "--palette, --bright and --background\n");
}

namespace {

class MvtilesSlice : public MvtilesGame
{
protected:
    // Tiles 0..5 in use, tile 5 being C.
    void SetUp() override
    {
        MvtilesGame::SetUp();
        bank = UsedBank(6);
        bank[5] = C;
        ASSERT_EQ(WriteTilesFile("bank.cga", bank), TWriteResult::Written);
    }

    // The 4 x 2 cells drawn as a 64 x 32 picture in the editor's palette.
    void DrawCells(const std::vector<TTile>& cells, const std::string& name)
    {
        TRgbImage picture = MakeImage(64, 32, 0);
        for (std::size_t i = 0; i < cells.size(); ++i)
            for (int x = 0; x < TileSize; ++x)
                for (int y = 0; y < TileSize; ++y)
                    picture.Set(static_cast<int>(i % 4) * 16 + x, static_cast<int>(i / 4) * 16 + y,
                                Palette[cells[i][PixelIndex(x, y)]]);
        WritePicture(name, picture);
    }

    const TTile A = TileWith(1, 2, 0, 0);
    const TTile B = TileWith(2, 3, 5, 9);
    const TTile C = TileWith(3, 0, 15, 15);
    const TTile D = TileWith(0, 1, 8, 8);
    const TTile E = TileWith(1, 3, 4, 12);
    TBank bank{};
};

} // namespace

// Repeats share a number, a tile the bank has keeps its own, new ones fill the slots after the
// last tile in use, and a black cell takes the first black tile, which then stays black.
TEST_F(MvtilesSlice, PictureBecomesMapAndBankAndTheMapDrawsItBack)
{
    DrawCells({A, B, A, C, D, TTile{}, B, E}, "level.png");
    ASSERT_EQ(Run({"slice", "level.png", "bank.cga", "level.map"}), ExitOk) << err.str();
    EXPECT_EQ(ReadBytes("level.map"), (std::vector<std::uint8_t>{6, 7, 6, 5, 8, 9, 7, 10}));
    TBank expected = bank;
    expected[6] = A;
    expected[7] = B;
    expected[8] = D;
    expected[10] = E;
    // The bank grows to hold the tiles the map names, and no further.
    EXPECT_EQ(ReadBytes("bank.cga"), BankFile(expected, 11));

    ASSERT_EQ(Run({"map", "level.map", "bank.cga", "again.png", "--width", "4"}), ExitOk)
        << err.str();
    const auto drawn = DecodePng(ReadBytes("again.png"));
    const auto original = DecodePng(ReadBytes("level.png"));
    ASSERT_TRUE(drawn && original);
    EXPECT_EQ(drawn->Width, 64);
    EXPECT_EQ(drawn->Height, 32);
    EXPECT_EQ(drawn->Pixels, original->Pixels);

    // Again into the bank that now has them all: nothing new, the same map, as C.
    ASSERT_EQ(Run({"slice", "level.png", "bank.cga", "level.h", "--map-format", "c"}), ExitOk);
    EXPECT_EQ(ReadBytes("bank.cga"), BankFile(expected, 11));
    EXPECT_EQ(ReadText("level.h"), "/* level.png cut into the tiles of bank.cga: 4 x 2 cells, "
                                   "row by row */\n"
                                   "#define level_WIDTH 4\n"
                                   "#define level_HEIGHT 2\n"
                                   "const unsigned char level[8] = {\n"
                                   "    6, 7, 6, 5,\n"
                                   "    8, 9, 7, 10,\n"
                                   "};\n");
}

TEST_F(MvtilesSlice, NewTilesGoFromTheFirstSlotGivenAndANewBankIsMade)
{
    DrawCells({A, B, A, B, A, B, A, B}, "ab.png");
    ASSERT_EQ(Run({"slice", "ab.png", "bank.cga", "-", "--first", "2"}), ExitOk) << err.str();
    EXPECT_EQ(out.str(), std::string("\x06\x07\x06\x07\x06\x07\x06\x07"))
        << "slots 2 to 5 are in use, so 6 and 7 are the first free ones";

    ASSERT_EQ(Run({"slice", "ab.png", "new.cga", "ab.map"}), ExitOk) << err.str();
    EXPECT_EQ(ReadBytes("ab.map"), (std::vector<std::uint8_t>{0, 1, 0, 1, 0, 1, 0, 1}));
    TBank fresh{};
    fresh[0] = A;
    fresh[1] = B;
    EXPECT_EQ(ReadBytes("new.cga"), BankFile(fresh, 2));
}

TEST_F(MvtilesSlice, OverflowingBankWritesNothing)
{
    TBank nearlyFull = UsedBank(126);
    ASSERT_EQ(WriteTilesFile("bank.cga", nearlyFull), TWriteResult::Written);
    const auto before = ReadBytes("bank.cga");
    DrawCells({A, B, A, D, D, D, D, D}, "three.png");
    EXPECT_EQ(Run({"slice", "three.png", "bank.cga", "three.map"}), ExitBadInput);
    EXPECT_EQ(err.str(), "mvtiles: bank.cga: the picture has 3 new tiles, but only 2 slots are "
                         "free from tile 126 on; nothing was written (--bank BANK2 takes the "
                         "rest)\n");
    EXPECT_EQ(ReadBytes("bank.cga"), before);
    EXPECT_FALSE(Exists("three.map"));
}
