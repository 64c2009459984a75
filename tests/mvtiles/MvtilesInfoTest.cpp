// mvtiles info on files that are not tiles files, or may not be: BSAVE dumps, pictures made by
// other programs, screen dumps, single tiles; and inputs that never end.
#include "MvtilesFixture.h"
#include "RunProgram.h"

#include <cstdlib>

namespace {

std::vector<std::uint8_t> Bsave(unsigned segment, unsigned offset, unsigned length, bool endMark)
{
    std::vector<std::uint8_t> bytes = {0xFD,
                                       static_cast<std::uint8_t>(segment),
                                       static_cast<std::uint8_t>(segment >> 8),
                                       static_cast<std::uint8_t>(offset),
                                       static_cast<std::uint8_t>(offset >> 8),
                                       static_cast<std::uint8_t>(length),
                                       static_cast<std::uint8_t>(length >> 8)};
    for (unsigned i = 0; i < length; ++i)
        bytes.push_back(static_cast<std::uint8_t>(i % 7 == 0 ? 0x55 : 0));
    if (endMark)
        bytes.push_back(0x1A);
    return bytes;
}

std::vector<std::uint8_t> Head(std::vector<std::uint8_t> bytes, std::size_t count)
{
    bytes.resize(count);
    return bytes;
}

// A PCX header as the CGA paint programs write one: version 5, run-length coded, 2 bits a
// pixel, one plane of 80 bytes a row, then some coded rows.
std::vector<std::uint8_t> CgaPcx()
{
    std::vector<std::uint8_t> bytes(128, 0);
    bytes[0] = 10;
    bytes[1] = 5;
    bytes[2] = 1;
    bytes[3] = 2;
    bytes[8] = 63; // 320 x 200: the last column and row, in words
    bytes[9] = 1;
    bytes[10] = 199;
    bytes[65] = 1;
    bytes[66] = 80;
    for (int row = 0; row < 200; ++row)
        bytes.insert(bytes.end(), {0xC0 | 63, 0x55, 0xC0 | 17, 0});
    return bytes;
}

struct InfoCase
{
    const char* Name;
    std::string File;
    std::string Maker; // a shell command that makes the file from bank.png, or ""
    std::vector<std::uint8_t> Bytes;
    std::string Out;
};

void PrintTo(const InfoCase& c, std::ostream* os)
{
    *os << c.Name;
}

class MvtilesInfo : public Mvtiles, public ::testing::WithParamInterface<InfoCase>
{
};

const std::string Readers = ", not a tiles file; mvtiles frompng and slice read it\n";
// A whole screen shows colours outside frompng's sheet, and slice needs it padded to 208 rows.
const std::string ScreenReaders = ", not a tiles file; mvtiles slice --pad reads it\n";

} // namespace

TEST_P(MvtilesInfo, SaysWhatTheFileLooksLike)
{
    const InfoCase& c = GetParam();
    WriteBytes("bank.cga", BankFile(PatternBank(), 4));
    ASSERT_EQ(Run({"topng", "bank.cga", "bank.png"}), ExitOk);
    if (c.Maker.empty())
        WriteBytes(c.File, c.Bytes);
    else
        ASSERT_EQ(std::system(c.Maker.c_str()), 0) << c.Maker;
    const std::string size = std::to_string(ReadBytes(c.File).size());
    ASSERT_EQ(Run({"info", c.File}), ExitOk) << err.str();
    EXPECT_EQ(out.str(), c.File + ": " + size + " bytes, " + c.Out);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, MvtilesInfo,
    ::testing::Values(
        InfoCase{"BsaveScreen", "screen.bsv", "", Bsave(0xB800, 0, 16384, true),
                 "a BSAVE memory dump of 16384 bytes from B800:0000 (the CGA's screen)" +
                     ScreenReaders},
        InfoCase{"BsaveShortDump", "part.pic", "", Bsave(0xB800, 0, 8000, false),
                 "a BSAVE memory dump of 8000 bytes from B800:0000 (the CGA's screen)" +
                     ScreenReaders},
        // What slice refuses, info says it refuses, and why.
        InfoCase{"BsaveOfOtherMemory", "vga.bsv", "", Bsave(0xA000, 0x10, 4096, false),
                 "not a tiles file, and mvtiles frompng and slice refuse it: a BSAVE file of 4096 "
                 "bytes at A000:0010, which seems to be an EGA or VGA screen, not the CGA's "
                 "320 x 200 four-colour screen\n"},
        // A bank may begin with FD too: the header's length must agree with the file's.
        InfoCase{"BankStartingLikeBsave", "fd.cga", "", Head(Bsave(0xB800, 0, 16384, false), 64),
                 "1 whole tile record\ntiles not all black: 0\n"},
        InfoCase{"Png", "bank.png", "true", {}, "a PNG picture" + Readers},
        InfoCase{
            "IndexedBmp", "sheet.bmp", "convert bank.png sheet.bmp", {}, "a BMP picture" + Readers},
        InfoCase{"TrueColourBmp",
                 "sheet24.bmp",
                 "convert bank.png -type truecolor sheet24.bmp",
                 {},
                 "a BMP picture" + Readers},
        InfoCase{"OldBmp",
                 "sheet3.bmp",
                 "convert bank.png BMP3:sheet3.bmp",
                 {},
                 "a BMP picture" + Readers},
        InfoCase{"Gif", "sheet.gif", "convert bank.png sheet.gif", {}, "a GIF picture" + Readers},
        InfoCase{"EightBitPcx",
                 "sheet.pcx",
                 "convert bank.png sheet.pcx",
                 {},
                 "a PCX picture" + Readers},
        InfoCase{"CgaPcx", "cga.pcx", "", CgaPcx(), "a PCX picture" + ScreenReaders},
        // Each command judges the picture as it reads it: a tile is no sheet, an odd size no
        // sheet and no tiles, colours of no palette none of the three.
        InfoCase{"TilePng",
                 "tile.png",
                 "convert bank.png -crop 16x16+0+0 +repage tile.png",
                 {},
                 "a PNG picture, not a tiles file; mvtiles tile frompng and slice read it\n"},
        InfoCase{"OddSizePng",
                 "odd.png",
                 "convert bank.png -crop 250x128+0+0 +repage odd.png",
                 {},
                 "a PNG picture, not a tiles file; mvtiles slice --pad reads it\n"},
        InfoCase{"PhotoPng",
                 "photo.png",
                 "convert -size 32x16 xc:'#123456' photo.png",
                 {},
                 "a PNG picture, not a tiles file; mvtiles frompng, tile frompng and slice refuse "
                 "it: pixel (0, 0) has colour #123456, which is not one of black, cyan, magenta, "
                 "white\n"},
        InfoCase{"Lbm",
                 "sheet.lbm",
                 "pngtopnm bank.png | ppmtoilbm > sheet.lbm 2>/dev/null",
                 {},
                 "an LBM (IFF) picture" + Readers},
        InfoCase{"RawScreenDump", "screen.raw", "", std::vector<std::uint8_t>(16384, 0),
                 "128 whole tile records\ntiles not all black: none\n"
                 "warning: 8192 bytes beyond 8192 are ignored by the editor\n"
                 "it looks like a CGA screen dump (16384 bytes): mvtiles frompng and slice read "
                 "one with --format bsave\n"},
        InfoCase{"SingleTile", "hero.mrv", "", std::vector<std::uint8_t>(256, 3),
                 "4 whole tile records\ntiles not all black: 0 1 2 3\n"
                 "it looks like a single-tile file (256 bytes of colours 0 to 3): mvtiles tile "
                 "topng reads one\n"}),
    CaseName());

// What comes through a pipe has no size to look at: info reads the BSAVE header's length and
// one byte past it, and of an endless input no more than a bank and one byte.
TEST_F(Mvtiles, InfoReadsAnInputOnlyAsFarAsItNeeds)
{
    const std::vector<std::uint8_t> screen = Bsave(0xB800, 0, 16384, true);
    const std::string text(screen.begin(), screen.end());
    const TProgramRun piped = RunProgram(MVTILES_PROGRAM, {"info", "-"},
                                         {{text.substr(0, 9000), text.substr(9000)}, 50, ""});
    EXPECT_EQ(piped.Out, "standard input: 16392 bytes, a BSAVE memory dump of 16384 bytes from "
                         "B800:0000 (the CGA's screen)" +
                             ScreenReaders);

    // Bounded by timeout, so that a reader that never stops fails here instead of hanging.
    const TProgramRun endless =
        RunProgram("/usr/bin/timeout", {"60", MVTILES_PROGRAM, "info", "/dev/zero"});
    EXPECT_EQ(endless.Exit, 0) << endless.Err;
    EXPECT_EQ(endless.Out, "/dev/zero: more than 8192 bytes (not read to its end), 128 whole tile "
                           "records\ntiles not all black: none\n"
                           "warning: the bytes beyond 8192 are ignored by the editor\n");
}

// Standard input is taken through the seam too: a descriptor that cannot be had is one line.
TEST_F(Mvtiles, StandardInputThatCannotBeHadIsOneLine)
{
    files.Armed = FaultyFileSystem::Fault{"Fcntl", 1, EMFILE};
    EXPECT_NE(Run({"info", "-"}), ExitOk);
    EXPECT_FALSE(files.Armed) << "the fault was not reached";
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(err.str(), "mvtiles: standard input: cannot open: Too many open files\n");
}
