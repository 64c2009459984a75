// The GIF decoder: frames of every size, code size and layout read back as the test's own
// writer (an LZW encoder of a few lines) put them in, files of other programs against the
// pattern they were made from, and hostile files refused in one line before they cost memory.
#include "pictures/GifDecoder.h"
#include "CaseName.h"
#include "DecoderTestSupport.h"

#include <algorithm>
#include <functional>
#include <map>
#include <optional>

namespace {

// Codes packed least significant bit first.
class TBitWriter
{
public:
    void Put(unsigned code, int bits)
    {
        for (int i = 0; i < bits; ++i, ++count) {
            if (count % 8 == 0)
                bytes.push_back(0);
            bytes.back() |= static_cast<std::uint8_t>((code >> i & 1u) << (count % 8));
        }
    }
    const TBytes& Bytes() const { return bytes; }

private:
    TBytes bytes;
    std::size_t count = 0;
};

// The codes an encoder writes: the longest string the table holds, then that string and the
// next pixel become a code. A decoder defines each code one code later, so the width grows once
// the encoder's next code passes it, and at the end once it reaches it. A full table is cleared,
// or (clearWhenFull false) kept to the end.
TBytes LzwData(const TBytes& pixels, int codeSize, bool clearWhenFull = true)
{
    const unsigned clear = 1u << codeSize;
    std::map<std::pair<unsigned, unsigned>, unsigned> table;
    unsigned next = clear + 2;
    int bits = codeSize + 1;
    TBitWriter out;
    out.Put(clear, bits);
    unsigned current = pixels[0];
    for (std::size_t i = 1; i < pixels.size(); ++i) {
        const auto found = table.find({current, pixels[i]});
        if (found != table.end()) {
            current = found->second;
            continue;
        }
        out.Put(current, bits);
        if (next < 4096) {
            table[{current, pixels[i]}] = next++;
            if (next > (1u << bits) && bits < 12)
                ++bits;
        }
        if (next == 4096 && clearWhenFull) {
            out.Put(clear, bits);
            table.clear();
            next = clear + 2;
            bits = codeSize + 1;
        }
        current = pixels[i];
    }
    out.Put(current, bits);
    if (next == (1u << bits) && bits < 12)
        ++bits;
    out.Put(clear + 1, bits);
    return out.Bytes();
}

// Codes of one width, as they are, for data no encoder writes.
TBytes Codes(const std::vector<unsigned>& codes, int bits)
{
    TBitWriter out;
    for (const unsigned code : codes)
        out.Put(code, bits);
    return out.Bytes();
}

// A GIF as the tests write it.
struct TGif
{
    int ScreenWidth = 4;
    int ScreenHeight = 2;
    std::vector<TRgba> Global = {
        {0, 0, 0, 255}, {255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}};
    std::optional<int> Transparent; // a graphic control extension before the first frame
    TRect Frame = RectAt(0, 0, 4, 2);
    std::vector<TRgba> Local;
    bool Interlaced = false;
    int CodeSize = 2;
    TBytes Pixels = {0, 1, 2, 3, 3, 2, 1, 0}; // the frame's rows from the top
    std::optional<TBytes> Data;               // the codes as they are, in place of Pixels'
    bool ClearWhenFull = true;
    TBytes After = {0x3B}; // what follows the first frame: more frames, the trailer
};

void PutTable(TBytes& out, const std::vector<TRgba>& table)
{
    for (const TRgba& c : table)
        out.insert(out.end(), {c.R, c.G, c.B});
}

// The flags' bits of a table of `entries`, 2 to 256.
unsigned TableFlags(std::size_t entries)
{
    unsigned size = 0;
    while ((std::size_t{2} << size) < entries)
        ++size;
    return entries == 0 ? 0 : 0x80 | size;
}

// Data in sub-blocks of up to 255 bytes, then the terminator.
void PutSubBlocks(TBytes& out, const TBytes& data)
{
    for (std::size_t at = 0; at < data.size(); at += 255) {
        const std::size_t size = std::min<std::size_t>(255, data.size() - at);
        out.push_back(static_cast<std::uint8_t>(size));
        out.insert(out.end(), data.begin() + static_cast<std::ptrdiff_t>(at),
                   data.begin() + static_cast<std::ptrdiff_t>(at + size));
    }
    out.push_back(0);
}

// The rows of the frame in the order an interlaced frame stores them.
TBytes Interlaced(const TBytes& pixels, int width, int height)
{
    TBytes rows;
    for (const auto& [first, step] : {std::pair{0, 8}, {4, 8}, {2, 4}, {1, 2}})
        for (int y = first; y < height; y += step)
            rows.insert(rows.end(), pixels.begin() + y * width, pixels.begin() + (y + 1) * width);
    return rows;
}

// An image descriptor and its data, at its separator.
TBytes FrameBlocks(const TRect& frame, const std::vector<TRgba>& local, bool interlaced,
                   int codeSize, const TBytes& data)
{
    TBytes out = {0x2C};
    for (const int field : {frame.Left, frame.Top, frame.Width(), frame.Height()})
        PutLe16(out, static_cast<unsigned>(field));
    out.push_back(static_cast<std::uint8_t>(TableFlags(local.size()) | (interlaced ? 0x40 : 0)));
    PutTable(out, local);
    out.push_back(static_cast<std::uint8_t>(codeSize));
    PutSubBlocks(out, data);
    return out;
}

TBytes GifFile(const TGif& gif)
{
    TBytes file = {'G', 'I', 'F', '8', '9', 'a'};
    PutLe16(file, static_cast<unsigned>(gif.ScreenWidth));
    PutLe16(file, static_cast<unsigned>(gif.ScreenHeight));
    file.insert(file.end(), {static_cast<std::uint8_t>(TableFlags(gif.Global.size())), 0, 0});
    PutTable(file, gif.Global);
    if (gif.Transparent)
        file.insert(file.end(),
                    {0x21, 0xF9, 4, 1, 0, 0, static_cast<std::uint8_t>(*gif.Transparent), 0});
    const TBytes rows =
        gif.Interlaced ? Interlaced(gif.Pixels, gif.Frame.Width(), gif.Frame.Height()) : gif.Pixels;
    const TBytes data = gif.Data ? *gif.Data : LzwData(rows, gif.CodeSize, gif.ClearWhenFull);
    const TBytes frame = FrameBlocks(gif.Frame, gif.Local, gif.Interlaced, gif.CodeSize, data);
    file.insert(file.end(), frame.begin(), frame.end());
    file.insert(file.end(), gif.After.begin(), gif.After.end());
    return file;
}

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

std::vector<TRgba> Colours(std::size_t entries)
{
    std::vector<TRgba> table;
    for (std::size_t i = 0; i < entries; ++i)
        table.push_back(TRgba{static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i * 7),
                              static_cast<std::uint8_t>(255 - i), 255});
    return table;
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

namespace {

class GifHostile : public ::testing::TestWithParam<HostileCase>
{
};

// A file of the small picture, 4 x 2 with 4 colours, changed by `change`.
std::function<TBytes()> Small(const std::function<void(TGif&)>& change)
{
    return [change] {
        TGif gif;
        change(gif);
        return GifFile(gif);
    };
}

// The small picture with its codes, of 3 bits, as they are.
std::function<TBytes()> SmallCodes(const std::vector<unsigned>& codes)
{
    return Small([codes](TGif& gif) { gif.Data = Codes(codes, 3); });
}

// A huge frame whose data holds a few codes, and then what follows it.
std::function<TBytes()> HugeFrame(int width, int height, TBytes after = {0x3B})
{
    return Small([=](TGif& gif) {
        gif.ScreenWidth = width;
        gif.ScreenHeight = height;
        gif.Frame = RectAt(0, 0, width, height);
        gif.Data = Codes({4, 1, 6, 7, 5}, 3);
        gif.After = after;
    });
}

// An undecodable first frame (code 7 while 6 is the next to be defined), then `after`.
std::function<TBytes()> UndecodableThen(TBytes after)
{
    return Small([after](TGif& gif) {
        gif.Data = Codes({4, 1, 7, 5}, 3);
        gif.After = after;
    });
}

TBytes FrameOf(int width, int height)
{
    TBytes frame = FrameBlocks(RectAt(0, 0, width, height), {}, false, 2, Codes({4, 1, 1, 5}, 3));
    frame.push_back(0x3B);
    return frame;
}

} // namespace

// Each is refused in one line, naming what is wrong and where, before it takes memory for
// pixels it cannot fill, and never by reading another frame than the first.
TEST_P(GifHostile, IsRefusedInOneLineAtASmallCost)
{
    ExpectRefusedCheaply(GetParam(), Decode);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, GifHostile,
    ::testing::Values(
        HostileCase{"WiderThanTheLimits", HugeFrame(16385, 8192),
                    "picture is 16385 x 8192, larger than the largest picture mvtiles reads "
                    "(16384 x 8192)"},
        HostileCase{"AtTheLimitsInFortyOneBytes", HugeFrame(16384, 8192),
                    "damaged GIF picture: its image data ends after 0 of 8192 rows"},
        HostileCase{"FrameOfNoWidth", Small([](TGif& g) { g.Frame.Right = g.Frame.Left; }),
                    "damaged GIF picture: its first frame is 0 x 2 pixels"},
        // The first frame is the one decoded: a second one, huge or small, is never read.
        HostileCase{"UndecodableFirstFrameThenAHugeOne", UndecodableThen(FrameOf(32768, 32768)),
                    "damaged GIF picture: its image data uses LZW code 7 before defining it, "
                    "after 0 of 2 rows"},
        HostileCase{"UndecodableFirstFrameThenASmallOne", UndecodableThen(FrameOf(2, 2)),
                    "damaged GIF picture: its image data uses LZW code 7 before defining it, "
                    "after 0 of 2 rows"}),
    CaseName());

INSTANTIATE_TEST_SUITE_P(
    Codes, GifHostile,
    ::testing::Values(
        HostileCase{"CodeNotYetDefinedAfterAClear", SmallCodes({4, 6, 5}),
                    "damaged GIF picture: its image data uses LZW code 6 before defining it, "
                    "after 0 of 2 rows"},
        HostileCase{"CodePastTheNextOne", Small([](TGif& g) {
                        g.Frame = RectAt(0, 0, 1, 2);
                        g.Data = Codes({4, 1, 7, 5}, 3);
                    }),
                    "damaged GIF picture: its image data uses LZW code 7 before defining it, "
                    "after 1 of 2 rows"},
        HostileCase{"EndCodeBeforeTheLastRow", Small([](TGif& g) {
                        g.Frame = RectAt(0, 0, 2, 2);
                        g.Data = Codes({4, 1, 2, 5}, 3);
                    }),
                    "damaged GIF picture: its image data ends after 1 of 2 rows"},
        // Eight codes of three bits fill three bytes, so no padding bits read as codes.
        HostileCase{"DataEndsBeforeTheLastRow", SmallCodes({4, 1, 2, 4, 1, 2, 4, 1}),
                    "damaged GIF picture: its image data ends after 1 of 2 rows"},
        HostileCase{"NoData", Small([](TGif& g) { g.Data = TBytes{}; }),
                    "damaged GIF picture: its image data ends after 0 of 2 rows"},
        HostileCase{"CodeSizeOfNothing", Small([](TGif& g) { g.CodeSize = 0; }),
                    "damaged GIF picture: its first frame's LZW code size is 0, not 1 to 8"},
        HostileCase{"CodeSizeOfNine", Small([](TGif& g) {
                        g.CodeSize = 9;
                        g.Data = TBytes{};
                    }),
                    "damaged GIF picture: its first frame's LZW code size is 9, not 1 to 8"}),
    CaseName());

INSTANTIATE_TEST_SUITE_P(
    PalettesPast, GifHostile,
    ::testing::Values(
        HostileCase{"GlobalTable", Small([](TGif& g) {
                        g.CodeSize = 3;
                        g.Pixels = {0, 1, 2, 3, 3, 2, 5, 0};
                    }),
                    "pixel (2, 1) has palette index 5, past the 4 entries of its palette"},
        // In the whole picture's coordinates, at the row interlacing puts it in.
        HostileCase{"FrameOnItsScreenInterlaced", Small([](TGif& g) {
                        g.ScreenWidth = 10;
                        g.ScreenHeight = 8;
                        g.Frame = RectAt(5, 2, 2, 3);
                        g.Interlaced = true;
                        g.CodeSize = 3;
                        g.Pixels = {0, 1, 2, 3, 6, 0};
                    }),
                    "pixel (5, 4) has palette index 6, past the 4 entries of its palette"},
        HostileCase{"LocalTableBesideALargerGlobalOne", Small([](TGif& g) {
                        g.Global = Colours(8);
                        g.Local = Colours(2);
                        g.Pixels = {0, 1, 0, 1, 0, 2, 0, 1};
                    }),
                    "pixel (1, 1) has palette index 2, past the 2 entries of its palette"},
        HostileCase{"BesideATransparentIndexPastTheTable", Small([](TGif& g) {
                        g.Transparent = 9;
                        g.CodeSize = 4;
                        g.Pixels = {9, 9, 9, 9, 9, 8, 0, 0};
                    }),
                    "pixel (1, 1) has palette index 8, past the 4 entries of its palette"}),
    CaseName());

INSTANTIATE_TEST_SUITE_P(
    Blocks, GifHostile,
    ::testing::Values(
        HostileCase{"NotAGif", [] { return TBytes{'G', 'I', 'F', '9', '0', 'a', 0, 0}; },
                    "damaged GIF picture: it does not begin with GIF87a or GIF89a"},
        HostileCase{"NoFrame",
                    [] { return TBytes{'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0, 0x3B}; },
                    "damaged GIF picture: it holds no frame"},
        HostileCase{"NoColours", Small([](TGif& g) { g.Global.clear(); }),
                    "damaged GIF picture: it has no colours"},
        HostileCase{"UnknownBlock",
                    [] {
                        TBytes file = GifFile(TGif{});
                        file[25] = 0x41;
                        return file;
                    },
                    "damaged GIF picture: an unknown block (0x41) at byte 25 before its first "
                    "frame"}),
    CaseName());

INSTANTIATE_TEST_SUITE_P(
    Truncated, GifHostile,
    ::testing::Values(
        HostileCase{"InTheHeader", Cut(Small([](TGif&) {}), 10),
                    "damaged GIF picture: its header is cut short"},
        HostileCase{"InTheGlobalTable", Cut(Small([](TGif&) {}), 20),
                    "damaged GIF picture: its global colour table is cut short"},
        HostileCase{"InAGraphicControlExtension",
                    Cut(Small([](TGif& g) { g.Transparent = 1; }), 30),
                    "damaged GIF picture: its graphic control extension is cut short"},
        HostileCase{"InACommentExtension",
                    [] {
                        TBytes file = GifFile(TGif{});
                        const TBytes comment = {0x21, 0xFE, 5, 'a', 'b'};
                        file.resize(25);
                        file.insert(file.end(), comment.begin(), comment.end());
                        return file;
                    },
                    "damaged GIF picture: it ends before its first frame"},
        HostileCase{"GraphicControlExtensionOfThreeBytes",
                    [] {
                        TBytes file = GifFile(TGif{});
                        const TBytes control = {0x21, 0xF9, 3, 1, 0, 0, 0};
                        file.insert(file.begin() + 25, control.begin(), control.end());
                        return file;
                    },
                    "damaged GIF picture: its graphic control extension is cut short"},
        HostileCase{"BeforeTheFirstFrame", Cut(Small([](TGif&) {}), 25),
                    "damaged GIF picture: it ends before its first frame"},
        HostileCase{"InTheDescriptor", Cut(Small([](TGif&) {}), 30),
                    "damaged GIF picture: its first frame's descriptor is cut short"},
        HostileCase{"InTheLocalTable", Cut(Small([](TGif& g) { g.Local = Colours(4); }), 40),
                    "damaged GIF picture: its first frame's colour table is cut short"},
        HostileCase{"BeforeTheCodeSize", Cut(Small([](TGif&) {}), 35),
                    "damaged GIF picture: its first frame is cut short"},
        HostileCase{"InTheData", Cut(Small([](TGif&) {}), 38),
                    "damaged GIF picture: its first frame is cut short"}),
    CaseName());
