// The PCX decoder against pictures written here from the format's description: every form at
// widths that do not fill whole bytes, the rules for headers without colours, runs across rows,
// and hostile files refused in one line before they cost memory.
#include "pictures/PcxDecoder.h"
#include "CaseName.h"
#include "DecoderTestSupport.h"
#include "HeapPeak.h"
#include "PcxWriter.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace pcx_writer;

TDecodedPicture Decoded(const TBytes& file)
{
    return DecodedOrFail(DecodePcx, file);
}

std::string RefusalOf(const TBytes& file)
{
    return ::RefusalOf(DecodePcx, file);
}

// Every pixel of the decoded picture against the sample it was written from.
void ExpectPixelsOf(const TPcxSpec& drawn, const TDecodedPicture& picture)
{
    ASSERT_EQ(picture.Width, drawn.Width);
    ASSERT_EQ(picture.Height, drawn.Height);
    EXPECT_EQ(picture.Frame, RectAt(0, 0, drawn.Width, drawn.Height));
    const bool trueColour = drawn.Bits == 8 && drawn.Planes > 1;
    ASSERT_EQ(trueColour ? picture.Colors.size() : picture.Indices.size(),
              PixelCount(drawn.Width, drawn.Height));
    ExpectEveryPixel(drawn.Width, drawn.Height, [&](int x, int y, std::size_t i) {
        const auto plane = [&](unsigned k) {
            return static_cast<std::uint8_t>(Sample(drawn, x, y, k));
        };
        return trueColour
                   ? picture.Colors[i] == TRgba{plane(0), plane(1), plane(2),
                                                drawn.Planes == 4 ? plane(3) : std::uint8_t{255}}
                   : picture.Indices[i] == Sample(drawn, x, y);
    });
}

struct TForm
{
    const char* Name;
    unsigned Bits;
    unsigned Planes;
};

void PrintTo(const TForm& f, std::ostream* os)
{
    *os << f.Name;
}

class PcxForm : public ::testing::TestWithParam<TForm>
{
};

} // namespace

// Each form at widths 1 to 17, as rows are stored and as one run-length stream, coded or not and
// with padding beyond the even byte count: every pixel comes back, the last of each row too.
TEST_P(PcxForm, ReadsEveryPixelAtEveryWidth)
{
    const TForm& form = GetParam();
    for (int width = 1; width <= 17; ++width)
        for (const auto& [coded, oneStream, extra] :
             {std::tuple{true, false, 0}, {true, true, 0}, {false, false, 0}, {true, false, 2}}) {
            TPcxSpec drawn;
            drawn.Bits = form.Bits;
            drawn.Planes = form.Planes;
            drawn.Width = width;
            drawn.Height = 3;
            drawn.Coded = coded;
            drawn.OneStream = oneStream;
            drawn.ExtraLineBytes = static_cast<std::size_t>(extra);
            SCOPED_TRACE("width " + std::to_string(width) + (coded ? " coded" : "") +
                         (oneStream ? " as one stream" : "") + " padded by " +
                         std::to_string(extra));
            ExpectPixelsOf(drawn, Decoded(WritePcx(drawn)));
        }
}

INSTANTIATE_TEST_SUITE_P(Forms, PcxForm,
                         ::testing::Values(TForm{"OneBitOnePlane", 1, 1},
                                           TForm{"OneBitTwoPlanes", 1, 2},
                                           TForm{"OneBitThreePlanes", 1, 3},
                                           TForm{"OneBitFourPlanes", 1, 4},
                                           TForm{"TwoBitsTheCgas", 2, 1}, TForm{"FourBits", 4, 1},
                                           TForm{"EightBits", 8, 1}, TForm{"TrueColour", 8, 3},
                                           TForm{"TrueColourWithAlpha", 8, 4}),
                         CaseName());

// The palette each form shows its entries in: the header's first 2^(bits x planes) colours, or
// the 256 at the end of the file; true colour has none.
TEST(PcxDecoder, GivesThePaletteOfItsForm)
{
    const TBytes header = HeaderPalette();
    const auto headerEntries = [&](std::size_t count) {
        std::vector<TRgba> entries;
        for (std::size_t i = 0; i < count; ++i)
            entries.push_back(TRgba{header[3 * i], header[3 * i + 1], header[3 * i + 2], 255});
        return entries;
    };
    const TBytes tail = TailPalette();
    std::vector<TRgba> tailEntries;
    for (std::size_t i = 0; i < 256; ++i)
        tailEntries.push_back(TRgba{tail[1 + 3 * i], tail[2 + 3 * i], tail[3 + 3 * i], 255});

    for (const auto& [bits, planes, expected] : {std::tuple{1u, 1u, headerEntries(2)},
                                                 {1u, 3u, headerEntries(8)},
                                                 {1u, 4u, headerEntries(16)},
                                                 {2u, 1u, headerEntries(4)},
                                                 {4u, 1u, headerEntries(16)},
                                                 {8u, 1u, tailEntries},
                                                 {8u, 3u, std::vector<TRgba>{}}}) {
        TPcxSpec drawn;
        drawn.Bits = bits;
        drawn.Planes = planes;
        const TDecodedPicture picture = Decoded(WritePcx(drawn));
        EXPECT_EQ(picture.Palette, expected) << bits << " bits in " << planes << " planes";
        EXPECT_EQ(picture.Form,
                  bits == 8 && planes == 3 ? TPixelForm::Colors : TPixelForm::Palette);
        EXPECT_TRUE(picture.Unset.empty());
    }
}

namespace {

// What a two-bit or one-bit header's palette holds, and how the pixels are then read.
struct THeaderColoursCase
{
    const char* Name;
    unsigned Bits;
    int Version;
    TBytes Palette; // the header's 48 bytes
    bool PixelsUseOnlyEntries0And1;
    TPixelForm Form;
    std::vector<TRgba> Entries;
};

void PrintTo(const THeaderColoursCase& c, std::ostream* os)
{
    *os << c.Name;
}

class PcxHeaderColours : public ::testing::TestWithParam<THeaderColoursCase>
{
};

TBytes PaletteOf(std::initializer_list<std::uint8_t> first)
{
    TBytes palette(48, 0);
    std::copy(first.begin(), first.end(), palette.begin());
    return palette;
}

const TRgba Black{0, 0, 0, 255};
const TRgba White{255, 255, 255, 255};

} // namespace

TEST_P(PcxHeaderColours, DecideBetweenPaletteAndColourNumbers)
{
    const THeaderColoursCase& c = GetParam();
    TPcxSpec drawn;
    drawn.Bits = c.Bits;
    drawn.Version = c.Version;
    TBytes file = WritePcx(drawn, c.Palette);
    if (c.PixelsUseOnlyEntries0And1) {
        // One row of 4 pixels a byte, 0 and 1 alternating, repeated over every row.
        drawn.Width = 8;
        drawn.Height = 2;
        file = Header(drawn, c.Palette);
        file.insert(file.end(), {0xC4, 0x11});
    }
    const TDecodedPicture picture = Decoded(file);
    EXPECT_EQ(picture.Form, c.Form);
    EXPECT_EQ(picture.Palette, c.Entries);
    if (!c.PixelsUseOnlyEntries0And1)
        ExpectPixelsOf(drawn, picture);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PcxHeaderColours,
    ::testing::Values(
        THeaderColoursCase{"CgaZeros", 2, 5, TBytes(48, 0), false, TPixelForm::Numbers, {}},
        // The background in the top bits of byte 0, the palette bits in the top bits of byte 3.
        THeaderColoursCase{"CgaBackgroundAndPaletteBits",
                           2,
                           5,
                           PaletteOf({0x10, 0, 0, 0x60}),
                           false,
                           TPixelForm::Numbers,
                           {}},
        THeaderColoursCase{
            "CgaVersionWithoutPalette", 2, 3, HeaderPalette(), false, TPixelForm::Numbers, {}},
        THeaderColoursCase{"CgaTwoUsedEntriesOfOneColour",
                           2,
                           5,
                           PaletteOf({1, 2, 3, 1, 2, 3, 0, 0, 0, 9, 9, 9}),
                           false,
                           TPixelForm::Numbers,
                           {}},
        // Entries 2 and 3 are one colour, but no pixel uses either.
        THeaderColoursCase{"CgaUnusedEntriesOfOneColour",
                           2,
                           5,
                           PaletteOf({1, 2, 3, 4, 5, 6, 0, 0, 0, 0, 0, 0}),
                           true,
                           TPixelForm::Palette,
                           {TRgba{1, 2, 3, 255}, TRgba{4, 5, 6, 255}, Black, Black}},
        THeaderColoursCase{
            "MonochromeZeros", 1, 5, TBytes(48, 0), false, TPixelForm::Palette, {Black, White}},
        THeaderColoursCase{"MonochromeVersionWithoutPalette",
                           1,
                           3,
                           HeaderPalette(),
                           false,
                           TPixelForm::Palette,
                           {Black, White}},
        THeaderColoursCase{"MonochromeColours",
                           1,
                           5,
                           PaletteOf({0, 0, 170, 255, 255, 85}),
                           false,
                           TPixelForm::Palette,
                           {TRgba{0, 0, 170, 255}, TRgba{255, 255, 85, 255}}}),
    CaseName());

namespace {

class PcxRefusal : public ::testing::TestWithParam<TRefusalCase>
{
};

TBytes WithDepth(TPcxSpec drawn, unsigned bits, unsigned planes)
{
    drawn.Bits = bits;
    drawn.Planes = planes;
    return WritePcx(drawn);
}

TBytes Cut(TBytes file, std::size_t size)
{
    file.resize(size);
    return file;
}

TBytes With(TBytes file, std::size_t at, std::initializer_list<std::uint8_t> bytes)
{
    std::copy(bytes.begin(), bytes.end(), file.begin() + static_cast<std::ptrdiff_t>(at));
    return file;
}

TBytes WithoutColours(TBytes file)
{
    std::fill(file.begin() + 16, file.begin() + 64, 0);
    return file;
}

// `count` zero bytes in runs of 63 and one of what is left.
TBytes ZerosCoded(std::size_t count)
{
    TBytes coded;
    for (; count >= 63; count -= 63)
        coded.insert(coded.end(), {0xFF, 0});
    if (count > 0)
        coded.insert(coded.end(), {static_cast<std::uint8_t>(0xC0 | count), 0});
    return coded;
}

TBytes Appended(TBytes file, std::initializer_list<std::uint8_t> bytes)
{
    file.insert(file.end(), bytes);
    return file;
}

// A header that declares the size and holds a few coded bytes.
TBytes Declaring(unsigned width, unsigned height, unsigned lineBytes, TBytes data = {0xC2, 0})
{
    TPcxSpec drawn;
    drawn.Bits = 1;
    TBytes file = Header(drawn, HeaderPalette());
    PutLe16(file, 8, width - 1);
    PutLe16(file, 10, height - 1);
    PutLe16(file, 66, lineBytes);
    file.insert(file.end(), data.begin(), data.end());
    return file;
}

// Ten pixels of entry 3 in one row of two bits (4 bytes a line): 0xFF 0xFF 0xF0 (a run of one,
// as every byte of 0xC0 and up is), then a run of three zeros where one was room.
TBytes RunPastTheLastRow()
{
    TPcxSpec drawn;
    drawn.Width = 10;
    drawn.Height = 1;
    TBytes file = Header(drawn, TBytes(48, 0));
    file.insert(file.end(), {0xC2, 0xFF, 0xC1, 0xF0, 0xC3, 0x00});
    return file;
}

TBytes EightBits()
{
    TPcxSpec drawn;
    drawn.Bits = 8;
    return WritePcx(drawn);
}

// 5 rows of 13 pixels of two bits: 4 bytes a row, each row coded in 3 or 4 bytes.
const TBytes Cga = WritePcx(TPcxSpec{});

} // namespace

// Each is refused with what it lacks or why, and costs kilobytes whatever size it declares.
TEST_P(PcxRefusal, IsRefusedInOneLineBeforeItCostsMemory)
{
    ExpectRefusedCheaply(GetParam(), DecodePcx, ReadPcxHeader);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PcxRefusal,
    ::testing::Values(
        TRefusalCase{"HeaderCutShort", Cut(Cga, 127),
                     "damaged PCX picture: its header is cut short", true},
        TRefusalCase{"TwoBitsInTwoPlanes", WithDepth({}, 2, 2),
                     "a PCX picture of 2 bits a pixel in 2 planes, a form mvtiles does not read",
                     true},
        TRefusalCase{"EightBitsInTwoPlanes", WithDepth({}, 8, 2),
                     "a PCX picture of 8 bits a pixel in 2 planes, a form mvtiles does not read",
                     true},
        TRefusalCase{"OneBitInFivePlanes", WithDepth({}, 1, 5),
                     "a PCX picture of 1 bit a pixel in 5 planes, a form mvtiles does not read",
                     true},
        TRefusalCase{"UnknownEncoding", With(Cga, 2, {2}),
                     "damaged PCX picture: its encoding is 2, neither 0 (stored) nor 1 "
                     "(run-length)",
                     true},
        TRefusalCase{"NoPlanes", With(Cga, 65, {0}),
                     "a PCX picture of 2 bits a pixel in 0 planes, a form mvtiles does not read",
                     true},
        TRefusalCase{"LastColumnBeforeTheFirst", With(Cga, 4, {20, 0}),
                     "damaged PCX picture: its header gives a size of -7 x 5", true},
        TRefusalCase{"TooFewBytesALine", With(Cga, 66, {3, 0}),
                     "damaged PCX picture: its header gives 3 bytes a line, too few for 13 pixels "
                     "of 2 bits",
                     true},
        TRefusalCase{"NoBytesALine", With(Cga, 66, {0, 0}),
                     "damaged PCX picture: its header gives 0 bytes a line, too few for 13 pixels "
                     "of 2 bits",
                     true},
        TRefusalCase{"FourPlanesWithoutColours", WithoutColours(WithDepth({}, 1, 4)),
                     "a PCX picture of 4 planes whose header holds no colours for them", true},
        TRefusalCase{"FourBitsWithoutColours", With(WithDepth({}, 4, 1), 1, {3}),
                     "a PCX picture of 4 bits a pixel whose header holds no colours for them",
                     true},
        TRefusalCase{
            "WiderThanTheLimit", Declaring(16385, 1, 2050),
            "picture is 16385 x 1, larger than the largest picture mvtiles reads (16384 x 8192)"},
        TRefusalCase{
            "HigherThanTheLimit", Declaring(1, 8193, 2),
            "picture is 1 x 8193, larger than the largest picture mvtiles reads (16384 x 8192)"},
        // Inside the limits, its pixels would take 128 MiB; its data holds one row.
        TRefusalCase{"LargestSizeWithOneRow", Declaring(16384, 8192, 2048, ZerosCoded(2048)),
                     "damaged PCX picture: its pixels end after 1 of 8192 rows"},
        TRefusalCase{"LargestSizeOfThePaddingAlone", Declaring(16384, 8192, 65535),
                     "damaged PCX picture: its pixels end after 0 of 8192 rows"},
        TRefusalCase{"NoData", Cut(Cga, 128),
                     "damaged PCX picture: its pixels end after 0 of 5 rows"},
        TRefusalCase{"DataCutInTheLastRow", Cut(Cga, Cga.size() - 1),
                     "damaged PCX picture: its pixels end after 4 of 5 rows"},
        TRefusalCase{"DataCutBetweenARunAndItsByte",
                     Appended(Cut(RunPastTheLastRow(), 130), {0xC2}),
                     "damaged PCX picture: its pixels end after 0 of 1 rows"},
        TRefusalCase{"UncodedDataCutShort", Cut(WithDepth({.Coded = false}, 4, 1), 128 + 8 * 5 - 1),
                     "damaged PCX picture: its pixels end after 4 of 5 rows"},
        TRefusalCase{"RunPastTheLastRow", RunPastTheLastRow(),
                     "damaged PCX picture: a run in row 0, its last, goes 2 bytes past the end "
                     "of the picture"},
        TRefusalCase{"EightBitsWithoutTheirPalette", Cut(EightBits(), EightBits().size() - 769),
                     "damaged PCX picture: its 256-colour palette is missing from the end of the "
                     "file"},
        TRefusalCase{"EightBitsWithTheirPaletteCutShort", Cut(EightBits(), EightBits().size() - 1),
                     "damaged PCX picture: its 256-colour palette is missing from the end of the "
                     "file"},
        TRefusalCase{"EightBitsWithAnotherMarkBeforeThePalette",
                     With(EightBits(), EightBits().size() - 769, {0x0B}),
                     "damaged PCX picture: its 256-colour palette is missing from the end of the "
                     "file"}),
    CaseName());

// A file cut anywhere is refused, never read as something shorter.
TEST(PcxDecoder, RefusesTheFileCutAtEveryByte)
{
    for (const TBytes& file : {Cga, EightBits(), WithDepth({.OneStream = true}, 1, 4)})
        for (std::size_t size = 0; size < file.size(); ++size) {
            const std::string message = RefusalOf(Cut(file, size));
            EXPECT_EQ(message.rfind("damaged PCX picture: ", 0), 0u)
                << "cut at " << size << ": " << message;
        }
}

// The header reader reads what the decoder decodes.
TEST(PcxDecoder, HeaderGivesTheSizeItDecodes)
{
    TPcxSpec drawn;
    drawn.Width = 17;
    drawn.Height = 9;
    for (const auto& [bits, planes] : {std::pair{1u, 1u}, {1u, 4u}, {2u, 1u}, {8u, 1u}, {8u, 3u}}) {
        drawn.Bits = bits;
        drawn.Planes = planes;
        const TBytes file = WritePcx(drawn);
        auto header = ReadPcxHeader(file);
        ASSERT_TRUE(std::holds_alternative<TPictureHeader>(header));
        const TPictureHeader& h = std::get<TPictureHeader>(header);
        EXPECT_EQ(h.Format, TPictureFormat::Pcx);
        EXPECT_EQ(h.Width, 17);
        EXPECT_EQ(h.Height, 9);
        EXPECT_EQ(h.Frames, 1);
        EXPECT_EQ(h.Decoded, RectAt(0, 0, 17, 9));
        ExpectPixelsOf(drawn, Decoded(file));
    }
}

// A picture costs its pixels once: a byte each for entries, four for colours, and a row.
TEST(PcxDecoder, TakesThePixelsMemoryOnce)
{
    for (const auto& [bits, planes, pixelBytes] :
         {std::tuple{1u, 4u, 1u}, {8u, 1u, 1u}, {8u, 4u, 4u}}) {
        TPcxSpec drawn;
        drawn.Bits = bits;
        drawn.Planes = planes;
        drawn.Width = 1000;
        drawn.Height = 300;
        const TBytes file = WritePcx(drawn);
        const std::size_t peak = HeapPeakOf([&] { (void)DecodePcx(file, CommandLimits); });
        const std::size_t pixels = 1000u * 300u * pixelBytes;
        EXPECT_GE(peak, pixels);
        EXPECT_LT(peak, pixels + (16u << 10)) << bits << " bits in " << planes << " planes";
    }
}
