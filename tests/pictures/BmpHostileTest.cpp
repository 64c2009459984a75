// Hostile BMP files: sizes past the limits or of nothing, runs and skips past their rows,
// pixels past the palette, forms no decoder here reads and masks that make no sense, files cut
// anywhere; each refused in one line before it costs memory.
#include "BmpWriter.h"
#include "CaseName.h"
#include "DecoderTestSupport.h"
#include "pictures/BmpDecoder.h"

#include <climits>
#include <functional>

using namespace bmp_writer;

namespace {

// Fixes the limits at CommandLimits, 16384 x 8192, which gives the decoder the one-argument shape
// ExpectRefusedCheaply calls. The cases that go past the limits are one column or one row over
// them, so changing CommandLimits means changing those sizes and their messages too.
TReadResult<TDecodedPicture> Decode(const TBytes& file)
{
    return DecodeBmp(file, CommandLimits);
}

// Holds no state of its own: the five tables below all feed the one TEST_P, so a new hostile file
// needs only a row in one of them.
class BmpHostile : public ::testing::TestWithParam<HostileCase>
{
};

// A file of the small picture, changed by `change`.
std::function<TBytes()> Small(const std::function<void(TBmp&)>& change)
{
    // Captures `change` by value because the returned function outlives this call. The file is
    // built only when a case's Make runs, from a fresh TBmp each time, so no case sees another's
    // changes.
    return [change] {
        TBmp bmp;
        // Each index is below 4, the entries of the default palette, so only `change` makes the
        // file hostile. Unchanged it is 78 bytes: 14 of file header, 40 of information header, 16
        // of palette, then two rows of 4.
        bmp.Pixels = {0, 1, 2, 3, 3, 2, 1, 0};
        change(bmp);
        return BmpFile(bmp);
    };
}

// The small picture, 4 x 2, run-length coded with `data`.
std::function<TBytes()> SmallRle(std::uint32_t compression, TBytes data)
{
    return Small([compression, data](TBmp& bmp) {
        // Pairs RLE8 with 8 bits, and any other compression with 4, so pass 1 or 2. A case that
        // wants a mismatch sets the fields through Small instead.
        bmp.Bits = compression == 1 ? 8 : 4;
        bmp.Compression = compression;
        // Data replaces Pixels in BmpFile and is written unchecked, so the codes may be broken or
        // stop anywhere. With a positive height the codes begin at the bottom row, which the
        // messages call row 1.
        bmp.Data = data;
    });
}

} // namespace

// Each is refused in one line, naming what is wrong and where, before it takes memory for
// pixels it cannot fill.
TEST_P(BmpHostile, IsRefusedInOneLineAtASmallCost)
{
    // The whole message is compared, so a change to the decoder's wording has to be made in these
    // tables as well.
    ExpectRefusedCheaply(GetParam(), Decode);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, BmpHostile,
    ::testing::Values(
        HostileCase{"WiderThanTheLimits", Small([](TBmp& b) {
                        b.Width = 16385;
                        b.Height = 8192;
                        // An empty Data still counts as set, so BmpFile does not call Rows, which
                        // would read far past the eight Pixels for a picture this wide.
                        b.Data = TBytes{};
                    }),
                    "picture is 16385 x 8192, larger than the largest picture mvtiles reads "
                    "(16384 x 8192)"},
        HostileCase{"TallerThanTheLimits", Small([](TBmp& b) {
                        b.Width = 16384;
                        // A negative height means top-down rows, so the limit applies to its
                        // magnitude: the message says 8193, without the sign.
                        b.Height = -8193;
                        b.Data = TBytes{};
                    }),
                    "picture is 16384 x 8193, larger than the largest picture mvtiles reads "
                    "(16384 x 8192)"},
        HostileCase{"AtTheLimitsWithoutItsRows", Small([](TBmp& b) {
                        b.Width = 16384;
                        b.Height = 8192;
                        // At 8 bits a row is 16384 bytes, already a multiple of 4, so this is
                        // exactly three full rows and the message counts 3.
                        b.Data = TBytes(16384 * 3);
                    }),
                    "damaged BMP picture: its pixel data ends after 3 of 8192 rows"},
        // 72 bytes that declare 16384 x 8192 and hold one run.
        HostileCase{"AtTheLimitsRunLengthCodedInTwoBytes", Small([](TBmp& b) {
                        b.Width = 16384;
                        b.Height = 8192;
                        b.Compression = 1;
                        // One run of 255 pixels does not fill a row of 16384, so no row is
                        // complete when the data ends.
                        b.Data = TBytes{255, 1};
                    }),
                    "damaged BMP picture: its run-length data ends after 0 of 8192 rows"},
        HostileCase{"RunsThatNeverEndTheirRow", SmallRle(1, TBytes{255, 1, 255, 1, 255, 1, 255, 1}),
                    "damaged BMP picture: a run passes the end of row 1"},
        HostileCase{"ZeroWidth", Small([](TBmp& b) {
                        b.Width = 0;
                        b.Data = TBytes{};
                    }),
                    "damaged BMP picture: its header gives a size of 0 x 2"},
        HostileCase{"NegativeWidth", Small([](TBmp& b) {
                        b.Width = -4;
                        // Keeps the writer out of Rows, where a width of -4 cast to std::size_t
                        // would become an enormous count.
                        b.Data = TBytes{};
                    }),
                    "damaged BMP picture: its header gives a size of -4 x 2"},
        HostileCase{"ZeroHeight", Small([](TBmp& b) {
                        b.Height = 0;
                        b.Data = TBytes{};
                    }),
                    "damaged BMP picture: its header gives a size of 4 x 0"},
        HostileCase{"MostNegativeHeight", Small([](TBmp& b) {
                        // The one int whose magnitude does not fit in an int, so it cannot be
                        // negated like other top-down heights. The message therefore gives it with
                        // its sign.
                        b.Height = INT_MIN;
                        // Also keeps Rows from calling std::abs on INT_MIN, which is undefined.
                        b.Data = TBytes{};
                    }),
                    "damaged BMP picture: its header gives a size of 4 x -2147483648"}),
    CaseName());

// Rows are 4 pixels wide and coded from row 1 up to row 0. Padded to 4 bytes, a row has room for 4
// pixels at 8 bits and 8 at 4 bits, so the runs of 5 and 9 are one past even the padding. The pair
// 0, 0 ends a row: two of them use up the picture, and a third, or a run after them, passes its
// end. The pair 0, 2 skips right and up by the next two bytes: after a run of 2, a skip of 3
// reaches column 5.
INSTANTIATE_TEST_SUITE_P(
    Runs, BmpHostile,
    ::testing::Values(
        HostileCase{"RunPastTheRowsPadding", SmallRle(1, {5, 1}),
                    "damaged BMP picture: a run passes the end of row 1"},
        HostileCase{"LiteralPastTheRow", SmallRle(1, {4, 1, 0, 0, 0, 5, 1, 1, 1, 1, 1, 0}),
                    "damaged BMP picture: a run passes the end of row 0"},
        HostileCase{"Rle4RunPastTheRowsPadding", SmallRle(2, {9, 0x11}),
                    "damaged BMP picture: a run passes the end of row 1"},
        HostileCase{"RunPastThePicture", SmallRle(1, {0, 0, 0, 0, 1, 1}),
                    "damaged BMP picture: a run passes the end of the picture"},
        HostileCase{"EndOfRowPastThePicture", SmallRle(1, {0, 0, 0, 0, 0, 0}),
                    "damaged BMP picture: an end of row passes the end of the picture"},
        HostileCase{"SkipPastTheRow", SmallRle(1, {2, 1, 0, 2, 3, 0}),
                    "damaged BMP picture: a skip passes the end of row 1"},
        HostileCase{"SkipPastThePicture", SmallRle(1, {0, 2, 0, 2}),
                    "damaged BMP picture: a skip passes the end of the picture"},
        HostileCase{"TopDown", Small([](TBmp& b) {
                        b.Height = -2;
                        b.Compression = 1;
                        // 0, 1 is the end-of-picture code, harmless by itself, so the refusal has
                        // to come from the header's height.
                        b.Data = TBytes{0, 1};
                    }),
                    "damaged BMP picture: it is stored top down, which RLE8 cannot be"},
        HostileCase{"Rle8AtFourBits", Small([](TBmp& b) {
                        b.Bits = 4;
                        b.Compression = 1;
                        b.Data = TBytes{0, 1};
                    }),
                    "damaged BMP picture: it is compressed as RLE8 at 4 bits a pixel"}),
    CaseName());

// Rows are stored bottom up, so the pixel named is the first bad one in file order. In EightBits
// index 3 stands at both (3, 0) and (0, 1), and the message names the latter. The header there
// declares 3 colours though the writer still stores four. In Rle4SecondHalfOfARun, 1, 0x10 fills
// column 0, then 2, 0x05 alternates 0 and 5, putting 5 at column 2.
INSTANTIATE_TEST_SUITE_P(
    PalettesPast, BmpHostile,
    ::testing::Values(
        HostileCase{"EightBits", Small([](TBmp& b) { b.ColorsUsed = 3; }),
                    "pixel (0, 1) has palette index 3, past the 3 entries of its palette"},
        HostileCase{"FourBits", Small([](TBmp& b) {
                        b.Bits = 4;
                        // The only 3 is the last pixel of the bottom row, in the low half of its
                        // byte, so the check must cover both halves.
                        b.Pixels = {0, 1, 2, 1, 2, 1, 0, 3};
                        b.ColorsUsed = 3;
                    }),
                    "pixel (3, 1) has palette index 3, past the 3 entries of its palette"},
        HostileCase{"OneBit", Small([](TBmp& b) {
                        b.Bits = 1;
                        b.Pixels = {0, 0, 0, 0, 0, 0, 1, 0};
                        // ColorsUsed stays 0, so only the data's offset shows the short palette:
                        // 58 less the 54 bytes of headers leaves 4 bytes, one entry.
                        b.Palette.resize(1);
                    }),
                    "pixel (2, 1) has palette index 1, past the 1 entry of its palette"},
        HostileCase{"Rle8Run", SmallRle(1, {2, 0, 2, 4}),
                    "pixel (2, 1) has palette index 4, past the 4 entries of its palette"},
        HostileCase{"Rle8Literal", SmallRle(1, {0, 3, 1, 9, 2, 0}),
                    "pixel (1, 1) has palette index 9, past the 4 entries of its palette"},
        HostileCase{"Rle4SecondHalfOfARun", SmallRle(2, {1, 0x10, 2, 0x05}),
                    "pixel (2, 1) has palette index 5, past the 4 entries of its palette"}),
    CaseName());

INSTANTIATE_TEST_SUITE_P(
    Forms, BmpHostile,
    ::testing::Values(
        HostileCase{"TwoBits", Small([](TBmp& b) { b.Bits = 2; }),
                    "BMP picture of 2 bits a pixel, which mvtiles does not read"},
        HostileCase{"SixtyFourBits", Small([](TBmp& b) { b.Bits = 64; }),
                    "BMP picture of 64 bits a pixel, which mvtiles does not read"},
        HostileCase{"Jpeg", Small([](TBmp& b) { b.Compression = 4; }),
                    "BMP picture holding a JPEG picture, which mvtiles does not read"},
        HostileCase{"Png", Small([](TBmp& b) { b.Compression = 5; }),
                    "BMP picture holding a PNG picture, which mvtiles does not read"},
        HostileCase{"UnknownCompression", Small([](TBmp& b) { b.Compression = 7; }),
                    "BMP picture of compression 7, which mvtiles does not read"},
        HostileCase{"Os2Huffman", Small([](TBmp& b) {
                        // The header size decides what a compression number means: 3 is colour
                        // masks under a 40-byte header but Huffman coding under this 64-byte one.
                        // Likewise 4 is JPEG there and RLE24 here.
                        b.Header = 64;
                        b.Bits = 1;
                        b.Compression = 3;
                    }),
                    "BMP picture compressed with Huffman coding, which mvtiles does not read"},
        HostileCase{"Os2Rle24", Small([](TBmp& b) {
                        b.Header = 64;
                        b.Bits = 24;
                        b.Compression = 4;
                    }),
                    "BMP picture compressed as RLE24, which mvtiles does not read"},
        HostileCase{"HeaderOf200Bytes", Small([](TBmp& b) { b.Header = 200; }),
                    "BMP picture with a header of 200 bytes, which mvtiles does not read"},
        HostileCase{"MasksAtTwentyFourBits", Small([](TBmp& b) {
                        b.Bits = 24;
                        b.Compression = 3;
                        b.Masks = {0xFF0000, 0xFF00, 0xFF};
                    }),
                    "BMP picture of 24 bits a pixel with colour masks, which mvtiles does not "
                    "read"},
        HostileCase{"MaskNotOneRun", Small([](TBmp& b) {
                        b.Bits = 16;
                        b.Compression = 3;
                        // Red is two runs, 0xF000 and 0x00F0. The masks neither overlap nor leave
                        // the 16 bits, so only the gap can be refused.
                        b.Masks = {0xF0F0, 0x0F00, 0x000F};
                    }),
                    "damaged BMP picture: its red mask 0x0000F0F0 is not one run of bits"},
        HostileCase{"MaskOutsideSixteenBits", Small([](TBmp& b) {
                        b.Bits = 16;
                        b.Compression = 3;
                        // Green is one run, bits 16 to 20, and overlaps nothing, so only its place
                        // above bit 15 is wrong.
                        b.Masks = {0xF800, 0x1F0000, 0x001F};
                    }),
                    "damaged BMP picture: its green mask 0x001F0000 lies outside its 16-bit "
                    "pixels"},
        HostileCase{"MasksOverlap", Small([](TBmp& b) {
                        b.Bits = 32;
                        b.Compression = 3;
                        b.Header = 56;
                        // The fourth mask, alpha, fits inside the 56-byte header. Each mask alone
                        // is one run within 32 bits, but alpha shares bits 16 to 23 with red.
                        b.Masks = {0xFF0000, 0xFF00, 0xFF, 0xFFFF0000};
                    }),
                    "damaged BMP picture: its colour masks overlap"}),
    CaseName());

// Cut shortens a finished file, so its headers still describe the whole. The small picture's parts
// begin at bytes 0, 14, 54 and 70: a cut at 60 leaves 6 of 16 palette bytes, and one at 76 leaves
// a row and a half. The run-length cases stop inside a code instead, and count only the rows
// finished before it.
INSTANTIATE_TEST_SUITE_P(
    Truncated, BmpHostile,
    ::testing::Values(
        HostileCase{"NotABmp", [] { return TBytes(20, 'X'); },
                    "damaged BMP picture: it does not begin with BM"},
        HostileCase{"InTheFileHeader", Cut(Small([](TBmp&) {}), 10),
                    "damaged BMP picture: its header is cut short"},
        HostileCase{"InTheInformationHeader", Cut(Small([](TBmp&) {}), 30),
                    "damaged BMP picture: its header is cut short"},
        HostileCase{"InTheMasks",
                    Cut(Small([](TBmp& b) {
                            b.Bits = 16;
                            b.Compression = 3;
                            b.Palette.clear();
                            // With a 40-byte header the masks follow it, at bytes 54 to 65, so the
                            // cut at 62 keeps two of the three.
                            b.Masks = {0xF800, 0x07E0, 0x001F};
                        }),
                        62),
                    "damaged BMP picture: its colour masks are cut short"},
        HostileCase{"InThePalette", Cut(Small([](TBmp&) {}), 60),
                    "damaged BMP picture: its palette is cut short"},
        HostileCase{"InTheRows", Cut(Small([](TBmp&) {}), 70 + 6),
                    "damaged BMP picture: its pixel data ends after 1 of 2 rows"},
        HostileCase{"InARun", SmallRle(1, {4, 1, 0, 0, 4}),
                    "damaged BMP picture: its run-length data ends after 1 of 2 rows"},
        HostileCase{"InALiteral", SmallRle(1, {0, 4, 1, 2}),
                    "damaged BMP picture: its run-length data ends after 0 of 2 rows"},
        HostileCase{"InASkip", SmallRle(1, {0, 2, 1}),
                    "damaged BMP picture: its run-length data ends after 0 of 2 rows"},
        HostileCase{"PixelsPastTheEnd", Small([](TBmp& b) {
                        b.Bits = 24;
                        b.Palette.clear();
                        // The file is only 78 bytes long, so no row can be read from this offset.
                        b.DataAt = 100000;
                    }),
                    "damaged BMP picture: its pixel data ends after 0 of 2 rows"},
        HostileCase{"PixelsInsideTheHeaders", Small([](TBmp& b) { b.DataAt = 20; }),
                    "damaged BMP picture: its pixels begin at byte 20, inside its headers"},
        HostileCase{"NoRoomForAPalette", Small([](TBmp& b) { b.DataAt = 54; }),
                    "damaged BMP picture: it has no palette"}),
    CaseName());
