// PCX and LBM pictures as netpbm and ImageMagick write them (tests/pictures/files, README there),
// read pixel for pixel against the reference pictures they were made from.
#include "CaseName.h"
#include "DecoderTestSupport.h"
#include "pictures/LbmDecoder.h"
#include "pictures/PcxDecoder.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::vector<std::uint8_t> FileBytes(const std::string& name)
{
    std::ifstream in(std::string(PICTURE_FILES) + "/" + name, std::ios::binary);
    EXPECT_TRUE(in) << name;
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// What a reference picture shows at (x, y).
using TReference = TRgba (*)(int x, int y);

template <int Colours> TRgba Coloured(int x, int y)
{
    const int i = (x * 7 + y * 5 + x * y) % Colours;
    return TRgba{static_cast<std::uint8_t>(i * 53 % 256),
                 static_cast<std::uint8_t>(((255 - i * 29) % 256 + 256) % 256),
                 static_cast<std::uint8_t>((i * 97 + 11) % 256), 255};
}

TRgba Mono(int x, int y)
{
    // The last two columns are white, where a reader that drops the end of a row gives black.
    const bool black = (3 * x + 7 * y + (x / 5) * (y / 3)) % 5 < 2 && x < 184;
    return black ? TRgba{0, 0, 0, 255} : TRgba{255, 255, 255, 255};
}

// Where mask.pbm leaves the picture transparent: netpbm's masks are black where it is opaque.
bool MaskedOut(int x, int y)
{
    return (x + 2 * y) % 3 != 0;
}

TRgba AlphaEveryThirdColumn(int x, int y)
{
    TRgba colour = Coloured<16>(x, y);
    colour.A = x % 3 == 0 ? 0 : 255;
    return colour;
}

struct TFileCase
{
    const char* Name;
    const char* File;
    TReference Reference;
    int Width;
    int Height;
    bool Masked = false; // through mask.pbm
};

void PrintTo(const TFileCase& c, std::ostream* os)
{
    *os << c.Name;
}

class OtherProgramsPicture : public ::testing::TestWithParam<TFileCase>
{
};

TReadResult<TDecodedPicture> Decode(const std::string& file)
{
    const auto bytes = FileBytes(file);
    return file.ends_with(".lbm") ? DecodeLbm(bytes, CommandLimits)
                                  : DecodePcx(bytes, CommandLimits);
}

// The colour a decoded pixel shows.
TRgba Shown(const TDecodedPicture& picture, std::size_t i)
{
    return picture.Form == TPixelForm::Colors ? picture.Colors[i]
                                              : picture.Palette[picture.Indices[i]];
}

} // namespace

TEST_P(OtherProgramsPicture, ReadsAsItsReference)
{
    const TFileCase& c = GetParam();
    const auto read = Decode(c.File);
    ASSERT_TRUE(std::holds_alternative<TDecodedPicture>(read)) << std::get<TRefusal>(read).Message;
    const TDecodedPicture& picture = std::get<TDecodedPicture>(read);
    ASSERT_EQ(picture.Width, c.Width);
    ASSERT_EQ(picture.Height, c.Height);
    ASSERT_NE(picture.Form, TPixelForm::Numbers);
    ASSERT_EQ(picture.Unset.size(), c.Masked ? PixelCount(c.Width, c.Height) : 0u);
    ExpectEveryPixel(c.Width, c.Height, [&](int x, int y, std::size_t i) {
        const bool unset = c.Masked && MaskedOut(x, y);
        return c.Masked && picture.Unset[i] ? unset
                                            : !unset && Shown(picture, i) == c.Reference(x, y);
    });
}

INSTANTIATE_TEST_SUITE_P(
    Files, OtherProgramsPicture,
    ::testing::Values(
        TFileCase{"PcxOneBit", "pcx-1bit.pcx", Coloured<2>, 37, 11},
        // A real picture whose rows end two pixels into a byte: its last two columns, 94 pixels,
        // are read from that byte.
        TFileCase{"PcxOneBitOf186Columns", "pcx-mono-186x47.pcx", Mono, 186, 47},
        TFileCase{"PcxTwoBits", "pcx-2bit.pcx", Coloured<4>, 37, 11},
        TFileCase{"PcxFourPlanes", "pcx-4planes.pcx", Coloured<16>, 37, 11},
        TFileCase{"PcxFourBits", "pcx-4bit.pcx", Coloured<16>, 37, 11},
        TFileCase{"PcxEightBits", "pcx-8bit.pcx", Coloured<256>, 37, 11},
        TFileCase{"PcxEightBitsOfImageMagick", "im-8bit.pcx", Coloured<256>, 37, 11},
        TFileCase{"PcxTrueColour", "pcx-24bit.pcx", Coloured<256>, 37, 11},
        TFileCase{"PcxAlphaOfImageMagick", "im-alpha.pcx", AlphaEveryThirdColumn, 37, 11},
        TFileCase{"LbmTwoPlanes", "ilbm-2planes.lbm", Coloured<4>, 37, 11},
        TFileCase{"LbmFourPlanesStored", "ilbm-4planes-stored.lbm", Coloured<16>, 37, 11},
        TFileCase{"LbmEightPlanes", "ilbm-8planes.lbm", Coloured<256>, 37, 11},
        TFileCase{"LbmMaskPlane", "ilbm-mask.lbm", Coloured<16>, 37, 11, true}),
    CaseName());

// What netpbm writes beyond the forms read is refused, naming the form.
TEST(OtherProgramsPicture, RefusesTheFormsNotRead)
{
    for (const auto& [file, message] :
         {std::pair{"ilbm-ham.lbm", "an LBM picture in the hold-and-modify (HAM) mode, which "
                                    "mvtiles does not read"},
          {"ilbm-24planes.lbm", "an LBM picture of 24 bit planes, which mvtiles does not read"}}) {
        const auto read = Decode(file);
        ASSERT_TRUE(std::holds_alternative<TRefusal>(read)) << file;
        EXPECT_EQ(std::get<TRefusal>(read).Message, message);
    }
}
