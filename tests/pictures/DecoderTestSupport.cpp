// The helpers of the decoders' tests.
#include "DecoderTestSupport.h"

#include "HeapPeak.h"

#include <fstream>
#include <iterator>

std::vector<TRgba> PixelColors(const TDecodedPicture& picture)
{
    if (picture.Form == TPixelForm::Colors)
        return picture.Colors;
    std::vector<TRgba> colors;
    // An index past the palette becomes a marker colour that ReferencePixel never gives, so a
    // comparison with it fails instead of reading out of range.
    for (const std::uint8_t index : picture.Indices)
        colors.push_back(index < picture.Palette.size() ? picture.Palette[index]
                                                        : TRgba{1, 2, 3, 4});
    return colors;
}

TBytes TestFile(const std::string& name)
{
    std::ifstream in(std::string(PICTURE_FILES) + "/" + name, std::ios::binary);
    // Does not stop the test: a missing file is reported here and then read as empty.
    EXPECT_TRUE(in) << name;
    return TBytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TRgba ReferencePixel(const std::string& kind, int x, int y)
{
    static const TRgba table[] = {{0, 0, 0, 255},     {255, 255, 255, 255}, {0, 170, 170, 255},
                                  {170, 0, 170, 255}, {85, 85, 85, 255},    {255, 85, 85, 255},
                                  {85, 255, 85, 255}, {85, 85, 255, 255},   {255, 255, 85, 255},
                                  {170, 85, 0, 255},  {0, 0, 170, 255},     {0, 170, 0, 255}};
    // Steps through the table: at (2, 1), 13 % 12 picks entry 1, white. "mono" uses only the first
    // two entries.
    TRgba pixel = table[(x * 5 + y * 3) % (kind == "mono" ? 2 : 12)];
    if (kind == "alpha")
        pixel.A = static_cast<std::uint8_t>((x + y) % 3 == 0 ? 0 : (x + y) % 3 == 1 ? 128 : 255);
    return pixel;
}

void PrintTo(const TRgba& c, std::ostream* os)
{
    *os << "rgba(" << int{c.R} << ", " << int{c.G} << ", " << int{c.B} << ", " << int{c.A} << ")";
}

void PrintTo(const HostileCase& c, std::ostream* os)
{
    *os << c.Name;
}

std::function<TBytes()> Cut(std::function<TBytes()> make, std::size_t bytes)
{
    // Both values are copied, since the function outlives the call. The minimum keeps resize from
    // padding a shorter file with zeros.
    return [make, bytes] {
        TBytes file = make();
        file.resize(std::min(file.size(), bytes));
        return file;
    };
}

void ExpectRefusedCheaply(const HostileCase& c,
                          const std::function<TReadResult<TDecodedPicture>(const TBytes&)>& decode)
{
    // Built before the measurement, so the file's own bytes do not count against the decoder.
    const TBytes file = c.Make();
    std::string refusal;
    // A file that decodes gives "", which then fails the comparison with the expected line.
    const std::size_t peak = HeapPeakOf([&] { refusal = RefusalOf(decode(file)); });
    EXPECT_EQ(refusal, c.Refusal);
    EXPECT_LT(peak, std::size_t{64} * 1024) << "bytes taken to refuse it";
}
