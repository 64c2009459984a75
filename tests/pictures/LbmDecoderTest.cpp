// The LBM decoder against ILBM and PBM pictures written here from the format's description:
// every plane count at widths that do not fill whole words, masks, transparent colours and the
// half-bright mode, and hostile files refused in one line before they cost memory.
#include "pictures/LbmDecoder.h"
#include "CaseName.h"
#include "DecoderTestSupport.h"
#include "HeapPeak.h"
#include "LbmWriter.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace lbm_writer;

TDecodedPicture Decoded(const TBytes& file)
{
    return DecodedOrFail(DecodeLbm, file);
}

std::string RefusalOf(const TBytes& file)
{
    return ::RefusalOf(DecodeLbm, file);
}

std::vector<TRgba> CmapEntries(std::size_t count)
{
    std::vector<TRgba> entries;
    for (std::size_t i = 0; i < count; ++i)
        entries.push_back(CmapEntry(i));
    return entries;
}

// Every pixel against its sample; a pixel the mask leaves unset is entry 0 and marked so.
void ExpectPixelsOf(const TLbmSpec& drawn, const TDecodedPicture& picture)
{
    ASSERT_EQ(picture.Width, drawn.Width);
    ASSERT_EQ(picture.Height, drawn.Height);
    EXPECT_EQ(picture.Frame, RectAt(0, 0, drawn.Width, drawn.Height));
    EXPECT_EQ(picture.Form, TPixelForm::Palette);
    ASSERT_EQ(picture.Indices.size(), PixelCount(drawn.Width, drawn.Height));
    const bool masked = drawn.Masking == 1;
    ASSERT_EQ(picture.Unset.size(), masked ? picture.Indices.size() : 0u);
    ExpectEveryPixel(drawn.Width, drawn.Height, [&](int x, int y, std::size_t i) {
        const bool unset = masked && MaskedOut(drawn, x, y);
        return picture.Indices[i] == (unset ? 0 : Sample(drawn, x, y)) &&
               (!masked || picture.Unset[i] == (unset ? 1 : 0));
    });
}

struct TForm
{
    const char* Name;
    bool Chunky;
    unsigned Planes;
    unsigned Masking;
};

void PrintTo(const TForm& f, std::ostream* os)
{
    *os << f.Name;
}

class LbmForm : public ::testing::TestWithParam<TForm>
{
};

} // namespace

// Each form at widths 1 to 17, stored or ByteRun1 coded plane by plane or row by row: every
// pixel comes back, the last of each row too, and the palette is CMAP's.
TEST_P(LbmForm, ReadsEveryPixelAtEveryWidth)
{
    const TForm& form = GetParam();
    for (int width = 1; width <= 17; ++width)
        for (const auto& [coded, rowAsOneRun] :
             {std::pair{true, false}, {true, true}, {false, false}}) {
            TLbmSpec drawn;
            drawn.Chunky = form.Chunky;
            drawn.Planes = form.Planes;
            drawn.Masking = form.Masking;
            drawn.Width = width;
            drawn.Height = 3;
            drawn.Coded = coded;
            drawn.RowAsOneRun = rowAsOneRun;
            SCOPED_TRACE("width " + std::to_string(width) + (coded ? " coded" : "") +
                         (rowAsOneRun ? " row by row" : ""));
            const TDecodedPicture picture = Decoded(WriteLbm(drawn));
            ExpectPixelsOf(drawn, picture);
            EXPECT_EQ(picture.Palette, CmapEntries(EntriesOf(drawn)));
        }
}

INSTANTIATE_TEST_SUITE_P(
    Forms, LbmForm,
    ::testing::Values(TForm{"OnePlane", false, 1, 0}, TForm{"TwoPlanes", false, 2, 0},
                      TForm{"ThreePlanes", false, 3, 0}, TForm{"FourPlanes", false, 4, 0},
                      TForm{"FivePlanes", false, 5, 0}, TForm{"SixPlanes", false, 6, 0},
                      TForm{"SevenPlanes", false, 7, 0}, TForm{"EightPlanes", false, 8, 0},
                      TForm{"OnePlaneAndMask", false, 1, 1},
                      TForm{"FourPlanesAndMask", false, 4, 1},
                      TForm{"EightPlanesAndMask", false, 8, 1}, TForm{"Lasso", false, 4, 3},
                      TForm{"Chunky", true, 8, 0}),
    CaseName());

// The entry BMHD names transparent has A 0, in either layout; the others stay opaque.
TEST(LbmDecoder, MarksTheTransparentColoursEntry)
{
    for (const bool chunky : {false, true}) {
        TLbmSpec drawn;
        drawn.Chunky = chunky;
        drawn.Planes = chunky ? 8 : 4;
        drawn.Entries = 16;
        drawn.Masking = 2;
        drawn.TransparentColor = 9;
        const TDecodedPicture picture = Decoded(WriteLbm(drawn));
        ExpectPixelsOf(drawn, picture);
        std::vector<TRgba> expected = CmapEntries(16);
        expected[9].A = 0;
        EXPECT_EQ(picture.Palette, expected);
    }
}

// A transparent colour past the palette marks nothing: no pixel can have it.
TEST(LbmDecoder, TransparentColourPastThePaletteMarksNothing)
{
    TLbmSpec drawn;
    drawn.Masking = 2;
    drawn.TransparentColor = 300;
    EXPECT_EQ(Decoded(WriteLbm(drawn)).Palette, CmapEntries(16));
}

// Six planes in the extra-half-bright mode show entries 32 to 63 as the first 32 halved; the mode
// means nothing at other plane counts, and hold-and-modify is refused.
TEST(LbmDecoder, ReadsTheHalfBrightModeAndRefusesHoldAndModify)
{
    TLbmSpec drawn;
    drawn.Planes = 6;
    drawn.StoredEntries = 32;
    drawn.Camg = 0x80;
    const TDecodedPicture picture = Decoded(WriteLbm(drawn));
    ExpectPixelsOf(drawn, picture);
    std::vector<TRgba> expected = CmapEntries(32);
    for (std::size_t i = 0; i < 32; ++i) {
        const TRgba c = CmapEntry(i);
        expected.push_back(TRgba{static_cast<std::uint8_t>(c.R / 2),
                                 static_cast<std::uint8_t>(c.G / 2),
                                 static_cast<std::uint8_t>(c.B / 2), 255});
    }
    EXPECT_EQ(picture.Palette, expected);

    drawn.Planes = 5;
    EXPECT_EQ(Decoded(WriteLbm(drawn)).Palette, CmapEntries(32));

    drawn.Camg = 0x800;
    EXPECT_EQ(RefusalOf(WriteLbm(drawn)),
              "an LBM picture in the hold-and-modify (HAM) mode, which mvtiles does not read");
}

// A pixel past a CMAP shorter than its planes allow is refused, naming the first in reading
// order; one the mask leaves unset has no entry at all.
TEST(LbmDecoder, RefusesAPixelPastThePalette)
{
    TLbmSpec drawn;
    drawn.StoredEntries = 15;
    int firstX = -1;
    int firstY = -1;
    for (int y = 0; y < drawn.Height && firstX < 0; ++y)
        for (int x = 0; x < drawn.Width && firstX < 0; ++x)
            if (Sample(drawn, x, y) == 15) {
                firstX = x;
                firstY = y;
            }
    ASSERT_GE(firstX, 0);
    for (const bool chunky : {false, true}) {
        drawn.Chunky = chunky;
        drawn.Planes = chunky ? 8 : 4;
        drawn.Entries = 16;
        EXPECT_EQ(RefusalOf(WriteLbm(drawn)),
                  "pixel (" + std::to_string(firstX) + ", " + std::to_string(firstY) +
                      ") has palette index 15, past the 15 entries of its palette");
    }

    drawn.Chunky = false;
    drawn.Masking = 1;
    const TDecodedPicture picture = Decoded(WriteLbm(drawn));
    ExpectPixelsOf(drawn, picture);
    EXPECT_EQ(picture.Palette, CmapEntries(15));
}

namespace {

class LbmRefusal : public ::testing::TestWithParam<TRefusalCase>
{
};

const TBytes SmallCmap = Chunk("CMAP", Cmap(16));

TBytes Ilbm(const TBytes& bmhd, const TBytes& body, const char* kind = "ILBM")
{
    return Form(kind, {Chunk("BMHD", bmhd), SmallCmap, Chunk("BODY", body)});
}

TBytes Cut(TBytes file, std::size_t size)
{
    file.resize(size);
    return file;
}

// 16 x 16 in 4 planes, ByteRun1 coded: 2 bytes a plane, 8 a row, each row "07" and 8 bytes.
TBytes RowsOf(std::size_t rows, std::initializer_list<std::uint8_t> row)
{
    TBytes body;
    for (std::size_t i = 0; i < rows; ++i)
        body.insert(body.end(), row);
    return body;
}

const TBytes Row16x4 = {0x07, 1, 2, 3, 4, 5, 6, 7, 8};

} // namespace

TEST_P(LbmRefusal, IsRefusedInOneLineBeforeItCostsMemory)
{
    ExpectRefusedCheaply(GetParam(), DecodeLbm, ReadLbmHeader);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LbmRefusal,
    ::testing::Values(
        TRefusalCase{"FormHeaderCutShort", Cut(WriteLbm({}), 11),
                     "damaged LBM picture: its FORM header is cut short", true},
        TRefusalCase{"NotAFormOfPictures", Form("ANIM", {}),
                     "damaged LBM picture: it is not a FORM of ILBM or PBM", true},
        TRefusalCase{"NoChunks", Cut(WriteLbm({}), 12),
                     "damaged LBM picture: it has no BMHD header", true},
        TRefusalCase{"NoBmhd", Form("ILBM", {SmallCmap}),
                     "damaged LBM picture: it has no BMHD header", true},
        TRefusalCase{"NoBody", Form("ILBM", {Chunk("BMHD", Bmhd(16, 16, 4)), SmallCmap}),
                     "damaged LBM picture: it ends before its BODY", true},
        TRefusalCase{
            "BodyBeforeBmhd",
            Form("ILBM", {SmallCmap, Chunk("BODY", RowsOf(16, {0x07, 1, 2, 3, 4, 5, 6, 7, 8})),
                          Chunk("BMHD", Bmhd(16, 16, 4))}),
            "damaged LBM picture: its BODY comes before its BMHD header", true},
        // The size checked is the size decoded: a second header is not taken, nor mixed in.
        TRefusalCase{
            "TwoBmhdsOfDifferentSizes",
            Form("ILBM", {Chunk("BMHD", Bmhd(16, 16, 4)), Chunk("BMHD", Bmhd(65535, 65535, 4)),
                          SmallCmap, Chunk("BODY", RowsOf(16, {0x07, 1, 2, 3, 4, 5, 6, 7, 8}))}),
            "damaged LBM picture: it has a second BMHD header before its BODY", true},
        TRefusalCase{"TwoCmaps",
                     Form("ILBM", {Chunk("BMHD", Bmhd(16, 16, 4)), SmallCmap, SmallCmap,
                                   Chunk("BODY", RowsOf(16, {0x07, 1, 2, 3, 4, 5, 6, 7, 8}))}),
                     "damaged LBM picture: it has a second CMAP palette before its BODY", true},
        TRefusalCase{
            "BmhdCutShort",
            Form("ILBM", {Chunk("BMHD", Cut(Bmhd(16, 16, 4), 19)), SmallCmap, Chunk("BODY", {})}),
            "damaged LBM picture: its BMHD header is cut short", true},
        TRefusalCase{"ChunkPastTheFile", Cut(Ilbm(Bmhd(16, 16, 4), {}), 12 + 28 + 20),
                     "damaged LBM picture: its CMAP chunk of 48 bytes runs past the end of the "
                     "file",
                     true},
        TRefusalCase{"NoCmap", Form("ILBM", {Chunk("BMHD", Bmhd(16, 16, 4)), Chunk("BODY", {})}),
                     "damaged LBM picture: it has no CMAP palette before its BODY", true},
        TRefusalCase{
            "EmptyCmap",
            Form("ILBM", {Chunk("BMHD", Bmhd(16, 16, 4)), Chunk("CMAP", {}), Chunk("BODY", {})}),
            "damaged LBM picture: it has no CMAP palette before its BODY", true},
        TRefusalCase{"NoSize", Ilbm(Bmhd(0, 16, 4), {}),
                     "damaged LBM picture: its header gives a size of 0 x 16", true},
        TRefusalCase{"OtherCompression", Ilbm(Bmhd(16, 16, 4, 0, 2), {}),
                     "an LBM picture of compression 2, which mvtiles does not read", true},
        TRefusalCase{"OtherMasking", Ilbm(Bmhd(16, 16, 4, 4), {}),
                     "an LBM picture of masking 4, which mvtiles does not read", true},
        TRefusalCase{"ChunkyOfFourBits", Ilbm(Bmhd(16, 16, 4), {}, "PBM "),
                     "a PBM picture of 4 bits a pixel, which mvtiles does not read", true},
        TRefusalCase{"ChunkyWithAMaskPlane", Ilbm(Bmhd(16, 16, 8, 1), {}, "PBM "),
                     "a PBM picture with a mask plane, which mvtiles does not read", true},
        TRefusalCase{"LargerThanTheLimit", Ilbm(Bmhd(65535, 65535, 4), {}),
                     "picture is 65535 x 65535, larger than the largest picture mvtiles reads "
                     "(16384 x 8192)"},
        // Inside the limits, its pixels would take 128 MiB; its BODY holds one row.
        TRefusalCase{"LargestSizeWithOneRow",
                     Ilbm(Bmhd(16384, 8192, 1),
                          {0x81, 0, 0x81, 0, 0x81, 0, 0x81, 0, 0x81, 0, 0x81, 0, 0x81, 0, 0x81, 0,
                           0x81, 0, 0x81, 0, 0x81, 0, 0x81, 0, 0x81, 0, 0x81, 0, 0x81, 0, 0x81, 0}),
                     "damaged LBM picture: its BODY ends after 1 of 8192 rows"},
        TRefusalCase{"BodyCut", Ilbm(Bmhd(16, 16, 4), RowsOf(9, {0x07, 1, 2, 3, 4, 5, 6, 7, 8})),
                     "damaged LBM picture: its BODY ends after 9 of 16 rows"},
        TRefusalCase{"BodyCutInALiteral",
                     Ilbm(Bmhd(16, 16, 4), Cut(RowsOf(16, {0x07, 1, 2, 3, 4, 5, 6, 7, 8}), 50)),
                     "damaged LBM picture: its BODY ends after 5 of 16 rows"},
        TRefusalCase{"StoredBodyCut", Ilbm(Bmhd(16, 16, 4, 0, 0), TBytes(8 * 16 - 1, 0)),
                     "damaged LBM picture: its BODY ends after 15 of 16 rows"},
        // BODY's length says more than the file holds.
        TRefusalCase{"FileCutInBody",
                     Cut(Ilbm(Bmhd(16, 16, 4), RowsOf(16, {0x07, 1, 2, 3, 4, 5, 6, 7, 8})), 200),
                     "damaged LBM picture: its BODY ends after 10 of 16 rows"},
        TRefusalCase{"LiteralPastTheRow",
                     Ilbm(Bmhd(16, 16, 4), RowsOf(16, {0x08, 1, 2, 3, 4, 5, 6, 7, 8, 9})),
                     "damaged LBM picture: a run in row 0 goes past the end of the row"},
        TRefusalCase{"RepeatPastTheRow",
                     Ilbm(Bmhd(16, 16, 4), {0x03, 1, 2, 3, 4, 0xFB, 0, 0xFD, 0}),
                     "damaged LBM picture: a run in row 0 goes past the end of the row"},
        TRefusalCase{"RepeatPastALaterRow",
                     Ilbm(Bmhd(16, 16, 4), RowsOf(16, {0xF9, 9, 0x80, 0xFF, 1})),
                     "damaged LBM picture: a run in row 1 goes past the end of the row"}),
    CaseName());

// Plane counts of none and past eight (0, 9 to 25, 32, 255) are refused from the header, before a
// decoder trusting them could write past its memory.
TEST(LbmDecoder, RefusesMoreThanEightPlanes)
{
    std::vector<unsigned> counts = {0, 255, 24, 32};
    for (unsigned planes = 9; planes <= 25; ++planes)
        counts.push_back(planes);
    for (const unsigned planes : counts) {
        const TBytes file = Ilbm(Bmhd(16, 16, planes, 0, 0), TBytes(356, 0));
        std::string message;
        const std::size_t peak = HeapPeakOf([&] { message = RefusalOf(file); });
        EXPECT_EQ(message, "an LBM picture of " + std::to_string(planes) +
                               " bit planes, which mvtiles does not read");
        EXPECT_LT(peak, 16u << 10);
    }
}

// Chunks it does not know, of odd lengths with their pad bytes, are passed over; whatever follows
// BODY, a second BMHD among it, is never read.
TEST(LbmDecoder, PassesOverOtherChunksAndNothingAfterTheBodyCounts)
{
    TLbmSpec drawn;
    drawn.Width = 11;
    const TBytes body = Body(drawn);
    const TBytes file = Form("ILBM", {Chunk("ANNO", {'o', 'd', 'd'}), Chunk("BMHD", Bmhd(11, 5, 4)),
                                      Chunk("DPI ", {0, 72, 0, 72, 1}), Chunk("CMAP", Cmap(16)),
                                      Chunk("BODY", body), Chunk("BMHD", Bmhd(65535, 65535, 24)),
                                      Chunk("CMAP", {})});
    ExpectPixelsOf(drawn, Decoded(file));
    const auto header = ReadLbmHeader(file);
    ASSERT_TRUE(std::holds_alternative<TPictureHeader>(header));
    EXPECT_EQ(std::get<TPictureHeader>(header).Width, 11);
    EXPECT_EQ(std::get<TPictureHeader>(header).Height, 5);
}

// A file cut anywhere is refused, never read as something shorter.
TEST(LbmDecoder, RefusesTheFileCutAtEveryByte)
{
    TLbmSpec masked;
    masked.Masking = 1;
    TLbmSpec chunky;
    chunky.Chunky = true;
    chunky.Planes = 8;
    for (const TLbmSpec& drawn : {TLbmSpec{}, masked, chunky}) {
        const TBytes file = WriteLbm(drawn);
        // The last byte may be BODY's pad, which the rows do not need.
        const std::size_t needed = file.size() - (Body(drawn).size() % 2);
        for (std::size_t size = 0; size < needed; ++size) {
            const std::string message = RefusalOf(Cut(file, size));
            EXPECT_EQ(message.rfind("damaged LBM picture: ", 0), 0u)
                << "cut at " << size << ": " << message;
        }
    }
}

// The header reader reads what the decoder decodes.
TEST(LbmDecoder, HeaderGivesTheSizeItDecodes)
{
    for (const bool chunky : {false, true}) {
        TLbmSpec drawn;
        drawn.Chunky = chunky;
        drawn.Planes = chunky ? 8 : 5;
        drawn.Width = 17;
        drawn.Height = 9;
        const TBytes file = WriteLbm(drawn);
        const auto header = ReadLbmHeader(file);
        ASSERT_TRUE(std::holds_alternative<TPictureHeader>(header));
        const TPictureHeader& h = std::get<TPictureHeader>(header);
        EXPECT_EQ(h.Format, TPictureFormat::Lbm);
        EXPECT_EQ(h.Width, 17);
        EXPECT_EQ(h.Height, 9);
        EXPECT_EQ(h.Frames, 1);
        EXPECT_EQ(h.Decoded, RectAt(0, 0, 17, 9));
        ExpectPixelsOf(drawn, Decoded(file));
    }
}

// A picture costs its pixels once, and a mask its unset pixels' marks once more.
TEST(LbmDecoder, TakesThePixelsMemoryOnce)
{
    for (const unsigned masking : {0u, 1u}) {
        TLbmSpec drawn;
        drawn.Planes = 8;
        drawn.Width = 1000;
        drawn.Height = 300;
        drawn.Masking = masking;
        const TBytes file = WriteLbm(drawn);
        const std::size_t peak = HeapPeakOf([&] { (void)DecodeLbm(file, CommandLimits); });
        const std::size_t pixels = 1000u * 300u * (masking ? 2 : 1);
        EXPECT_GE(peak, pixels);
        EXPECT_LT(peak, pixels + (16u << 10)) << "masking " << masking;
    }
}
