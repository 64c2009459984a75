// The lengths of the banks mvtiles writes: a bank rewritten keeps its length in whole records,
// growing only for a tile written beyond it; a new bank ends at its last tile in use; tosrc
// counts the tiles of the file as it is.
#include "MvtilesFixture.h"

#include <fstream>

namespace {

// 52 tiles of varied bytes, the very last of them not zero.
std::vector<std::uint8_t> Bank52()
{
    std::vector<std::uint8_t> bytes(52 * 64);
    // The i / 64 term keeps the tiles apart: i * 7 alone repeats every 256 bytes, so tile 4 would
    // equal tile 0. With it, tiles 0, 1 and 2 begin with 1, 194 and 131.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 64 + 1);
    bytes.back() = 0x1B;
    return bytes;
}

// 10 records whose last two tiles are black.
std::vector<std::uint8_t> TrailingBlack()
{
    std::vector<std::uint8_t> bytes = Bank52();
    bytes.resize(10 * 64);
    // Only tiles 8 and 9, bytes 512 to 639, become zero; the file stays 640 bytes long, so its
    // length and its last tile in use differ.
    std::fill(bytes.begin() + 8 * 64, bytes.end(), 0);
    return bytes;
}

// The bytes with `count` records of `value` from record `first` on, growing them as needed.
std::vector<std::uint8_t> With(std::vector<std::uint8_t> bytes, int first, int count,
                               std::uint8_t value, std::size_t records = 0)
{
    records = std::max<std::size_t>(records, static_cast<std::size_t>(first + count));
    // The larger of the two sizes is taken, so a bank is never shortened here. With 52 records,
    // first 60 and count 1 the result has 61 records, and the gap, tiles 52 to 59, is zero.
    bytes.resize(std::max(bytes.size(), records * 64), 0);
    std::fill_n(bytes.begin() + first * 64, count * 64, value);
    return bytes;
}

// Sets the exact size either way: a longer size pads with zeros. Cutting to 100 and then to 128
// keeps the first 100 bytes and adds 28 zeros, a part record made whole.
std::vector<std::uint8_t> Cut(std::vector<std::uint8_t> bytes, std::size_t size)
{
    bytes.resize(size, 0);
    return bytes;
}

struct LengthCase
{
    const char* Name;
    std::vector<std::uint8_t> Bank; // bank.cga before
    std::vector<std::vector<std::string>> Commands;
    // The file compared at the end: the bank itself, or a new one that the last command made.
    std::string Output;
    std::vector<std::uint8_t> Expected;
};

// GoogleTest finds this by argument type, so it must stay in the struct's namespace; otherwise a
// failure would print the case as raw bytes.
void PrintTo(const LengthCase& c, std::ostream* os)
{
    *os << c.Name;
}

class MvtilesLength : public Mvtiles, public ::testing::WithParamInterface<LengthCase>
{
protected:
    void SetUp() override
    {
        Mvtiles::SetUp();
        // Two new tiles for slice: colour 1 all over, then colour 2.
        TRgbImage picture = MakeImage(32, 16, Palette[1]);
        // Repaints only the right-hand 16 x 16 tile. At 2 bits a pixel, colour 1 packs to 0x55 and
        // colour 2 to 0xAA, the fill values the slice cases expect.
        for (int x = 16; x < 32; ++x)
            for (int y = 0; y < 16; ++y)
                picture.Set(x, y, Palette[2]);
        WritePicture("two.png", picture);
        // C zeroes the elements without an initialiser, so the array is 128 bytes, two whole
        // tiles, though only two bytes are spelled out.
        std::ofstream("two.c") << "unsigned char t[128] = {0x55, 0x55};\n";
    }
};

// Two tiles that the source above holds: its two bytes, then black.
std::vector<std::uint8_t> SourceTiles(std::vector<std::uint8_t> bytes, int first)
{
    // Clearing comes first, since it would wipe the two bytes set below. With 128 bytes and first
    // 5 the bank grows to 7 records, and bytes 320 and 321 become 0x55.
    bytes = With(bytes, first, 2, 0);
    bytes[static_cast<std::size_t>(first) * 64] = 0x55;
    bytes[static_cast<std::size_t>(first) * 64 + 1] = 0x55;
    return bytes;
}

} // namespace

TEST_P(MvtilesLength, IsTheFilesOwnOrItsLastTile)
{
    const LengthCase& c = GetParam();
    WriteBytes("bank.cga", c.Bank);
    // Order matters: frompng reads the picture that topng made just before it.
    for (const auto& command : c.Commands)
        ASSERT_EQ(Run(command), ExitOk) << err.str();
    // Comparing whole vectors checks the length as well as the contents.
    EXPECT_EQ(ReadBytes(c.Output), c.Expected);
}

// The repeated operations cancel out (two inverts, four quarter turns), so apply must give back
// the same bytes and any difference is one of length. Slice places its tiles after the last one in
// use: at 4 and 5 in a 10-record bank with 4 used, which stays 640 bytes, but at 52 and 53 in a
// full one, which grows to 54 records. Frompng knows only the picture, so 10 records with two
// black at the end come back as 8.
INSTANTIATE_TEST_SUITE_P(
    Rules, MvtilesLength,
    ::testing::Values(
        LengthCase{"ApplyKeepsALastByteThatIsNotZero",
                   Bank52(),
                   {{"apply", "bank.cga", "--all", "invert", "invert"}},
                   "bank.cga",
                   Bank52()},
        LengthCase{"ApplyToOneTileKeepsTheLength",
                   Bank52(),
                   {{"apply", "bank.cga", "--tile", "3", "rotate", "rotate", "rotate", "rotate"}},
                   "bank.cga",
                   Bank52()},
        LengthCase{"ApplyKeepsTrailingBlackTiles",
                   TrailingBlack(),
                   {{"apply", "bank.cga", "--all", "flip-v", "flip-v"}},
                   "bank.cga",
                   TrailingBlack()},
        LengthCase{"ApplyMakesAPartRecordWhole",
                   Cut(Bank52(), 100),
                   {{"apply", "bank.cga", "--all", "offset", "offset"}},
                   "bank.cga",
                   Cut(Cut(Bank52(), 100), 128)},
        LengthCase{"ApplyGrowsToHoldATileBeyondTheEnd",
                   Bank52(),
                   {{"apply", "bank.cga", "--tile", "60", "fill", "1"}},
                   "bank.cga",
                   With(Bank52(), 60, 1, 0x55)},
        LengthCase{
            "ApplyToAnEmptyBank", {}, {{"apply", "bank.cga", "--all", "invert"}}, "bank.cga", {}},
        LengthCase{"SliceKeepsTheBanksLength",
                   Cut(Cut(Bank52(), 4 * 64), 10 * 64),
                   {{"slice", "two.png", "bank.cga", "two.map"}},
                   "bank.cga",
                   With(With(Cut(Cut(Bank52(), 4 * 64), 10 * 64), 4, 1, 0x55), 5, 1, 0xAA)},
        LengthCase{"SliceGrowsOnlyForTheTilesItPlaces",
                   Bank52(),
                   {{"slice", "two.png", "bank.cga", "two.map"}},
                   "bank.cga",
                   With(With(Bank52(), 52, 1, 0x55), 53, 1, 0xAA)},
        LengthCase{"FromsrcKeepsALongerBank",
                   TrailingBlack(),
                   {{"fromsrc", "two.c", "bank.cga"}},
                   "bank.cga",
                   SourceTiles(TrailingBlack(), 0)},
        LengthCase{"FromsrcGrowsForTheTilesItWrites",
                   Cut(Bank52(), 128),
                   {{"fromsrc", "two.c", "bank.cga", "--first", "5"}},
                   "bank.cga",
                   SourceTiles(Cut(Bank52(), 128), 5)},
        LengthCase{"FrompngEndsAtTheLastTileInUse",
                   Bank52(),
                   {{"topng", "bank.cga", "bank.png"}, {"frompng", "bank.png", "new.cga"}},
                   "new.cga",
                   Bank52()},
        LengthCase{"FrompngOfTrailingBlackTiles",
                   TrailingBlack(),
                   {{"topng", "bank.cga", "bank.png"}, {"frompng", "bank.png", "new.cga"}},
                   "new.cga",
                   Cut(TrailingBlack(), 8 * 64)}),
    CaseName());

// The count and the array's size are the file's: whole records, or the one tile asked for.
TEST_F(Mvtiles, TosrcCountsTheTilesOfTheFileAsItIs)
{
    struct Case
    {
        std::vector<std::uint8_t> Bank;
        std::vector<std::string> Options;
        std::string Count;
        std::string Size;
    };
    // 52 tiles of 64 bytes are 3328; 100 bytes round up to 2 records, 128 bytes. Tile 90 lies
    // beyond the 52 in the file, yet still comes out as one tile of 64 bytes.
    const std::vector<Case> cases = {
        {Bank52(), {}, "52", "3328"},
        {TrailingBlack(), {}, "10", "640"},
        {Cut(Bank52(), 100), {}, "2", "128"},
        {Bank52(), {"--tile", "51"}, "1", "64"},
        {Bank52(), {"--tile", "90"}, "1", "64"},
    };
    for (const Case& c : cases) {
        WriteBytes("bank.cga", c.Bank);
        std::vector<std::string> args = {"tosrc", "bank.cga"};
        args.insert(args.end(), c.Options.begin(), c.Options.end());
        ASSERT_EQ(Run(args), ExitOk) << err.str();
        const std::string text = out.str();
        // The newline ends the number: without it an expected 1 would also match 10.
        EXPECT_NE(text.find("#define bank_TILES " + c.Count + "\n"), std::string::npos) << text;
        EXPECT_NE(text.find("const unsigned char bank[" + c.Size + "] = {"), std::string::npos);
    }
}
