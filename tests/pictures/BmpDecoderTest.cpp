// The BMP decoder: every depth, header and coding read back as the test's own writer put them
// in, and files of other programs against the pattern they were made from (the hostile files
// are in BmpHostileTest.cpp).
#include "pictures/BmpDecoder.h"
#include "BmpWriter.h"
#include "CaseName.h"
#include "DecoderTestSupport.h"

#include <algorithm>
#include <cstdlib>
#include <functional>

using namespace bmp_writer;

namespace {

TReadResult<TDecodedPicture> Decode(const TBytes& file)
{
    return DecodeBmp(file, CommandLimits);
}

std::vector<TRgba> DistinctPalette(std::size_t entries)
{
    std::vector<TRgba> palette;
    for (std::size_t i = 0; i < entries; ++i)
        palette.push_back(TRgba{static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i),
                                static_cast<std::uint8_t>(i * 3), 255});
    return palette;
}

// 16-bit pixels of five bits a channel with the colours they stand for.
const std::pair<std::uint32_t, TRgba> FiveBitPixels[] = {
    {0x7FFF, {255, 255, 255, 255}}, {0x7C00, {255, 0, 0, 255}}, {0x03E0, {0, 255, 0, 255}},
    {0x001F, {0, 0, 255, 255}},     {0x0000, {0, 0, 0, 255}},   {0x4210, {132, 132, 132, 255}},
    {0xFFFF, {255, 255, 255, 255}}, {0x2941, {82, 82, 8, 255}}};

// The pixel (x, y) of the widths' table, as written and as expected back.
std::pair<std::uint32_t, TRgba> WidthsPixel(unsigned bits, std::size_t x, std::size_t y)
{
    const std::size_t n = x * 7 + y * 13;
    if (bits == 16)
        return FiveBitPixels[n % std::size(FiveBitPixels)];
    const auto value = static_cast<std::uint32_t>(n * 2654435761u) & 0xFFFFFF;
    return {value,
            TRgba{static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 8),
                  static_cast<std::uint8_t>(value), 255}};
}

} // namespace

// Rows that do not fill whole bytes or words keep their last pixels, at every depth, stored
// bottom up or top down.
TEST(BmpDecoder, ReadsEveryWidthAtEveryDepthInBothRowOrders)
{
    for (const unsigned bits : {1u, 4u, 8u, 16u, 24u, 32u}) {
        for (int width = 1; width <= 17; ++width) {
            for (const bool topDown : {false, true}) {
                SCOPED_TRACE(std::to_string(bits) + " bits, " + std::to_string(width) +
                             (topDown ? " wide, top down" : " wide, bottom up"));
                TBmp bmp;
                bmp.Width = width;
                bmp.Height = topDown ? -3 : 3;
                bmp.Bits = bits;
                bmp.Palette =
                    bits <= 8 ? DistinctPalette(std::size_t{1} << bits) : std::vector<TRgba>{};
                std::vector<TRgba> expected;
                for (std::size_t y = 0; y < 3; ++y) {
                    for (std::size_t x = 0; x < static_cast<std::size_t>(width); ++x) {
                        const auto [value, colour] = WidthsPixel(bits, x, y);
                        if (bits > 8) {
                            bmp.Pixels.push_back(value);
                            expected.push_back(colour);
                            continue;
                        }
                        const std::size_t index = (x * 7 + y * 13) % bmp.Palette.size();
                        bmp.Pixels.push_back(static_cast<std::uint32_t>(index));
                        expected.push_back(bmp.Palette[index]);
                    }
                }
                const TDecodedPicture picture = Read(Decode(BmpFile(bmp)));
                EXPECT_EQ(picture.Width, width);
                EXPECT_EQ(picture.Height, 3);
                EXPECT_EQ(picture.Frame, RectAt(0, 0, width, 3));
                EXPECT_EQ(picture.Form, bits <= 8 ? TPixelForm::Palette : TPixelForm::Colors);
                EXPECT_EQ(PixelColors(picture), expected);
                EXPECT_TRUE(picture.Unset.empty());
            }
        }
    }
}

namespace {

// Run-length data of the rows, bottom row first: each row a few runs of one pixel, then the
// rest as one literal where it is 3 pixels or more, then an end of row, or of the picture after
// the top row.
TBytes RleData(const std::vector<std::uint32_t>& pixels, int width, int height, bool four)
{
    TBytes data;
    for (int y = height - 1; y >= 0; --y) {
        const auto row = pixels.begin() + y * width;
        int x = 0;
        for (; x < width && (x < y % 3 || width - x < 3); ++x)
            data.insert(data.end(), {1, static_cast<std::uint8_t>(row[x] << (four ? 4 : 0))});
        if (x < width) {
            TBytes literal;
            for (int i = 0; x + i < width; ++i) {
                if (four && i % 2 == 1)
                    literal.back() |= static_cast<std::uint8_t>(row[x + i]);
                else
                    literal.push_back(static_cast<std::uint8_t>(row[x + i] << (four ? 4 : 0)));
            }
            literal.resize((literal.size() + 1) / 2 * 2);
            data.insert(data.end(), {0, static_cast<std::uint8_t>(width - x)});
            data.insert(data.end(), literal.begin(), literal.end());
        }
        data.insert(data.end(), {0, static_cast<std::uint8_t>(y == 0 ? 1 : 0)});
    }
    return data;
}

} // namespace

// Run-length coded rows of every width keep their last pixels, literals of an odd count of
// halves included.
TEST(BmpDecoder, ReadsEveryWidthRunLengthCoded)
{
    for (const bool four : {false, true}) {
        for (int width = 1; width <= 17; ++width) {
            SCOPED_TRACE(std::string(four ? "RLE4, " : "RLE8, ") + std::to_string(width) + " wide");
            TBmp bmp;
            bmp.Width = width;
            bmp.Height = 3;
            bmp.Bits = four ? 4 : 8;
            bmp.Compression = four ? 2 : 1;
            bmp.Palette = DistinctPalette(four ? 16 : 256);
            for (std::size_t i = 0; i < PixelCount(width, 3); ++i)
                bmp.Pixels.push_back(static_cast<std::uint32_t>(i * 7 % bmp.Palette.size()));
            bmp.Data = RleData(bmp.Pixels, width, 3, four);
            const TDecodedPicture picture = Read(Decode(BmpFile(bmp)));
            EXPECT_EQ(picture.Indices, TBytes(bmp.Pixels.begin(), bmp.Pixels.end()));
            EXPECT_TRUE(picture.Unset.empty());
        }
    }
}

// Windows' headers of every length, OS/2 1.x's with its 3-byte palette entries, and OS/2
// 2.x's of 64 bytes or cut shorter, all give the same picture.
TEST(BmpDecoder, ReadsEveryKindOfHeader)
{
    for (const std::uint32_t header : {12u, 16u, 20u, 36u, 40u, 52u, 56u, 64u, 108u, 124u}) {
        SCOPED_TRACE("a header of " + std::to_string(header) + " bytes");
        TBmp bmp;
        bmp.Header = header;
        bmp.Width = 5;
        bmp.Palette = {{10, 20, 30, 255}, {40, 50, 60, 255}, {70, 80, 90, 255}};
        bmp.Pixels = {0, 1, 2, 1, 0, 2, 2, 1, 0, 0};
        const TDecodedPicture picture = Read(Decode(BmpFile(bmp)));
        EXPECT_EQ(picture.Palette, bmp.Palette);
        EXPECT_EQ(picture.Indices, TBytes(bmp.Pixels.begin(), bmp.Pixels.end()));
        const TPictureHeader read = Read(ReadBmpHeader(BmpFile(bmp)));
        EXPECT_EQ(read.Format, TPictureFormat::Bmp);
        EXPECT_EQ(read.Decoded, RectAt(0, 0, 5, 2));
    }
}

// The palette is as long as the header says (all 2^bits entries when it says 0), or as long as
// the room before the pixels where that is shorter; a count past 2^bits adds nothing.
TEST(BmpDecoder, PaletteIsTheFilesOwnEntries)
{
    struct
    {
        unsigned Bits;
        std::uint32_t ColorsUsed;
        std::size_t Written;
        std::size_t Read;
    } const cases[] = {{8, 0, 4, 4}, {8, 2, 4, 2}, {1, 0, 4, 2}, {1, 7, 4, 2}, {4, 300, 16, 16}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.Bits) + " bits, " + std::to_string(c.ColorsUsed) + " used");
        TBmp bmp;
        bmp.Bits = c.Bits;
        bmp.ColorsUsed = c.ColorsUsed;
        bmp.Palette = DistinctPalette(c.Written);
        bmp.Pixels = {0, 1, 1, 0, 1, 0, 0, 1};
        const TDecodedPicture picture = Read(Decode(BmpFile(bmp)));
        EXPECT_EQ(picture.Palette, DistinctPalette(c.Read));
    }
}

namespace {

struct MaskCase
{
    const char* Name;
    std::uint32_t Header;
    unsigned Bits;
    std::uint32_t Compression; // 3 (masks) or 6 (masks with alpha after a 40-byte header)
    std::vector<std::uint32_t> Masks;
    std::uint32_t Pixel;
    TRgba Expected;
};

void PrintTo(const MaskCase& c, std::ostream* os)
{
    *os << c.Name;
}

class BmpMasks : public ::testing::TestWithParam<MaskCase>
{
};

} // namespace

// Each channel is where its mask says, scaled from its width to a byte; alpha only where a
// mask gives it.
TEST_P(BmpMasks, PlaceEachChannel)
{
    const MaskCase& c = GetParam();
    TBmp bmp;
    bmp.Header = c.Header;
    bmp.Width = 2;
    bmp.Height = 1;
    bmp.Bits = c.Bits;
    bmp.Compression = c.Compression;
    bmp.Palette.clear();
    bmp.Masks = c.Masks;
    bmp.Pixels = {c.Pixel, 0};
    const TDecodedPicture picture = Read(Decode(BmpFile(bmp)));
    ASSERT_EQ(picture.Colors.size(), 2u);
    EXPECT_EQ(picture.Colors[0], c.Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BmpMasks,
    ::testing::Values(
        MaskCase{"Rgb565AfterTheHeader",
                 40,
                 16,
                 3,
                 {0xF800, 0x07E0, 0x001F},
                 0xF81F,
                 {255, 0, 255, 255}},
        MaskCase{"Rgb565Halves", 40, 16, 3, {0xF800, 0x07E0, 0x001F}, 0x0410, {0, 130, 132, 255}},
        MaskCase{"Argb4444InAV5Header",
                 124,
                 16,
                 3,
                 {0x0F00, 0x00F0, 0x000F, 0xF000},
                 0x8F0A,
                 {255, 0, 170, 136}},
        MaskCase{"Argb1555Transparent",
                 108,
                 16,
                 3,
                 {0x7C00, 0x03E0, 0x001F, 0x8000},
                 0x7C00,
                 {255, 0, 0, 0}},
        MaskCase{"Argb1555Opaque",
                 108,
                 16,
                 3,
                 {0x7C00, 0x03E0, 0x001F, 0x8000},
                 0xFC00,
                 {255, 0, 0, 255}},
        MaskCase{"ThirtyTwoBitsWithoutAlphaMask",
                 40,
                 32,
                 3,
                 {0xFF0000, 0xFF00, 0xFF},
                 0x12345678,
                 {0x34, 0x56, 0x78, 255}},
        MaskCase{"RgbaOrderInAV5Header",
                 124,
                 32,
                 3,
                 {0xFF, 0xFF00, 0xFF0000, 0xFF000000},
                 0x80332211,
                 {0x11, 0x22, 0x33, 0x80}},
        MaskCase{"TenBitChannels",
                 56,
                 32,
                 3,
                 {0x3FF00000, 0xFFC00, 0x3FF, 0xC0000000},
                 0xBFF80000,
                 {255, 128, 0, 170}},
        MaskCase{"AlphaMaskAfterAFortyByteHeader",
                 40,
                 32,
                 6,
                 {0xFF0000, 0xFF00, 0xFF, 0xFF000000},
                 0x40102030,
                 {0x10, 0x20, 0x30, 0x40}},
        MaskCase{"AlphaMaskOfNothingIsOpaque",
                 124,
                 32,
                 3,
                 {0xFF0000, 0xFF00, 0xFF, 0},
                 0x00102030,
                 {0x10, 0x20, 0x30, 255}},
        MaskCase{"DefaultFiveBitsWithoutMasks", 40, 16, 0, {}, 0x4210, {132, 132, 132, 255}}),
    CaseName());

// 32 bits without masks: the fourth byte is alpha when some pixel's is not 0, and a picture
// whose fourth bytes are all 0 (as writers without alpha leave them) is opaque.
TEST(BmpDecoder, FourthByteOfThirtyTwoBitsIsAlphaOnlyWhenSomePixelSetsIt)
{
    TBmp bmp;
    bmp.Width = 2;
    bmp.Height = 1;
    bmp.Bits = 32;
    bmp.Palette.clear();
    bmp.Pixels = {0x00102030, 0x00405060};
    EXPECT_EQ(Read(Decode(BmpFile(bmp))).Colors,
              (std::vector<TRgba>{{0x10, 0x20, 0x30, 255}, {0x40, 0x50, 0x60, 255}}));
    bmp.Pixels = {0x00102030, 0x80405060};
    EXPECT_EQ(Read(Decode(BmpFile(bmp))).Colors,
              (std::vector<TRgba>{{0x10, 0x20, 0x30, 0}, {0x40, 0x50, 0x60, 0x80}}));
}

namespace {

struct RleCase
{
    const char* Name;
    std::uint32_t Compression; // 1: RLE8, 2: RLE4
    TBytes Data;
    // Rows from the top, a digit a palette entry, '.' a pixel the data leaves unset.
    std::vector<std::string> Expected;
};

void PrintTo(const RleCase& c, std::ostream* os)
{
    *os << c.Name;
}

class BmpRle : public ::testing::TestWithParam<RleCase>
{
};

std::vector<std::string> Drawn(const TDecodedPicture& picture)
{
    std::vector<std::string> rows(static_cast<std::size_t>(picture.Height));
    for (std::size_t i = 0; i < picture.Indices.size(); ++i) {
        const bool unset = !picture.Unset.empty() && picture.Unset[i];
        rows[i / static_cast<std::size_t>(picture.Width)] +=
            unset ? '.' : static_cast<char>('0' + picture.Indices[i]);
    }
    return rows;
}

} // namespace

TEST_P(BmpRle, SetsThePixelsItsCodesSay)
{
    const RleCase& c = GetParam();
    TBmp bmp;
    bmp.Width = static_cast<int>(c.Expected[0].size());
    bmp.Height = static_cast<int>(c.Expected.size());
    bmp.Bits = c.Compression == 1 ? 8 : 4;
    bmp.Compression = c.Compression;
    bmp.Data = c.Data;
    const TDecodedPicture picture = Read(Decode(BmpFile(bmp)));
    EXPECT_EQ(picture.Form, TPixelForm::Palette);
    EXPECT_EQ(Drawn(picture), c.Expected);
    const bool skips =
        std::any_of(c.Expected.begin(), c.Expected.end(),
                    [](const std::string& row) { return row.find('.') != row.npos; });
    EXPECT_EQ(picture.Unset.empty(), !skips) << "Unset is empty exactly when every pixel is set";
}

// With UnsetAdvice, the first pixel in reading order that the codes leave unset is refused by
// its place, before any pixel memory; a picture whose codes set every pixel reads as before.
TEST_P(BmpRle, RefusesAnUnsetPixelByItsPlaceWhenAsked)
{
    const RleCase& c = GetParam();
    TBmp bmp;
    bmp.Width = static_cast<int>(c.Expected[0].size());
    bmp.Height = static_cast<int>(c.Expected.size());
    bmp.Bits = c.Compression == 1 ? 8 : 4;
    bmp.Compression = c.Compression;
    bmp.Data = c.Data;
    TPictureLimits limits = CommandLimits;
    limits.UnsetAdvice = "say what it is";
    std::string expected = "decoded";
    for (std::size_t y = 0; y < c.Expected.size() && expected == "decoded"; ++y)
        if (const auto x = c.Expected[y].find('.'); x != std::string::npos)
            expected = "pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                       ") is transparent, left without a value by the BMP's run-length coding; "
                       "say what it is";
    const auto read = DecodeBmp(BmpFile(bmp), limits);
    const auto* refusal = std::get_if<TRefusal>(&read);
    EXPECT_EQ(refusal ? refusal->Message : "decoded", expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BmpRle,
    ::testing::Values(
        // Bottom row first: a run; a literal of three, padded to a word, and a run; a skip of
        // one, a run of two, then the end of the picture leaves the last pixel unset.
        RleCase{"Rle8RunsLiteralsAndSkips",
                1,
                {4, 1, 0, 0, 0, 3, 2, 0, 1, 0, 1, 2, 0, 0, 0, 2, 1, 0, 2, 1, 0, 1},
                {".11.", "2012", "1111"}},
        RleCase{"Rle8SkipIntoALaterRow", 1, {1, 3, 0, 2, 2, 1, 1, 2, 0, 1}, {"...2", "3..."}},
        // ImageMagick's runs cover a row's padding up to a whole word.
        RleCase{"Rle8RunThroughTheRowsPadding", 1, {4, 1, 0, 0, 2, 2, 2, 3, 0, 1}, {"223", "111"}},
        RleCase{"Rle4RunThroughTheRowsPadding", 2, {8, 0x12, 0, 1}, {"12121"}},
        RleCase{"Rle8EndOfPictureAtOnce", 1, {0, 1}, {"...", "..."}},
        RleCase{
            "Rle8EndsAfterItsLastRowWithoutEndCode", 1, {3, 2, 0, 0, 3, 1, 0, 0}, {"111", "222"}},
        // At 4 bits a run alternates the halves of its byte, and a literal of three nibbles takes
        // two bytes, a word.
        RleCase{"Rle4RunsAndLiterals",
                2,
                {5, 0x12, 0, 0, 0, 3, 0x20, 0x10, 2, 0x33, 0, 1},
                {"20133", "12121"}},
        RleCase{"Rle4OddLiteralIsPaddedToAWord", 2, {0, 5, 0x12, 0x30, 0x10, 0, 0, 1}, {"12301"}}),
    CaseName());

namespace {

struct ProgramFileCase
{
    const char* Name;
    const char* File;
    const char* Reference; // "mono", "colours" or "alpha"
    TPixelForm Form;
    // The bits each channel was stored in (8 when as it is), to round the reference the same.
    int RedBits, GreenBits, BlueBits, AlphaBits;
};

void PrintTo(const ProgramFileCase& c, std::ostream* os)
{
    *os << c.Name;
}

class BmpProgramFile : public ::testing::TestWithParam<ProgramFileCase>
{
};

// A channel's byte as ImageMagick stores it in `bits` (rounding down) and the decoder scales it
// back (to the nearest byte).
std::uint8_t StoredIn(std::uint8_t value, int bits)
{
    const long top = (1L << bits) - 1;
    const long stored = value * top / 255;
    return static_cast<std::uint8_t>((stored * 255 + top / 2) / top);
}

} // namespace

// Pictures that netpbm and ImageMagick wrote give back the pattern they were made from.
TEST_P(BmpProgramFile, GivesBackItsReference)
{
    const ProgramFileCase& c = GetParam();
    const TDecodedPicture picture = Read(Decode(TestFile(c.File)));
    EXPECT_EQ(picture.Form, c.Form);
    ASSERT_EQ(picture.Width, ReferenceWidth);
    ASSERT_EQ(picture.Height, ReferenceHeight);
    std::vector<TRgba> expected;
    for (int y = 0; y < ReferenceHeight; ++y)
        for (int x = 0; x < ReferenceWidth; ++x) {
            const TRgba p = ReferencePixel(c.Reference, x, y);
            expected.push_back(TRgba{StoredIn(p.R, c.RedBits), StoredIn(p.G, c.GreenBits),
                                     StoredIn(p.B, c.BlueBits), StoredIn(p.A, c.AlphaBits)});
        }
    EXPECT_EQ(PixelColors(picture), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Files, BmpProgramFile,
    ::testing::Values(ProgramFileCase{"OneBit", "ppmtobmp-1bit.bmp", "mono", TPixelForm::Palette, 8,
                                      8, 8, 8},
                      ProgramFileCase{"FourBits", "ppmtobmp-4bit.bmp", "colours",
                                      TPixelForm::Palette, 8, 8, 8, 8},
                      ProgramFileCase{"EightBits", "ppmtobmp-8bit.bmp", "colours",
                                      TPixelForm::Palette, 8, 8, 8, 8},
                      ProgramFileCase{"TwentyFourBits", "ppmtobmp-24bit.bmp", "colours",
                                      TPixelForm::Colors, 8, 8, 8, 8},
                      ProgramFileCase{"Os2EightBits", "ppmtobmp-os2-8bit.bmp", "colours",
                                      TPixelForm::Palette, 8, 8, 8, 8},
                      ProgramFileCase{"Os2TwentyFourBits", "ppmtobmp-os2-24bit.bmp", "colours",
                                      TPixelForm::Colors, 8, 8, 8, 8},
                      ProgramFileCase{"ImageMagick24Bits", "convert-24bit.bmp", "colours",
                                      TPixelForm::Colors, 8, 8, 8, 8},
                      ProgramFileCase{"ImageMagickRle8", "convert-rle8.bmp", "colours",
                                      TPixelForm::Palette, 8, 8, 8, 8},
                      ProgramFileCase{"ImageMagickBmp2", "convert-bmp2.bmp", "colours",
                                      TPixelForm::Colors, 8, 8, 8, 8},
                      ProgramFileCase{"ImageMagickRgb565", "convert-rgb565.bmp", "colours",
                                      TPixelForm::Colors, 5, 6, 5, 8},
                      ProgramFileCase{"ImageMagickRgb555", "convert-rgb555.bmp", "colours",
                                      TPixelForm::Colors, 5, 5, 5, 8},
                      ProgramFileCase{"ImageMagickArgb4444", "convert-argb4444.bmp", "alpha",
                                      TPixelForm::Colors, 4, 4, 4, 4},
                      ProgramFileCase{"ImageMagickV5Alpha", "convert-v5-alpha.bmp", "alpha",
                                      TPixelForm::Colors, 8, 8, 8, 8},
                      ProgramFileCase{"ImageMagick32BitsWithoutMasks", "convert-bmp3-alpha32.bmp",
                                      "alpha", TPixelForm::Colors, 8, 8, 8, 8}),
    CaseName());

// The header reader reads what the decoder decodes with, and nothing of the pixels: a size past
// the limits is the decoder's to refuse, and a file cut after its palette still has a header.
TEST(BmpDecoder, HeaderIsReadAsTheDecoderReadsIt)
{
    TBmp bmp;
    bmp.Width = 100000;
    bmp.Height = -3;
    bmp.Data = TBytes{};
    const TBytes file = BmpFile(bmp);
    const TPictureHeader header = Read(ReadBmpHeader(file));
    EXPECT_EQ(header.Width, 100000);
    EXPECT_EQ(header.Height, 3);
    EXPECT_EQ(header.Frames, 1);
    EXPECT_EQ(RefusalOf(Decode(file)), "picture is 100000 x 3, larger than the largest picture "
                                       "mvtiles reads (16384 x 8192)");
    bmp.Bits = 2;
    EXPECT_EQ(RefusalOf(ReadBmpHeader(BmpFile(bmp))), RefusalOf(Decode(BmpFile(bmp))));
    EXPECT_EQ(RefusalOf(ReadBmpHeader(BmpFile(bmp))),
              "BMP picture of 2 bits a pixel, which mvtiles does not read");
}
