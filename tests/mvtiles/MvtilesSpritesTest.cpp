// mvtiles tosrc and fromsrc with --sprite WxH: sprites of any size cut from the sheet and put
// back, against a reference made here from the pixels of the sheet; masks a game draws with
// as they are, compiled and run; the form of tosrc's output taken from its name.
#include "MvtilesFixture.h"

#include <cstdlib>
#include <fstream>
#include <sys/stat.h>

namespace {

// Pixel (x, y) of the 256 x 128 sheet that shows the bank.
std::uint8_t& SheetPixel(TBank& bank, int x, int y)
{
    return bank[y / TileSize * SheetColumns + x / TileSize][PixelIndex(x % TileSize, y % TileSize)];
}

std::uint8_t SheetPixel(const TBank& bank, int x, int y)
{
    return SheetPixel(const_cast<TBank&>(bank), x, y);
}

struct TCell
{
    int X, Y; // top left on the sheet
};

// Cell k of a grid of w x h cells laid from the sheet's top left, row by row.
TCell CellOf(int w, int h, int k)
{
    const int columns = 256 / w;
    return TCell{k % columns * w, k / columns * h};
}

int CellsOf(int w, int h)
{
    return (256 / w) * (128 / h);
}

// Sprites first to first + count - 1 of the sheet, each h rows of w / 4 bytes packed from
// the pixels, leftmost pixel in the high bits.
std::vector<std::uint8_t> ReferenceSprites(const TBank& bank, int w, int h, int first, int count)
{
    std::vector<std::uint8_t> bytes;
    for (int k = first; k < first + count; ++k) {
        const TCell cell = CellOf(w, h, k);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; x += 4) {
                std::uint8_t byte = 0;
                for (int i = 0; i < 4; ++i)
                    byte = static_cast<std::uint8_t>(byte << 2 |
                                                     SheetPixel(bank, cell.X + x + i, cell.Y + y));
                bytes.push_back(byte);
            }
    }
    return bytes;
}

// The bank with every pixel outside sprites first to first + count - 1 black.
TBank OnlyTheSprites(const TBank& bank, int w, int h, int first, int count)
{
    TBank kept{};
    for (int k = first; k < first + count; ++k) {
        const TCell cell = CellOf(w, h, k);
        for (int y = cell.Y; y < cell.Y + h; ++y)
            for (int x = cell.X; x < cell.X + w; ++x)
                SheetPixel(kept, x, y) = SheetPixel(bank, x, y);
    }
    return kept;
}

class MvtilesSprites : public Mvtiles
{
protected:
    void WriteText(const std::string& name, const std::string& text)
    {
        std::ofstream(name, std::ios::binary) << text;
    }

    std::string ReadText(const std::string& name) const
    {
        const auto bytes = ReadBytes(name);
        return std::string(bytes.begin(), bytes.end());
    }

    // Builds a program of the C files and runs it; what it wrote to dump.bin.
    std::vector<std::uint8_t> BuildAndRun(const std::string& files)
    {
        EXPECT_EQ(std::system(("cc -std=c99 -Wall -Wextra -Werror -o prog " + files).c_str()), 0);
        EXPECT_EQ(std::system("./prog"), 0);
        return ReadBytes("dump.bin");
    }
};

struct SpriteSize
{
    const char* Name;
    int W, H;
};

void PrintTo(const SpriteSize& c, std::ostream* os)
{
    *os << c.Name;
}

class MvtilesSpriteSizes : public MvtilesSprites, public ::testing::WithParamInterface<SpriteSize>
{
};

} // namespace

// Every cell of the grid comes out as the reference lays it, in C and in assembler, with the
// constants; read back into a new bank it gives the sprites' pixels and black elsewhere, and
// into the bank itself, the bank unchanged.
TEST_P(MvtilesSpriteSizes, OutAndBackAgainstTheReference)
{
    const auto [name, w, h] = GetParam();
    const TBank bank = PatternBank();
    WriteBytes("bank.cga", BankFile(bank, TileCount));
    const std::string size = std::to_string(w) + "x" + std::to_string(h);
    const int cells = CellsOf(w, h);
    const std::vector<std::uint8_t> expected = ReferenceSprites(bank, w, h, 0, cells);

    ASSERT_EQ(Run({"tosrc", "bank.cga", "spr.c", "--sprite", size, "--name", "spr"}), ExitOk)
        << err.str();
    WriteText("dump.c", "#include <stdio.h>\n#include \"spr.c\"\nint main(void)\n{\n"
                        "  FILE* f = fopen(\"dump.bin\", \"wb\");\n"
                        "  fwrite(spr, 1, sizeof spr, f);\n  fclose(f);\n"
                        "  return spr_SPRITES * spr_HEIGHT * (spr_WIDTH / 4) == sizeof spr && "
                        "spr_SPRITES == " +
                            std::to_string(cells) + " && spr_WIDTH == " + std::to_string(w) +
                            " && spr_HEIGHT == " + std::to_string(h) + " ? 0 : 1;\n}\n");
    EXPECT_EQ(BuildAndRun("dump.c"), expected);

    ASSERT_EQ(Run({"tosrc", "bank.cga", "spr.asm", "--sprite", size, "--name", "spr"}), ExitOk);
    WriteText("check.asm", "%include \"spr.asm\"\ndw spr_SPRITES, spr_WIDTH, spr_HEIGHT\n");
    ASSERT_EQ(std::system("nasm -Werror -f bin -o check.bin check.asm"), 0);
    std::vector<std::uint8_t> assembled = expected;
    for (const int word : {cells, w, h})
        assembled.insert(assembled.end(), {static_cast<std::uint8_t>(word & 0xFF),
                                           static_cast<std::uint8_t>(word >> 8)});
    EXPECT_EQ(ReadBytes("check.bin"), assembled);

    // A new bank ends at the last tile a sprite covers.
    const TCell last = CellOf(w, h, cells - 1);
    const int records =
        (last.Y + h - 1) / TileSize * SheetColumns + (last.X + w - 1) / TileSize + 1;
    for (const std::string source : {"spr.c", "spr.asm"}) {
        ASSERT_EQ(Run({"fromsrc", source, "new.cga", "--sprite", size}), ExitOk) << err.str();
        const TBank only = OnlyTheSprites(bank, w, h, 0, cells);
        EXPECT_EQ(ReadBytes("new.cga"), BankFile(only, records)) << source;
        std::remove("new.cga");
        ASSERT_EQ(Run({"fromsrc", source, "bank.cga", "--sprite", size}), ExitOk) << err.str();
        EXPECT_EQ(ReadBytes("bank.cga"), BankFile(bank, TileCount)) << source;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, MvtilesSpriteSizes,
    ::testing::Values(SpriteSize{"Tiles8x8", 8, 8}, SpriteSize{"Pieces12x12", 12, 12},
                      SpriteSize{"Pieces24x24", 24, 24}, SpriteSize{"Sprites32x21", 32, 21},
                      SpriteSize{"Sprites32x32", 32, 32}, SpriteSize{"TheTiles16x16", 16, 16},
                      SpriteSize{"Narrowest4x1", 4, 1},
                      SpriteSize{"TheWholeSheet256x128", 256, 128}, SpriteSize{"Odd20x7", 20, 7}),
    CaseName());

// tosrc writes each sprite that holds a pixel of the file's tiles, so a short bank gives the
// sprites over its tiles and no more.
TEST_F(MvtilesSprites, ShortBankGivesTheSpritesOverItsTiles)
{
    const TBank bank = PatternBank();
    for (const int records : {1, 6, 17, 40}) {
        WriteBytes("bank.cga", BankFile(bank, records));
        for (const auto& [w, h] : std::vector<std::pair<int, int>>{{8, 8}, {24, 24}, {32, 21}}) {
            int count = 0;
            for (int k = 0; k < CellsOf(w, h); ++k) {
                const TCell cell = CellOf(w, h, k);
                bool holds = false;
                for (int y = cell.Y; y < cell.Y + h; ++y)
                    for (int x = cell.X; x < cell.X + w; ++x)
                        holds = holds || y / TileSize * SheetColumns + x / TileSize < records;
                count = holds ? k + 1 : count;
            }
            const std::string size = std::to_string(w) + "x" + std::to_string(h);
            ASSERT_EQ(Run({"tosrc", "bank.cga", "-", "--sprite", size}), ExitOk) << err.str();
            EXPECT_NE(out.str().find("#define bank_SPRITES " + std::to_string(count) + "\n"),
                      std::string::npos)
                << records << " records, " << size << ":\n"
                << out.str().substr(0, 400);
            TBank shortBank{};
            for (int n = 0; n < records; ++n)
                shortBank[n] = bank[n];
            const auto bytes = ReferenceSprites(shortBank, w, h, 0, count);
            EXPECT_NE(out.str().find("bank[" + std::to_string(bytes.size()) + "] = {"),
                      std::string::npos);
        }
    }
}

// --first counts sprites and --rows the rows given of each; the rows below are black, the
// pixels outside the sprites keep theirs, and the bank grows to the last tile written.
TEST_F(MvtilesSprites, FromSpriteKWithFewerRows)
{
    const TBank bank = PatternBank();
    WriteBytes("bank.cga", BankFile(bank, 10));
    std::string source = "const unsigned char s[] = {";
    std::vector<std::uint8_t> given;
    for (int i = 0; i < 2 * 20 * 6; ++i) {
        given.push_back(static_cast<std::uint8_t>(i * 7 + 1));
        source += std::to_string(given.back()) + ",";
    }
    WriteText("s.c", source + "};\n");
    ASSERT_EQ(
        Run({"fromsrc", "s.c", "bank.cga", "--sprite", "24x24", "--rows", "20", "--first", "9"}),
        ExitOk)
        << err.str();

    TBank expected{};
    for (int n = 0; n < 10; ++n)
        expected[n] = bank[n];
    for (int k = 9; k < 11; ++k) {
        const TCell cell = CellOf(24, 24, k);
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 24; ++x) {
                const std::size_t at = static_cast<std::size_t>((k - 9) * 120 + y * 6 + x / 4);
                const int shift = 6 - 2 * (x % 4);
                SheetPixel(expected, cell.X + x, cell.Y + y) =
                    static_cast<std::uint8_t>(y < 20 ? (given[at] >> shift) & 3 : 0);
            }
    }
    // Sprite 10 starts the second row of cells (y 24 to 47): its last tile is 16 * 2 + 1.
    EXPECT_EQ(ReadBytes("bank.cga"), BankFile(expected, 34));
}

// The sprites are 8 x 8 tiles four to a 16 x 16 tile: 512 of them, the first four tiles 0's
// quarters in reading order of the sheet (0 and 1 its top half, 32 and 33 its bottom).
TEST_F(MvtilesSprites, EightByEightTilesAreQuartersOfTheSheetsTiles)
{
    TBank bank{};
    for (int x = 0; x < 16; ++x)
        for (int y = 0; y < 16; ++y)
            bank[0][PixelIndex(x, y)] = static_cast<std::uint8_t>(x / 8 + y / 8 * 2);
    WriteBytes("bank.cga", BankFile(bank, TileCount));
    ASSERT_EQ(Run({"tosrc", "bank.cga", "q.asm", "--sprite", "8x8"}), ExitOk);
    ASSERT_EQ(std::system("nasm -f bin -o q.bin q.asm"), 0);
    const auto bytes = ReadBytes("q.bin");
    ASSERT_EQ(bytes.size(), 8192u);
    const auto sprite = [&](int k) {
        return std::vector<std::uint8_t>(bytes.begin() + k * 16, bytes.begin() + k * 16 + 16);
    };
    EXPECT_EQ(sprite(0), std::vector<std::uint8_t>(16, 0x00));
    EXPECT_EQ(sprite(1), std::vector<std::uint8_t>(16, 0x55));
    EXPECT_EQ(sprite(32), std::vector<std::uint8_t>(16, 0xAA));
    EXPECT_EQ(sprite(33), std::vector<std::uint8_t>(16, 0xFF));
    EXPECT_NE(ReadText("q.asm").find("bank_SPRITES equ 512\nbank_WIDTH equ 8\nbank_HEIGHT equ 8\n"),
              std::string::npos);
}

namespace {

// A game's drawing, compiled: sprite 0 of 12 x 12 over a background of colour 1, each byte
// ANDed with the mask and ORed with the sprite (with `notMask`, the sprite ANDed with the
// mask's complement first, for sprites that keep their see-through colour).
std::string DrawProgram(bool notMask)
{
    return std::string("#include <stdio.h>\n#include \"spr.h\"\nint main(void)\n{\n"
                       "  unsigned char screen[sizeof spr];\n  unsigned i;\n"
                       "  FILE* f = fopen(\"dump.bin\", \"wb\");\n"
                       "  for (i = 0; i < sizeof screen; ++i)\n"
                       "    screen[i] = 0x55;\n"
                       "  for (i = 0; i < sizeof screen; ++i)\n") +
           (notMask ? "    screen[i] = (unsigned char)((screen[i] & spr_mask[i]) | (spr[i] & "
                      "~spr_mask[i]));\n"
                    : "    screen[i] = (unsigned char)((screen[i] & spr_mask[i]) | spr[i]);\n") +
           "  fwrite(screen, 1, 36, f);\n  fclose(f);\n  return spr_SPRITES == 210 ? 0 : 1;\n}\n";
}

} // namespace

// With --clear the see-through pixels are 0, so AND the mask, then OR the sprite, draws it
// over the background; without it, the sprite keeps colour C there, and the game must AND the
// sprite with the mask's complement too. Both drawn by gcc's program, pixel for pixel.
TEST_F(MvtilesSprites, MasksDrawOverTheBackground)
{
    const TBank bank = PatternBank();
    WriteBytes("spr.cga", BankFile(bank, TileCount));
    TBank drawn{};
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x) {
            const std::uint8_t pixel = SheetPixel(bank, x, y);
            SheetPixel(drawn, x, y) = pixel == 2 ? 1 : pixel;
        }
    const std::vector<std::uint8_t> expected = ReferenceSprites(drawn, 12, 12, 0, 1);
    for (const bool clear : {true, false}) {
        std::vector<std::string> tosrc = {"tosrc", "spr.cga", "spr.h", "--sprite",
                                          "12x12", "--mask",  "2"};
        if (clear)
            tosrc.push_back("--clear");
        ASSERT_EQ(Run(tosrc), ExitOk) << err.str();
        tosrc[2] = "spr.c";
        ASSERT_EQ(Run(tosrc), ExitOk) << err.str();
        WriteText("draw.c", DrawProgram(!clear));
        EXPECT_EQ(BuildAndRun("draw.c spr.c"), expected) << (clear ? "--clear" : "without");
        // The usual drawing over a sprite that keeps its colour 2 is what --clear mends.
        WriteText("draw.c", DrawProgram(false));
        EXPECT_EQ(BuildAndRun("draw.c spr.c") == expected, clear);
    }
}

// The header alone links from two files of a program, the arrays in a third, each form known
// from the output's name.
TEST_F(MvtilesSprites, HeaderOfSpritesLinksFromTwoFiles)
{
    const TBank bank = PatternBank();
    WriteBytes("hero.cga", BankFile(bank, 20));
    ASSERT_EQ(Run({"tosrc", "hero.cga", "hero.h", "--sprite", "32x21", "--mask", "0"}), ExitOk);
    ASSERT_EQ(Run({"tosrc", "hero.cga", "hero.c", "--sprite", "32x21", "--mask", "0"}), ExitOk);
    WriteText("one.c", "#include \"hero.h\"\n#include \"hero.h\"\n"
                       "int first(void) { return hero[0] + hero_mask[0]; }\n");
    WriteText("two.c", "#include <stdio.h>\n#include \"hero.h\"\nint first(void);\n"
                       "int main(void)\n{\n  FILE* f = fopen(\"dump.bin\", \"wb\");\n"
                       "  fwrite(hero, 1, sizeof hero, f);\n  fclose(f);\n"
                       "  return hero_SPRITES == 10 && hero_WIDTH == 32 && hero_HEIGHT == 21 && "
                       "first() == hero[0] + hero_mask[0] ? 0 : 1;\n}\n");
    TBank held{};
    for (int n = 0; n < 20; ++n)
        held[n] = bank[n];
    EXPECT_EQ(BuildAndRun("one.c two.c hero.c"), ReferenceSprites(held, 32, 21, 0, 10));
}

namespace {

struct FormCase
{
    const char* Name;
    std::string Out;
    std::vector<std::string> Options;
    std::string Form; // what --format writes the same
};

void PrintTo(const FormCase& c, std::ostream* os)
{
    *os << c.Name;
}

class MvtilesOutputForms : public MvtilesSprites, public ::testing::WithParamInterface<FormCase>
{
};

} // namespace

// Without --format, the output's name says the form, in any case; --format still wins.
TEST_P(MvtilesOutputForms, FormFromTheName)
{
    const FormCase& c = GetParam();
    WriteBytes("t.cga", BankFile(PatternBank(), 3));
    ASSERT_EQ(mkdir("dir.h", 0700), 0);
    std::vector<std::string> args = {"tosrc", "t.cga", c.Out, "--name", "t"};
    args.insert(args.end(), c.Options.begin(), c.Options.end());
    ASSERT_EQ(Run(args), ExitOk) << err.str();
    const std::string written = c.Out == "-" ? out.str() : ReadText(c.Out);
    ASSERT_EQ(Run({"tosrc", "t.cga", "-", "--name", "t", "--format", c.Form}), ExitOk);
    EXPECT_EQ(written, out.str());
}

INSTANTIATE_TEST_SUITE_P(
    Names, MvtilesOutputForms,
    ::testing::Values(
        FormCase{"Header", "t.h", {}, "h"}, FormCase{"HeaderInCapitals", "T.H", {}, "h"},
        FormCase{"Asm", "t.asm", {}, "asm"}, FormCase{"AsmInCapitals", "T.ASM", {}, "asm"},
        FormCase{"Include", "t.inc", {}, "asm"}, FormCase{"Nasm", "t.Nasm", {}, "asm"},
        FormCase{"C", "t.c", {}, "c"}, FormCase{"AnythingElse", "t.src", {}, "c"},
        FormCase{"NoExtension", "tiles", {}, "c"},
        FormCase{"ADotInTheFolderOnly", "dir.h/t", {}, "c"},
        FormCase{"StandardOutput", "-", {}, "c"},
        FormCase{"FormatWinsOverH", "t.h", {"--format", "c"}, "c"},
        FormCase{"FormatWinsOverAsm", "t.asm", {"--format", "h"}, "h"}),
    CaseName());
