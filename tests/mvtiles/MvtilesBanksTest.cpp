// slice and map over more tiles than one bank holds: further banks with --bank, whose tile t of
// bank k the map numbers 128 k + t, in cells of one byte or (--cell 2) two; and what a map says
// of cells past its banks' tiles.
#include "MvtilesFixture.h"
#include "files/TilesIO.h"

#include <cstdlib>
#include <fstream>
#include <sys/stat.h>

namespace {

// A tile of its own for each k below 256: colour 1, its first row spelling k in colours 2 and 3.
TTile NumberedTile(int k)
{
    TTile tile;
    tile.fill(1);
    for (int x = 0; x < 8; ++x)
        tile[PixelIndex(x, 0)] = static_cast<std::uint8_t>(k >> x & 1 ? 3 : 2);
    return tile;
}

// A bank of NumberedTile(from) on, `count` of them, the rest black.
TBank NumberedBank(int from, int count)
{
    TBank bank{};
    for (int n = 0; n < count; ++n)
        bank[n] = NumberedTile(from + n);
    return bank;
}

class MvtilesBanks : public Mvtiles
{
protected:
    // The cells drawn `columns` a row, in the editor's palette.
    void DrawCells(const std::string& name, const std::vector<TTile>& cells, int columns)
    {
        const int rows = static_cast<int>(cells.size()) / columns;
        TRgbImage picture = MakeImage(columns * TileSize, rows * TileSize, 0);
        for (std::size_t i = 0; i < cells.size(); ++i)
            for (int x = 0; x < TileSize; ++x)
                for (int y = 0; y < TileSize; ++y)
                    picture.Set(static_cast<int>(i) % columns * TileSize + x,
                                static_cast<int>(i) / columns * TileSize + y,
                                Palette[cells[i][PixelIndex(x, y)]]);
        WritePicture(name, picture);
    }

    // 200 different tiles, 20 a row.
    void DrawTwoHundredTiles(const std::string& name)
    {
        std::vector<TTile> cells;
        for (int k = 0; k < 200; ++k)
            cells.push_back(NumberedTile(k));
        DrawCells(name, cells, 20);
    }

    void WriteBank(const std::string& name, const TBank& bank, int records)
    {
        WriteBytes(name, BankFile(bank, records));
    }

    // The bytes of the C array `ident` that the header declares, as a program compiled from it
    // writes them, and the size of one element.
    std::string CompiledArray(const std::string& header, const std::string& ident)
    {
        std::ofstream("dump.c") << "#include <stdio.h>\n#include \"" << header
                                << "\"\nint main(void) {\n  FILE* f = fopen(\"dump.bin\", "
                                   "\"wb\");\n  fwrite("
                                << ident << ", 1, sizeof " << ident
                                << ", f);\n  fclose(f);\n  printf(\"%u\", (unsigned)sizeof "
                                << ident << "[0]);\n  return 0;\n}\n";
        EXPECT_EQ(std::system("cc -std=c99 -Wall -Werror -o dump dump.c && ./dump > size.txt"), 0);
        const auto size = ReadBytes("size.txt");
        return std::string(size.begin(), size.end());
    }
};

std::vector<std::uint8_t> TwoByteCells(const std::vector<int>& numbers)
{
    std::vector<std::uint8_t> bytes;
    for (const int n : numbers) {
        bytes.push_back(static_cast<std::uint8_t>(n & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(n >> 8));
    }
    return bytes;
}

} // namespace

// The first bank takes 128 of the 200 tiles, the second the other 72; the map numbers them
// 0 to 199 in one byte or two, and draws the picture back from both banks.
TEST_F(MvtilesBanks, TwoHundredTilesGoIntoTwoBanksAndTheMapDrawsThemBack)
{
    DrawTwoHundredTiles("level.png");
    EXPECT_EQ(Run({"slice", "level.png", "a.cga", "level.map"}), ExitBadInput);
    EXPECT_EQ(err.str(), "mvtiles: a.cga: the picture has 200 new tiles, but only 128 slots are "
                         "free from tile 0 on; nothing was written (--bank BANK2 takes the "
                         "rest)\n");
    EXPECT_FALSE(Exists("a.cga"));

    std::vector<int> numbers;
    for (int k = 0; k < 200; ++k)
        numbers.push_back(k);
    for (const std::string cell : {"1", "2"}) {
        const std::string a = "a" + cell + ".cga";
        const std::string b = "b" + cell + ".cga";
        ASSERT_EQ(Run({"slice", "level.png", a, "level.map", "--bank", b, "--cell", cell}), ExitOk)
            << err.str();
        EXPECT_EQ(ReadBytes("level.map"),
                  cell == "1" ? std::vector<std::uint8_t>(numbers.begin(), numbers.end())
                              : TwoByteCells(numbers));
        EXPECT_EQ(ReadBytes(a), BankFile(NumberedBank(0, 128), 128));
        EXPECT_EQ(ReadBytes(b), BankFile(NumberedBank(128, 72), 72));

        ASSERT_EQ(
            Run({"map", "level.map", a, "again.png", "--width", "20", "--bank", b, "--cell", cell}),
            ExitOk)
            << err.str();
        const auto drawn = DecodePng(ReadBytes("again.png"));
        const auto original = DecodePng(ReadBytes("level.png"));
        ASSERT_TRUE(drawn && original);
        EXPECT_EQ(drawn->Pixels, original->Pixels) << "--cell " << cell;
    }

    // As C, the 2-byte cells are an array of unsigned short that holds the same numbers.
    ASSERT_EQ(Run({"slice", "level.png", "a2.cga", "level.h", "--bank", "b2.cga", "--cell", "2",
                   "--map-format", "c"}),
              ExitOk)
        << err.str();
    const auto bytes = ReadBytes("level.h");
    const std::string text(bytes.begin(), bytes.end());
    EXPECT_EQ(text.substr(0, text.find("{\n") + 2),
              "/* level.png cut into the tiles of a2.cga and b2.cga: 20 x 10 cells, row by row; "
              "tile t of bank k (the first is 0) is 128 k + t */\n#define level_WIDTH 20\n"
              "#define level_HEIGHT 10\nconst unsigned short level[200] = {\n");
    EXPECT_EQ(CompiledArray("level.h", "level"), "2");
    EXPECT_EQ(ReadBytes("dump.bin"), TwoByteCells(numbers));
}

// A tile that any bank holds keeps its number there; new ones go after the first bank's last
// tile in use (or from --first), then after each further bank's.
TEST_F(MvtilesBanks, TilesTheBanksHoldKeepTheirNumbersAndNewOnesFillOn)
{
    WriteBank("a.cga", NumberedBank(0, 126), 126);
    TBank second{};
    second[5] = NumberedTile(200);
    WriteBank("b.cga", second, 6);
    // Held by a (3) and by b (its tile 5), then four new ones: two fill a, two go after b's 5.
    DrawCells("p.png",
              {NumberedTile(3), NumberedTile(200), NumberedTile(150), NumberedTile(151),
               NumberedTile(152), NumberedTile(153), NumberedTile(150), NumberedTile(3)},
              4);
    ASSERT_EQ(Run({"slice", "p.png", "a.cga", "-", "--bank", "b.cga"}), ExitOk) << err.str();
    EXPECT_EQ(out.str(), std::string("\x03\x85\x7e\x7f\x86\x87\x7e\x03", 8));
    TBank first = NumberedBank(0, 126);
    first[126] = NumberedTile(150);
    first[127] = NumberedTile(151);
    EXPECT_EQ(ReadBytes("a.cga"), BankFile(first, 128));
    second[6] = NumberedTile(152);
    second[7] = NumberedTile(153);
    EXPECT_EQ(ReadBytes("b.cga"), BankFile(second, 8));

    // Nothing new: both banks are written back as they were.
    ASSERT_EQ(Run({"slice", "p.png", "a.cga", "p.map", "--bank", "b.cga"}), ExitOk) << err.str();
    EXPECT_EQ(ReadBytes("p.map"), (std::vector<std::uint8_t>{3, 133, 126, 127, 134, 135, 126, 3}));
    EXPECT_EQ(ReadBytes("b.cga"), BankFile(second, 8));
}

// Tiles of a third bank are numbered from 256, which one byte cannot hold: refused, naming the
// cell and --cell 2, with nothing written; with two-byte cells the map holds them.
TEST_F(MvtilesBanks, NumbersPastAByteNeedTwoByteCells)
{
    WriteBank("a.cga", NumberedBank(0, 128), 128);
    WriteBank("b.cga", NumberedBank(128, 128), 128);
    DrawCells("p.png", {NumberedTile(5), NumberedTile(130), TTile{}, NumberedTile(0)}, 2);
    const auto before = FolderEntries();
    EXPECT_EQ(Run({"slice", "p.png", "a.cga", "p.map", "--bank", "b.cga", "--bank", "c.cga"}),
              ExitBadInput);
    EXPECT_EQ(err.str(), "mvtiles: p.map: cell (0, 1) holds tile 256 (tile 0 of c.cga), more "
                         "than the 255 a cell of one byte holds; --cell 2 gives each cell two "
                         "bytes; nothing was written\n");
    EXPECT_EQ(FolderEntries(), before);

    ASSERT_EQ(Run({"slice", "p.png", "a.cga", "p.map", "--bank", "b.cga", "--bank", "c.cga",
                   "--cell", "2"}),
              ExitOk)
        << err.str();
    EXPECT_EQ(ReadBytes("p.map"), TwoByteCells({5, 130, 256, 0}));
    EXPECT_EQ(ReadBytes("c.cga"), BankFile(TBank{}, 1));
    EXPECT_EQ(ReadBytes("a.cga"), BankFile(NumberedBank(0, 128), 128));
}

// slice refuses, before it writes anything, what it could not write whole: two outputs that
// are one file (the map would be lost under a bank), a bank it may not write, tiles that do
// not fit in all the banks.
struct BanksRefusal
{
    const char* Name;
    std::vector<std::string> Args;
    std::string Line;
    int Exit = ExitBadInput;
};

void PrintTo(const BanksRefusal& c, std::ostream* os)
{
    *os << c.Name;
}

class MvtilesBanksRefusal : public MvtilesBanks, public ::testing::WithParamInterface<BanksRefusal>
{
};

TEST_P(MvtilesBanksRefusal, WritesNothing)
{
    const BanksRefusal& c = GetParam();
    WriteBank("a.cga", NumberedBank(0, 100), 100);
    WriteBank("full.cga", PatternBank(), 128);
    WriteBank("locked.cga", NumberedBank(0, 0), 1);
    ASSERT_EQ(chmod("locked.cga", 0444), 0);
    ASSERT_EQ(mkdir("folder", 0700), 0);
    DrawTwoHundredTiles("p.png");
    DrawCells("one.png", {NumberedTile(150)}, 1);
    const auto before = FolderEntries();
    const auto bank = ReadBytes("a.cga");
    EXPECT_EQ(Run(c.Args), c.Exit);
    EXPECT_EQ(err.str(), "mvtiles: " + c.Line + "\n");
    EXPECT_EQ(FolderEntries(), before);
    EXPECT_EQ(ReadBytes("a.cga"), bank);
}

const std::string OwnFiles = "; slice writes the map and each bank, so each must be a file of "
                             "its own; see mvtiles --help";

INSTANTIATE_TEST_SUITE_P(
    Cases, MvtilesBanksRefusal,
    ::testing::Values(
        BanksRefusal{"MapIsTheBank",
                     {"slice", "one.png", "a.cga", "a.cga"},
                     "a.cga: given twice" + OwnFiles,
                     ExitBadUsage},
        BanksRefusal{"MapIsTheBankByAnotherName",
                     {"slice", "one.png", "a.cga", "./a.cga"},
                     "./a.cga: names the same file as a.cga" + OwnFiles,
                     ExitBadUsage},
        BanksRefusal{"BankGivenTwice",
                     {"slice", "p.png", "a.cga", "p.map", "--bank", "new.cga", "--bank",
                      "folder/../new.cga"},
                     "folder/../new.cga: names the same file as new.cga" + OwnFiles,
                     ExitBadUsage},
        BanksRefusal{"BankIsStandardOutput",
                     {"slice", "p.png", "a.cga", "p.map", "--bank", "-"},
                     "-: BANK is read and written, so it must be a file; see mvtiles --help",
                     ExitBadUsage},
        BanksRefusal{"BankMayNotBeWritten",
                     {"slice", "one.png", "a.cga", "p.map", "--bank", "locked.cga"},
                     "locked.cga: cannot create: Permission denied"},
        BanksRefusal{"MapFolderIsMissing",
                     {"slice", "one.png", "a.cga", "none/p.map", "--bank", "new.cga"},
                     "none/p.map: cannot create: No such file or directory"},
        BanksRefusal{"TilesFitNoBank",
                     {"slice", "p.png", "a.cga", "p.map", "--bank", "full.cga"},
                     "a.cga: the picture has 100 new tiles, but only 28 slots are free from tile "
                     "100 on (and in the further banks after their last tiles in use); nothing "
                     "was written (--bank BANK3 takes the rest)"}),
    CaseName());

// The first bank alone, read-only: the bank is refused before the map is written, so no map is
// left.
TEST_F(MvtilesBanks, BankThatMayNotBeWrittenLeavesTheMapUnwritten)
{
    WriteBank("a.cga", NumberedBank(0, 10), 10);
    ASSERT_EQ(chmod("a.cga", 0444), 0);
    DrawCells("p.png", {NumberedTile(50)}, 1);
    EXPECT_EQ(Run({"slice", "p.png", "a.cga", "p.map"}), ExitBadInput);
    EXPECT_EQ(err.str(), "mvtiles: a.cga: cannot create: Permission denied\n");
    EXPECT_FALSE(Exists("p.map"));
}

// A cell past the tiles a bank file holds is drawn black, as the bank reads, and the first such
// cell is told in one warning line; past the banks' numbers it is refused.
TEST_F(MvtilesBanks, CellsPastTheBanksTilesAreToldOrRefused)
{
    WriteBank("a.cga", NumberedBank(0, 10), 10);
    WriteBank("b.cga", NumberedBank(128, 1), 1);
    WriteBytes("level.map", {0, 9, 10, 12, 128, 129, 1, 2});
    ASSERT_EQ(Run({"map", "level.map", "a.cga", "a.png", "--width", "4", "--bank", "b.cga"}),
              ExitOk)
        << err.str();
    EXPECT_EQ(err.str(), "mvtiles: warning: level.map: cell (2, 0) holds tile 10, past the 10 "
                         "tiles of a.cga; such cells are drawn black\n");
    const auto drawn = DecodePng(ReadBytes("a.png"));
    ASSERT_TRUE(drawn);
    EXPECT_EQ(drawn->At(2 * 16 + 5, 5), Palette[0]);
    EXPECT_EQ(drawn->At(0 * 16 + 5, 5), Palette[1]);

    WriteBytes("level.map", {0, 9, 129, 1});
    ASSERT_EQ(Run({"map", "level.map", "a.cga", "b.png", "--width", "2", "--bank", "b.cga"}),
              ExitOk);
    EXPECT_EQ(err.str(), "mvtiles: warning: level.map: cell (0, 1) holds tile 129 (tile 1 of "
                         "b.cga, past the 1 tile it holds); such cells are drawn black\n");

    struct MapRefusal
    {
        std::vector<std::uint8_t> Map;
        std::vector<std::string> Options;
        std::string Line;
    };
    const std::vector<MapRefusal> refusals = {
        {{0, 200},
         {},
         "cell (1, 0) holds tile 200; the bank has tiles 0 to 127 (further banks' "
         "tiles, from 128 on, need --bank)"},
        {{0, 0, 0, 1},
         {"--bank", "b.cga", "--cell", "2"},
         "cell (1, 0) holds tile 256; the banks have tiles 0 to 255"},
        {{0, 0, 0}, {"--cell", "2"}, "3 bytes are not whole rows of 2 cells of 2 bytes"},
    };
    for (const MapRefusal& r : refusals) {
        WriteBytes("bad.map", r.Map);
        std::vector<std::string> args = {"map", "bad.map", "a.cga", "bad.png", "--width", "2"};
        args.insert(args.end(), r.Options.begin(), r.Options.end());
        EXPECT_EQ(Run(args), ExitBadInput) << r.Line;
        EXPECT_EQ(err.str(), "mvtiles: bad.map: " + r.Line + "\n");
        EXPECT_FALSE(Exists("bad.png"));
    }
}
