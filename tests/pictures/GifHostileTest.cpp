// Hostile GIF files, each refused in one line before it costs memory, and never by reading
// another frame than the first.
#include "CaseName.h"
#include "DecoderTestSupport.h"
#include "GifWriter.h"
#include "pictures/GifDecoder.h"

#include <functional>

using namespace gif_writer;

namespace {

// Reads under CommandLimits, the same limits the expected texts quote as 16384 x 8192. The cases
// hand over bytes and this turns them into a result, so the tests reach the decoder only through
// here.
TReadResult<TDecodedPicture> Decode(const TBytes& file)
{
    return DecodeGif(file, CommandLimits);
}

class GifHostile : public ::testing::TestWithParam<HostileCase>
{
};

// A file of the small picture, 4 x 2 with 4 colours, changed by `change`.
std::function<TBytes()> Small(const std::function<void(TGif&)>& change)
{
    // The file is written when the returned function is called, not when the case is listed.
    // `change` is captured by value because the lambda outlives this call, and a reference to it
    // would dangle.
    return [change] {
        TGif gif;
        change(gif);
        return GifFile(gif);
    };
}

// The small picture with its codes, of 3 bits, as they are.
std::function<TBytes()> SmallCodes(const std::vector<unsigned>& codes)
{
    // At the default code size of 2, code 4 clears the table, 5 ends the data, 6 is the first one
    // free, and codes start 3 bits wide. Setting Data keeps GifFile from encoding Pixels.
    return Small([codes](TGif& gif) { gif.Data = Codes(codes, 3); });
}

// A huge frame whose data holds a few codes, and then what follows it.
std::function<TBytes()> HugeFrame(int width, int height, TBytes after = {0x3B})
{
    return Small([=](TGif& gif) {
        gif.ScreenWidth = width;
        gif.ScreenHeight = height;
        gif.Frame = RectAt(0, 0, width, height);
        // These codes make 6 pixels: 4 clears, 1 gives one, 6 gives two and 7 gives three, the
        // last two each being defined as they are read. A decoder then reads 4 bits at a time, and
        // the zero bit that pads the 15 bits to two bytes turns the last code into 0101, still the
        // end code 5. Six pixels fill no row of a huge frame.
        gif.Data = Codes({4, 1, 6, 7, 5}, 3);
        gif.After = after;
    });
}

// An undecodable first frame (code 7 while 6 is the next to be defined), then `after`.
std::function<TBytes()> UndecodableThen(TBytes after)
{
    return Small([after](TGif& gif) {
        // Code 1 gives one pixel, so row 0 of the 4-pixel frame is still unfinished when 7 is
        // refused: 0 of 2 rows.
        gif.Data = Codes({4, 1, 7, 5}, 3);
        // This replaces the default trailer, so `after` has to bring its own, as FrameOf's result
        // does.
        gif.After = after;
    });
}

// A later frame without a colour table, starting at its separator and closed by the trailer. The
// size goes only into the descriptor: the codes give two pixels whatever it is, so a frame of
// 32768 x 32768 takes as few bytes as one of 2 x 2.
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

// The first size is one column past the limit; the second is exactly at it, so it gets as far as
// its data. That file is 41 bytes: 25 of header and table, 10 of descriptor, the code size, a
// length byte, 2 bytes of codes, the terminator and the trailer. A second frame of 32768 x 32768
// is past the limits too, so a decoder that looked at it could answer with another text than the
// first frame's.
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

// Right after a clear there is no previous string, so even 6, the next code to be defined, cannot
// be used yet. In the case without an end code, the repeated clears keep the codes at 3 bits; its
// five pixels 1 2 1 2 1 fill one row of four and start another.
INSTANTIATE_TEST_SUITE_P(
    Codes, GifHostile,
    ::testing::Values(
        HostileCase{"CodeNotYetDefinedAfterAClear", SmallCodes({4, 6, 5}),
                    "damaged GIF picture: its image data uses LZW code 6 before defining it, "
                    "after 0 of 2 rows"},
        HostileCase{"CodePastTheNextOne", Small([](TGif& g) {
                        // One pixel wide, so code 1 completes row 0 before 7 fails, and the count
                        // in the text is 1 rather than 0.
                        g.Frame = RectAt(0, 0, 1, 2);
                        g.Data = Codes({4, 1, 7, 5}, 3);
                    }),
                    "damaged GIF picture: its image data uses LZW code 7 before defining it, "
                    "after 1 of 2 rows"},
        HostileCase{"EndCodeBeforeTheLastRow", Small([](TGif& g) {
                        // Two pixels wide, so codes 1 and 2 fill exactly row 0 and the end code
                        // comes on a row boundary.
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
                        // The writer puts the code size into the file unchecked, which lets a case
                        // hold a value outside 1 to 8.
                        g.CodeSize = 9;
                        // Data holds an empty vector here, which differs from holding no value:
                        // GifFile then writes only the sub-blocks' terminator instead of encoding
                        // Pixels.
                        g.Data = TBytes{};
                    }),
                    "damaged GIF picture: its first frame's LZW code size is 9, not 1 to 8"}),
    CaseName());

INSTANTIATE_TEST_SUITE_P(
    PalettesPast, GifHostile,
    ::testing::Values(
        HostileCase{"GlobalTable", Small([](TGif& g) {
                        // Index 5 needs a code size of 3, since at 2 the value 5 is the end code.
                        // It is the seventh pixel of rows of four, hence (2, 1).
                        g.CodeSize = 3;
                        g.Pixels = {0, 1, 2, 3, 3, 2, 5, 0};
                    }),
                    "pixel (2, 1) has palette index 5, past the 4 entries of its palette"},
        // In the whole picture's coordinates, at the row interlacing puts it in.
        HostileCase{"FrameOnItsScreenInterlaced", Small([](TGif& g) {
                        g.ScreenWidth = 10;
                        g.ScreenHeight = 8;
                        // Index 6 is at column 0 of the frame's row 2, so it is expected at (5 +
                        // 0, 2 + 2). Three interlaced rows are stored as 0, 2, 1; taking them in
                        // stored order would report y as 3.
                        g.Frame = RectAt(5, 2, 2, 3);
                        g.Interlaced = true;
                        g.CodeSize = 3;
                        g.Pixels = {0, 1, 2, 3, 6, 0};
                    }),
                    "pixel (5, 4) has palette index 6, past the 4 entries of its palette"},
        HostileCase{"LocalTableBesideALargerGlobalOne", Small([](TGif& g) {
                        // Index 2 would fit the global table of 8, so the refusal shows that the
                        // local table of 2 is the one that counts.
                        g.Global = Colours(8);
                        g.Local = Colours(2);
                        g.Pixels = {0, 1, 0, 1, 0, 2, 0, 1};
                    }),
                    "pixel (1, 1) has palette index 2, past the 2 entries of its palette"},
        HostileCase{"BesideATransparentIndexPastTheTable", Small([](TGif& g) {
                        // The first five pixels have the transparent index 9, also past the 4
                        // entries, yet the pixel named is the sixth, the first past the table that
                        // is not transparent.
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
                        // Byte 25 is the frame's separator: 6 bytes of signature, 7 of screen
                        // descriptor and 4 colours of 3 bytes come before it.
                        TBytes file = GifFile(TGif{});
                        file[25] = 0x41;
                        return file;
                    },
                    "damaged GIF picture: an unknown block (0x41) at byte 25 before its first "
                    "frame"}),
    CaseName());

// The cuts follow the small file's layout: the header ends at 13, the global table at 25, the
// descriptor at 35, and the code size is byte 35. A control extension takes 25 to 32, and a local
// table of 4 colours 35 to 46. A cut at 38 leaves the data's length byte and one byte of data.
// Changing TGif's defaults moves these offsets.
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
                        // The sub-block announces 5 bytes and the file ends after 2 of them.
                        const TBytes comment = {0x21, 0xFE, 5, 'a', 'b'};
                        file.resize(25);
                        file.insert(file.end(), comment.begin(), comment.end());
                        return file;
                    },
                    "damaged GIF picture: it ends before its first frame"},
        HostileCase{"GraphicControlExtensionOfThreeBytes",
                    [] {
                        TBytes file = GifFile(TGif{});
                        // All its bytes are present and a whole frame follows, but the block gives
                        // its length as 3 where the format has 4, and that alone is refused.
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
