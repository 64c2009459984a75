// Hostile and careless pictures through the real mvtiles, as a user meets them: each is refused
// in one line naming the file, with no signal, nothing written, and (outside the sanitizers'
// build, whose own memory would hide it) little memory beyond what mvtiles takes to start.
#include "CaseName.h"
#include "EditorFixture.h"
#include "HostilePictures.h"
#include "RunProgram.h"

#include <csignal>
#include <gtest/gtest.h>

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool MemoryIsMeasured = false;
#else
constexpr bool MemoryIsMeasured = true;
#endif

// What a hostile picture may cost beyond mvtiles's own start: far less than any size its
// header claims.
constexpr long MaxExtraKib = 64 * 1024;

struct HostileCase
{
    const char* Name;
    TBytes File;
    std::vector<std::string> Command; // "PIC" is the picture's name
    std::string Line;                 // the one line on standard error, after "mvtiles: pic: "
};

void PrintTo(const HostileCase& c, std::ostream* os)
{
    *os << c.Name;
}

class MvtilesHostile : public EditorTest, public ::testing::WithParamInterface<HostileCase>
{
protected:
    TProgramRun Mvtiles(std::vector<std::string> args)
    {
        for (std::string& a : args)
            if (a == "PIC")
                a = "pic";
        return RunProgram(MVTILES_PROGRAM, args);
    }

    // The memory mvtiles takes to read a picture it accepts, as the measure of its own.
    long OwnPeakKib()
    {
        WriteBytes("small.gif", GifFile(16, 16, {{0, 0, 16, 16, GifPixels(TBytes(256, 1))}}));
        const TProgramRun run = Mvtiles({"tile", "frompng", "small.gif", "small.mrv"});
        EXPECT_EQ(run.Exit, 0) << run.Err;
        return run.PeakKib;
    }
};

std::vector<std::uint8_t> Ones(std::size_t n)
{
    return std::vector<std::uint8_t>(n, 0xFF);
}

// An ILBM body of 16 x 16 in two planes whose pixel (10, 0) has both bits: entry 3.
TBytes PixelTenOfBothPlanes()
{
    TBytes body(64, 0);
    body[1] = body[3] = 0x20;
    return body;
}

TBytes GifOfFrames(std::vector<TGifImage> images)
{
    return GifFile(16, 16, images);
}

} // namespace

TEST_P(MvtilesHostile, IsRefusedInOneLineCheaplyAndWritesNothing)
{
    const HostileCase& c = GetParam();
    const long own = MemoryIsMeasured ? OwnPeakKib() : 0;
    WriteBytes("pic", c.File);
    const auto before = FolderEntries();
    const TProgramRun run = Mvtiles(c.Command);
    EXPECT_EQ(run.Signal, 0) << "ended by signal " << run.Signal << ": " << run.Err;
    EXPECT_EQ(run.Exit, 1) << run.Err;
    EXPECT_EQ(run.Err, "mvtiles: pic: " + c.Line + "\n");
    EXPECT_EQ(FolderEntries(), before);
    if (MemoryIsMeasured) {
        EXPECT_LT(run.PeakKib - own, MaxExtraKib)
            << "peak " << run.PeakKib << " KiB against " << own << " KiB to read a small picture";
    }
}

// The plane counts that corrupted memory, an undecodable first frame with a frame after it of
// any size, two headers of different sizes, sizes inside the cap that the data cannot fill.
INSTANTIATE_TEST_SUITE_P(
    Cases, MvtilesHostile,
    ::testing::Values(
        HostileCase{"IlbmOfNinePlanes",
                    IlbmFile({{16, 16, 9}}, Ones(32 * 9)),
                    {"tile", "frompng", "PIC", "t.mrv"},
                    "an LBM picture of 9 bit planes, which mvtiles does not read"},
        HostileCase{"IlbmOf25Planes",
                    IlbmFile({{16, 16, 25}}, Ones(32 * 25)),
                    {"tile", "frompng", "PIC", "t.mrv"},
                    "an LBM picture of 25 bit planes, which mvtiles does not read"},
        HostileCase{"IlbmOf255Planes",
                    IlbmFile({{16, 16, 255}}, Ones(32 * 255)),
                    {"tile", "frompng", "PIC", "t.mrv"},
                    "an LBM picture of 255 bit planes, which mvtiles does not read"},
        HostileCase{
            "GifWhoseFirstFrameCannotBeDecoded",
            GifOfFrames({{0, 0, 16, 16, GifUndecodable()}}),
            {"slice", "PIC", "b.cga", "m.map", "--pad"},
            "damaged GIF picture: its image data uses LZW code 7 before defining it, after 0 of 16 "
            "rows"},
        HostileCase{
            "GifWithAHugeFrameAfterAnUndecodableOne",
            GifOfFrames({{0, 0, 16, 16, GifUndecodable()},
                         {0, 0, 32768, 32768, GifPixels({0, 0})}}),
            {"tile", "frompng", "PIC", "t.mrv"},
            "damaged GIF picture: its image data uses LZW code 7 before defining it, after 0 of 16 "
            "rows"},
        HostileCase{
            "GifWithASmallFrameAfterAnUndecodableOne",
            GifOfFrames({{0, 0, 16, 16, GifUndecodable()},
                         {0, 0, 16, 16, GifPixels(TBytes(256, 1))}}),
            {"tile", "frompng", "PIC", "t.mrv"},
            "damaged GIF picture: its image data uses LZW code 7 before defining it, after 0 of 16 "
            "rows"},
        HostileCase{"IlbmWithASecondHugeHeader",
                    IlbmFile({{16, 16, 2}, {65535, 65535, 2}}, TBytes(64, 0)),
                    {"frompng", "PIC", "b.cga"},
                    "damaged LBM picture: it has a second BMHD header before its BODY"},
        HostileCase{"GifOfAHugeSheetWithFourPixels",
                    GifFile(16384, 8192, {{0, 0, 16384, 8192, GifPixels({0, 0, 0, 0})}}),
                    {"frompng", "PIC", "b.cga"},
                    "damaged GIF picture: its image data ends after 0 of 8192 rows"},
        HostileCase{"Rle8BmpOfAHugeSheetThatEndsAtOnce",
                    BmpRle8(16384, 8192, {0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0, 1}),
                    {"frompng", "PIC", "b.cga"},
                    "pixel (0, 0) is transparent, left without a value by the BMP's run-length "
                    "coding; name the colour number it stands for with --transparent C"},
        // The library filled palette entries past the file's with white: colour 3, in silence.
        HostileCase{"GifPixelPastItsPalette",
                    GifFile(16, 16, {{0, 0, 16, 16, GifPixels({1, 1, 3})}}, 2),
                    {"tile", "frompng", "PIC", "t.mrv"},
                    "pixel (2, 0) has palette index 3, past the 2 entries of its palette"},
        HostileCase{"IlbmPixelPastItsPalette",
                    IlbmFile({{16, 16, 2}}, PixelTenOfBothPlanes(), 2),
                    {"tile", "frompng", "PIC", "t.mrv"},
                    "pixel (10, 0) has palette index 3, past the 2 entries of its palette"},
        HostileCase{"IlbmPixelPastAOneEntryPalette",
                    IlbmFile({{16, 16, 2}}, PixelTenOfBothPlanes(), 1),
                    {"tile", "frompng", "PIC", "t.mrv"},
                    "pixel (10, 0) has palette index 3, past the 1 entry of its palette"},
        HostileCase{"GifLargerThanTheCommandTakes",
                    GifFile(20000, 100, {{0, 0, 20000, 100, GifPixels({0, 0})}}),
                    {"frompng", "PIC", "b.cga"},
                    "picture is 20000 x 100, larger than a 64-times sheet (16399 x 8199)"}),
    CaseName());
