// mvtiles thumbnail: the sheet at the largest whole scale that fits SIZE x SIZE, or squeezed by
// area below 256; anything the editor would not have written gives exit 1 and no picture.
#include "MvtilesFixture.h"
#include "files/TilesIO.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sys/stat.h>

namespace {

// Runs the thumbnail command on one patterned bank and compares the decoded picture with a sheet
// drawn here from the same bank. SetUp writes bank.cga and fills sheet, Thumbnail runs the command
// and decodes thumb.png, and the tests then check its size, its pixels at whole scales and its
// averages when squeezed. The remaining tests use other inputs or size arguments and look at the
// exit code and at whether a picture appeared.
struct Fit
{
    int Size;
    int Width;
    int Height;
};

class MvtilesThumbnail : public Mvtiles
{
protected:
    // This override replaces the fixture's own SetUp, so that one must be called by hand, and
    // first. A failed ASSERT here makes GoogleTest skip the test body.
    void SetUp() override
    {
        Mvtiles::SetUp();
        ASSERT_EQ(WriteTilesFile("bank.cga", PatternBank()), TWriteResult::Written);
        const TBank bank = PatternBank();
        sheet = MakeImage(256, 128, 0);
        // The tile number comes from whole divisions and the place in it from remainders: (35, 20)
        // is tile 1 * 16 + 2 = 18, pixel (3, 4).
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 256; ++x)
                sheet.Set(x, y, Palette[bank[y / 16 * 16 + x / 16][PixelIndex(x % 16, y % 16)]]);
    }

    TRgbImage Thumbnail(int size)
    {
        // An EXPECT, as ASSERT cannot be used in a function that returns a value. The exit code
        // matters because a thumb.png from an earlier call would still decode.
        EXPECT_EQ(Run({"thumbnail", "bank.cga", "thumb.png", std::to_string(size)}), ExitOk)
            << err.str();
        const auto image = DecodePng(ReadBytes("thumb.png"));
        return image ? *image : TRgbImage{};
    }

    // Takes byte k of the colour, with k from 0 to 2, as a double so that sums and means keep
    // their fractions.
    static double Channel(TColor c, int k) { return (c >> (8 * k)) & 0xFF; }

    TRgbImage sheet; // what the bank looks like at scale 1, made here from its pixels
};

} // namespace

TEST_F(MvtilesThumbnail, FitsTheSizeAtTheLargestWholeScaleOrSqueezedBelowTheSheet)
{
    // Size 300 holds the sheet once, not twice, so it gives 256 x 128. Below 256 the height is
    // half the width rounded down, 127 for 255, but never less than 1, as size 1 shows.
    const Fit fits[] = {{1024, 1024, 512}, {512, 512, 256}, {300, 256, 128}, {256, 256, 128},
                        {255, 255, 127},   {128, 128, 64},  {100, 100, 50},  {1, 1, 1}};
    for (const Fit& f : fits) {
        const TRgbImage image = Thumbnail(f.Size);
        EXPECT_EQ(image.Width, f.Width) << "size " << f.Size;
        EXPECT_EQ(image.Height, f.Height) << "size " << f.Size;
    }
}

TEST_F(MvtilesThumbnail, AWholeScaleIsCrispBlocksOfTheSheetsPixels)
{
    for (int scale : {1, 2, 4}) {
        // The largest size that still gets this scale: for 4 it is 1027, one short of 1028. The
        // extra pixels must not stretch the picture.
        const TRgbImage image = Thumbnail(256 * scale + scale - 1);
        ASSERT_EQ(image.Width, 256 * scale);
        // Differences are counted and reported once, since an EXPECT inside the loops could print
        // thousands of failures.
        int wrong = 0;
        for (int y = 0; y < image.Height; ++y)
            for (int x = 0; x < image.Width; ++x)
                wrong += image.At(x, y) != sheet.At(x / scale, y / scale);
        EXPECT_EQ(wrong, 0) << "pixels unlike the sheet's at scale " << scale;
    }
}

TEST_F(MvtilesThumbnail, HalfTheSheetIsTheMeanOfEachTwoByTwoBlock)
{
    const TRgbImage image = Thumbnail(128);
    ASSERT_EQ(image.Width, 128);
    int wrong = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 128; ++x)
            for (int k = 0; k < 3; ++k) {
                double sum = 0;
                // Walks the block with d % 2 as column and d / 2 as row, so d = 2 is the pixel
                // below the first.
                for (int d = 0; d < 4; ++d)
                    sum += Channel(sheet.At(2 * x + d % 2, 2 * y + d / 2), k);
                // Half a step allows for rounding to a whole number either way: two channels of 0
                // and two of 255 average 127.5, so 127 and 128 both pass.
                wrong += std::abs(Channel(image.At(x, y), k) - sum / 4) > 0.5;
            }
    EXPECT_EQ(wrong, 0) << "channels off the mean of their block";
}

// However the sheet is squeezed, each part of it counts as much as its area (the whole sheet goes
// into the picture, whose height may round down): the mean colour stays the sheet's.
TEST_F(MvtilesThumbnail, ASqueezeOfAnyRatioKeepsTheMeanColour)
{
    // The heights come out as 50, 38 and 1. For 77 and 3 the exact half is 38.5 and 1.5, so the
    // squeeze differs between the two directions.
    for (int size : {100, 77, 3}) {
        const TRgbImage image = Thumbnail(size);
        ASSERT_GT(image.Width * image.Height, 0);
        for (int k = 0; k < 3; ++k) {
            double sheetSum = 0, thumbSum = 0;
            for (TColor c : sheet.Pixels)
                sheetSum += Channel(c, k);
            for (TColor c : image.Pixels)
                thumbSum += Channel(c, k);
            // Divides by each picture's own pixel count, because the sums cover different numbers
            // of pixels: 32768 in the sheet against 77 * 38 = 2926.
            const auto mean = [](double sum, const TRgbImage& i) {
                return sum / static_cast<double>(i.Pixels.size());
            };
            EXPECT_NEAR(mean(thumbSum, image), mean(sheetSum, sheet), 0.5)
                << "size " << size << ", channel " << k;
        }
    }
}

TEST_F(MvtilesThumbnail, WhatTheEditorWouldNotHaveWrittenGivesExitOneAndNoPicture)
{
    std::filesystem::create_directory("folder.cga");
    // Nobody writes into it: a reader that opened it would wait for ever.
    ASSERT_EQ(mkfifo("pipe.cga", 0600), 0);
    // 63 is one byte short of a record and 100 is one record and a part. 8193 is one byte too
    // long, while 8256 is exactly 129 records, so it can only be refused for its length.
    const struct
    {
        const char* name;
        std::size_t bytes;
    } inputs[] = {{"empty.cga", 0},
                  {"short.cga", 63},
                  {"ragged.cga", 100},
                  {"long.cga", 8193},
                  {"longer.cga", 8256}};
    for (const auto& input : inputs)
        WriteBytes(input.name, std::vector<std::uint8_t>(input.bytes, 0x55));
    for (const char* name : {"empty.cga", "short.cga", "ragged.cga", "long.cga", "longer.cga",
                             "folder.cga", "pipe.cga", "missing.cga"}) {
        EXPECT_EQ(Run({"thumbnail", name, "thumb.png", "128"}), ExitBadInput) << name;
        const std::string message = err.str();
        // Searching backwards from position 0 can match only at the start, so this tests that the
        // message opens with the program and the file's name.
        EXPECT_EQ(message.rfind(std::string("mvtiles: ") + name + ": ", 0), 0u) << message;
        EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
        EXPECT_FALSE(Exists("thumb.png")) << name;
    }
    // A picture already there is left as it was.
    WriteBytes("thumb.png", {1, 2, 3});
    EXPECT_EQ(Run({"thumbnail", "ragged.cga", "thumb.png", "128"}), ExitBadInput);
    EXPECT_EQ(ReadBytes("thumb.png"), (std::vector<std::uint8_t>{1, 2, 3}));
}

TEST_F(MvtilesThumbnail, BanksOfOneRecordAndOfAllOfThemAreTaken)
{
    // The smallest and the largest length accepted: one record of 64 bytes and 128 of them.
    for (std::size_t bytes : {64u, 8192u}) {
        WriteBytes("edge.cga", std::vector<std::uint8_t>(bytes, 0xE4));
        EXPECT_EQ(Run({"thumbnail", "edge.cga", "edge.png", "256"}), ExitOk) << err.str();
        EXPECT_TRUE(Exists("edge.png")) << bytes;
    }
}

// A file manager may hand over a link to the bank.
TEST_F(MvtilesThumbnail, ALinkToABankGivesTheBanksPicture)
{
    // Called for the thumb.png it leaves behind; the decoded picture is not needed, as the two
    // files are compared byte by byte.
    Thumbnail(512);
    const auto expected = ReadBytes("thumb.png");
    std::filesystem::create_symlink("bank.cga", "link.cga");
    EXPECT_EQ(Run({"thumbnail", "link.cga", "link.png", "512"}), ExitOk) << err.str();
    EXPECT_EQ(ReadBytes("link.png"), expected);
}

TEST_F(MvtilesThumbnail, ASizeOutsideOneTo4096IsBadUsage)
{
    // 0 and 4097 lie just outside the range; the others are not whole numbers, the last being an
    // empty argument.
    for (const char* size : {"0", "4097", "big", "12.5", ""}) {
        EXPECT_EQ(Run({"thumbnail", "bank.cga", "thumb.png", size}), ExitBadUsage) << size;
        EXPECT_FALSE(Exists("thumb.png")) << size;
    }
    EXPECT_EQ(Run({"thumbnail", "bank.cga", "thumb.png"}), ExitBadUsage);
}
