// Decoding a BMP: the headers through ReadBmpLayout, then rows of pixels as they are, or
// run-length data through UnpackBmpRle.
#include "pictures/BmpDecoder.h"

#include "pictures/BmpHeader.h"
#include "pictures/BmpRle.h"
#include "pictures/LittleEndian.h"
#include "pictures/PaletteIndexRefusal.h"

#include <algorithm>
#include <bit>
#include <string>

namespace {

// A channel's place in a pixel and how its value scales to a byte.
class TChannel
{
public:
    explicit TChannel(std::uint32_t mask)
        : mask(mask), shift(mask == 0 ? 0 : std::countr_zero(mask)), top(mask >> shift)
    {}
    bool Present() const { return mask != 0; }
    std::uint8_t Of(std::uint32_t pixel) const
    {
        const std::uint64_t value = (pixel & mask) >> shift;
        if (top == 255 || top == 0)
            return static_cast<std::uint8_t>(value);
        return static_cast<std::uint8_t>((value * 255 + top / 2) / top);
    }

private:
    std::uint32_t mask;
    int shift;
    std::uint64_t top; // the channel's largest value
};

struct TChannels
{
    TChannel Red;
    TChannel Green;
    TChannel Blue;
    TChannel Alpha;
};

unsigned IndexAt(const std::uint8_t* row, std::size_t x, unsigned bits)
{
    if (bits == 8)
        return row[x];
    if (bits == 4)
        return x % 2 == 0 ? row[x / 2] >> 4 : row[x / 2] & 15u;
    return row[x / 8] >> (7 - x % 8) & 1u;
}

std::optional<TRefusal> UnpackIndices(const std::uint8_t* row, int y, const TBmpLayout& layout,
                                      std::uint8_t* out)
{
    const std::size_t entries = layout.Palette.size();
    for (std::size_t x = 0; x < static_cast<std::size_t>(layout.Width); ++x) {
        const unsigned index = IndexAt(row, x, layout.Bits);
        if (index >= entries)
            return PaletteIndexRefusal(static_cast<long>(x), y, index, entries);
        out[x] = static_cast<std::uint8_t>(index);
    }
    return std::nullopt;
}

void UnpackColors(const std::uint8_t* row, const TBmpLayout& layout, const TChannels& channels,
                  TRgba* out)
{
    const auto width = static_cast<std::size_t>(layout.Width);
    if (layout.Bits == 24) {
        for (std::size_t x = 0; x < width; ++x, row += 3)
            out[x] = TRgba{row[2], row[1], row[0], 255};
        return;
    }
    const bool opaque = !channels.Alpha.Present();
    for (std::size_t x = 0; x < width; ++x) {
        const std::uint32_t pixel =
            layout.Bits == 16 ? static_cast<std::uint32_t>(row[2 * x] | row[2 * x + 1] << 8)
                              : TLittleEndianBytes({row + 4 * x, 4}).U32(0);
        out[x] = TRgba{channels.Red.Of(pixel), channels.Green.Of(pixel), channels.Blue.Of(pixel),
                       opaque ? std::uint8_t{255} : channels.Alpha.Of(pixel)};
    }
}

// A 32-bit picture without masks whose fourth bytes are all 0 has no alpha: it is opaque.
void MendUnusedAlpha(const TBmpLayout& layout, std::vector<TRgba>& colors)
{
    if (!layout.AlphaWhenAnySet ||
        std::any_of(colors.begin(), colors.end(), [](const TRgba& c) { return c.A != 0; }))
        return;
    for (TRgba& c : colors)
        c.A = 255;
}

// Rows as they are, each padded to whole words, bottom up unless the header says otherwise.
// The data must cover every row before any pixel memory is taken.
TReadResult<TDecodedPicture> UnpackRows(std::span<const std::uint8_t> data,
                                        const TBmpLayout& layout, TDecodedPicture picture)
{
    const std::uint64_t rowBytes = BmpRowBytes(layout.Width, layout.Bits);
    const std::uint64_t rows = data.size() / rowBytes;
    if (rows < static_cast<std::uint64_t>(layout.Height))
        return DamagedBmp("its pixel data ends after " + std::to_string(rows) + " of " +
                          std::to_string(layout.Height) + " rows");
    const TChannels channels{TChannel(layout.Masks.Red), TChannel(layout.Masks.Green),
                             TChannel(layout.Masks.Blue), TChannel(layout.Masks.Alpha)};
    const std::size_t count = PixelCount(layout.Width, layout.Height);
    const auto width = static_cast<std::size_t>(layout.Width);
    if (layout.Bits <= 8)
        picture.Indices.resize(count);
    else
        picture.Colors.resize(count);
    for (int fileRow = 0; fileRow < layout.Height; ++fileRow) {
        const std::uint8_t* row = data.data() + static_cast<std::size_t>(fileRow) * rowBytes;
        const int y = layout.TopDown ? fileRow : layout.Height - 1 - fileRow;
        const std::size_t at = static_cast<std::size_t>(y) * width;
        if (layout.Bits > 8)
            UnpackColors(row, layout, channels, picture.Colors.data() + at);
        else if (auto refusal = UnpackIndices(row, y, layout, picture.Indices.data() + at))
            return *refusal;
    }
    MendUnusedAlpha(layout, picture.Colors);
    return picture;
}

} // namespace

TReadResult<TPictureHeader> ReadBmpHeader(std::span<const std::uint8_t> bytes)
{
    auto read = ReadBmpLayout(bytes);
    if (auto* refusal = std::get_if<TRefusal>(&read))
        return *refusal;
    const TBmpLayout& layout = std::get<TBmpLayout>(read);
    return TPictureHeader{TPictureFormat::Bmp,
                          layout.Width,
                          layout.Height,
                          1,
                          TPictureArea{0, 0, layout.Width, layout.Height},
                          ""};
}

TReadResult<TDecodedPicture> DecodeBmp(std::span<const std::uint8_t> bytes,
                                       const TPictureLimits& limits)
{
    auto read = ReadBmpLayout(bytes);
    if (auto* refusal = std::get_if<TRefusal>(&read))
        return *refusal;
    const TBmpLayout& layout = std::get<TBmpLayout>(read);
    if (auto refusal = PictureSizeRefusal("BMP", layout.Width, layout.Height, limits))
        return *refusal;
    TDecodedPicture picture;
    picture.Width = layout.Width;
    picture.Height = layout.Height;
    picture.Frame = TPictureArea{0, 0, layout.Width, layout.Height};
    picture.Form = layout.Bits <= 8 ? TPixelForm::Palette : TPixelForm::Colors;
    picture.Palette = layout.Palette;
    const auto data = bytes.subspan(std::min<std::size_t>(layout.DataAt, bytes.size()));
    const bool rle = layout.Coding == TBmpCoding::Rle8 || layout.Coding == TBmpCoding::Rle4;
    return rle ? UnpackBmpRle(data, layout, std::move(picture))
               : UnpackRows(data, layout, std::move(picture));
}
