// The GIF decoder: frames of every size, code size and layout read back as the test's own
// writer put them in, and files of other programs against the pattern they were made from (the
// hostile files are in GifHostileTest.cpp).
#include "pictures/GifDecoder.h"
#include "CaseName.h"
#include "DecoderTestSupport.h"
#include "GifWriter.h"

#include <algorithm>
#include <functional>

using namespace gif_writer;

namespace {

TReadResult<TDecodedPicture> Decode(const TBytes& file)
{
    return DecodeGif(file, CommandLimits);
}

// Indices that look like noise, below `entries`.
TBytes Noise(std::size_t count, unsigned entries, std::uint32_t seed = 1)
{
    TBytes pixels;
    for (std::size_t i = 0; i < count; ++i) {
        seed = seed * 1103515245u + 12345u;
        pixels.push_back(static_cast<std::uint8_t>((seed >> 16) % entries));
    }
    return pixels;
}

} // namespace

// Every code size, and frames of every height interlaced or not, come back as written.
TEST(GifDecoder, ReadsEveryCodeSizeAndHeightInterlacedOrNot)
{
    for (int codeSize = 1; codeSize <= 8; ++codeSize) {
        for (int height = 1; height <= 17; ++height) {
            for (const bool interlaced : {false, true}) {
                SCOPED_TRACE("code size " + std::to_string(codeSize) + ", height " +
                             std::to_string(height) + (interlaced ? ", interlaced" : ""));
                const int width = height * 3 % 17 + 1;
                TGif gif;
                gif.ScreenWidth = width;
                gif.ScreenHeight = height;
                gif.Global = Colours(std::size_t{1} << std::max(codeSize, 1));
                gif.Frame = RectAt(0, 0, width, height);
                gif.Interlaced = interlaced;
                gif.CodeSize = codeSize;
                gif.Pixels = Noise(PixelCount(width, height), 1u << codeSize,
                                   static_cast<std::uint32_t>(height));
                const TDecodedPicture picture = Read(Decode(GifFile(gif)));
                EXPECT_EQ(picture.Form, TPixelForm::Palette);
                EXPECT_EQ(picture.Palette, gif.Global);
                EXPECT_EQ(picture.Indices, gif.Pixels);
                EXPECT_EQ(picture.Frame, gif.Frame);
                EXPECT_EQ(picture.Frames, 1);
            }
        }
    }
}

// Long runs make codes that name the string being defined (the KwKwK case); noise fills the
// table to 4096 codes, after which the encoder clears it or goes on with the full table.
TEST(GifDecoder, ReadsLongRunsAndFullTables)
{
    TBytes pixels(300 * 40, 5);
    const TBytes noise = Noise(300 * 60, 256);
    pixels.insert(pixels.end(), noise.begin(), noise.end());
    for (const bool clearWhenFull : {true, false}) {
        SCOPED_TRACE(clearWhenFull ? "clearing a full table" : "keeping a full table");
        TGif gif;
        gif.ScreenWidth = 300;
        gif.ScreenHeight = 100;
        gif.Global = Colours(256);
        gif.Frame = RectAt(0, 0, 300, 100);
        gif.CodeSize = 8;
        gif.Pixels = pixels;
        gif.ClearWhenFull = clearWhenFull;
        EXPECT_EQ(Read(Decode(GifFile(gif))).Indices, pixels);
    }
    // Clear, 1, then 6, the code being defined by this very code: "1" and its first byte.
    TGif kwkwk;
    kwkwk.Frame = RectAt(0, 0, 3, 1);
    kwkwk.Data = Codes({4, 1, 6, 5}, 3);
    EXPECT_EQ(Read(Decode(GifFile(kwkwk))).Indices, (TBytes{1, 1, 1}));
}

// A graphic control extension before the first frame makes its index transparent, whatever
// its number: inside the table its entry has A 0, past it the pixels take one more entry.
TEST(GifDecoder, TransparentIndexIsTransparencyWhateverItsNumber)
{
    TGif gif;
    gif.Transparent = 2;
    TDecodedPicture picture = Read(Decode(GifFile(gif)));
    EXPECT_EQ(picture.Palette[2], (TRgba{0, 255, 0, 0}));
    EXPECT_EQ(picture.Indices, gif.Pixels);

    gif.Transparent = 200;
    gif.Pixels = {0, 200, 1, 200, 200, 3, 2, 200};
    gif.CodeSize = 8;
    picture = Read(Decode(GifFile(gif)));
    ASSERT_EQ(picture.Palette.size(), 5u);
    EXPECT_EQ(picture.Palette[4], (TRgba{0, 0, 0, 0}));
    EXPECT_EQ(picture.Indices, (TBytes{0, 4, 1, 4, 4, 3, 2, 4}));

    // An extension whose flag is off marks nothing, and one before a later frame is that frame's.
    gif.Pixels = {0, 1, 2, 3, 3, 2, 1, 0};
    gif.Transparent.reset();
    gif.After = {0x21, 0xF9, 4, 1, 0, 0, 1, 0, 0x3B};
    picture = Read(Decode(GifFile(gif)));
    EXPECT_TRUE(std::all_of(picture.Palette.begin(), picture.Palette.end(),
                            [](const TRgba& c) { return c.A == 255; }));
    TBytes file = GifFile(gif);
    const TBytes off = {0x21, 0xF9, 4, 0, 0, 0, 1, 0};
    file.insert(file.begin() + 13 + 12, off.begin(), off.end());
    picture = Read(Decode(file));
    EXPECT_EQ(picture.Palette[1].A, 255);
}

// A frame inside its screen lies where the screen shows it; one that does not fit (a writer's
// slip) is the picture by itself. Its own colour table stands in for the global one.
TEST(GifDecoder, FrameLiesOnItsScreenOrIsThePictureByItself)
{
    TGif gif;
    gif.ScreenWidth = 10;
    gif.ScreenHeight = 6;
    gif.Frame = RectAt(6, 4, 4, 2);
    gif.Global.clear();
    gif.Local = Colours(4);
    TDecodedPicture picture = Read(Decode(GifFile(gif)));
    EXPECT_EQ(picture.Width, 10);
    EXPECT_EQ(picture.Height, 6);
    EXPECT_EQ(picture.Frame, gif.Frame);
    EXPECT_EQ(picture.Palette, gif.Local);
    EXPECT_EQ(picture.Indices, gif.Pixels);
    const TPictureHeader header = Read(ReadGifHeader(GifFile(gif)));
    EXPECT_EQ(header.Width, 10);
    EXPECT_EQ(header.Height, 6);
    EXPECT_EQ(header.Decoded, gif.Frame);

    gif.Frame = RectAt(7, 4, 4, 2);
    picture = Read(Decode(GifFile(gif)));
    EXPECT_EQ(picture.Width, 4);
    EXPECT_EQ(picture.Height, 2);
    EXPECT_EQ(picture.Frame, RectAt(0, 0, 4, 2));
    EXPECT_EQ(picture.Indices, gif.Pixels);
}

// The frames are counted as far as the blocks can be walked; a file damaged after its first
// frame still gives that frame.
TEST(GifDecoder, CountsTheFramesItCanWalk)
{
    const TBytes second = FrameBlocks(RectAt(0, 0, 2, 2), {}, false, 2, LzwData({1, 1, 1, 1}, 2));
    TBytes three = second;
    three.insert(three.end(), {0x21, 0xFE, 2, 'h', 'i', 0});
    three.insert(three.end(), second.begin(), second.end());
    three.push_back(0x3B);
    struct
    {
        const char* Name;
        TBytes After;
        int Frames;
    } const cases[] = {
        {"no trailer", {}, 1},
        {"two more frames and an extension", three, 3},
        {"a second frame cut short", TBytes(second.begin(), second.begin() + 14), 2},
        {"garbage after the first", {0x99, 1, 2, 3}, 1},
        {"an extension cut short", {0x21, 0xFE, 9, 'a'}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TGif gif;
        gif.After = c.After;
        const TDecodedPicture picture = Read(Decode(GifFile(gif)));
        EXPECT_EQ(picture.Frames, c.Frames);
        EXPECT_EQ(picture.Indices, gif.Pixels);
        EXPECT_EQ(Read(ReadGifHeader(GifFile(gif))).Frames, c.Frames);
    }
}

namespace {

struct ProgramFileCase
{
    const char* Name;
    const char* File;
    const char* Reference; // "mono", "colours" or "alpha"
    TRect Frame;
    int Width, Height, Frames;
};

void PrintTo(const ProgramFileCase& c, std::ostream* os)
{
    *os << c.Name;
}

class GifProgramFile : public ::testing::TestWithParam<ProgramFileCase>
{
};

} // namespace

// Pictures that netpbm and ImageMagick wrote give back the pattern they were made from; a
// transparent pixel has A 0 whatever colour its entry holds.
TEST_P(GifProgramFile, GivesBackItsReference)
{
    const ProgramFileCase& c = GetParam();
    const TDecodedPicture picture = Read(Decode(TestFile(c.File)));
    EXPECT_EQ(picture.Width, c.Width);
    EXPECT_EQ(picture.Height, c.Height);
    EXPECT_EQ(picture.Frame, c.Frame);
    EXPECT_EQ(picture.Frames, c.Frames);
    const std::vector<TRgba> colors = PixelColors(picture);
    ASSERT_EQ(colors.size(), PixelCount(ReferenceWidth, ReferenceHeight));
    for (int y = 0; y < ReferenceHeight; ++y)
        for (int x = 0; x < ReferenceWidth; ++x) {
            const TRgba expected = ReferencePixel(c.Reference, x, y);
            const TRgba got = colors[static_cast<std::size_t>(y * ReferenceWidth + x)];
            const bool transparent = std::string(c.Name) == "PpmtogifTransparent"
                                         ? expected == TRgba{170, 0, 170, 255}
                                         : expected.A < 128;
            if (transparent)
                EXPECT_EQ(got.A, 0) << "at " << x << ", " << y;
            else
                EXPECT_EQ(got, (TRgba{expected.R, expected.G, expected.B, 255}))
                    << "at " << x << ", " << y;
        }
}

INSTANTIATE_TEST_SUITE_P(
    Files, GifProgramFile,
    ::testing::Values(
        ProgramFileCase{"Ppmtogif", "ppmtogif.gif", "colours", RectAt(0, 0, 19, 7), 19, 7, 1},
        ProgramFileCase{"PpmtogifInterlaced", "ppmtogif-interlaced.gif", "colours",
                        RectAt(0, 0, 19, 7), 19, 7, 1},
        ProgramFileCase{"PpmtogifTransparent", "ppmtogif-transparent.gif", "colours",
                        RectAt(0, 0, 19, 7), 19, 7, 1},
        ProgramFileCase{"PpmtogifMono", "ppmtogif-mono.gif", "mono", RectAt(0, 0, 19, 7), 19, 7, 1},
        ProgramFileCase{"ImageMagickTransparent", "convert-transparent.gif", "alpha",
                        RectAt(0, 0, 19, 7), 19, 7, 1},
        ProgramFileCase{"ImageMagickFramed", "convert-framed.gif", "colours", RectAt(3, 2, 19, 7),
                        25, 11, 1},
        ProgramFileCase{"ImageMagickTwoFrames", "convert-two-frames.gif", "colours",
                        RectAt(0, 0, 19, 7), 19, 7, 2}),
    CaseName());
