// Decoding a BMP: the headers through ReadBmpLayout, then rows of pixels as they are, or
// run-length data through UnpackBmpRle.
#include "pictures/BmpDecoder.h"

#include "pictures/BmpHeader.h"
#include "pictures/BmpRle.h"
#include "pictures/PaletteIndexRefusal.h"

#include <algorithm>
#include <bit>
#include <string>

namespace {

// A channel's place in a pixel and how its value scales to a byte: to the nearest byte, from
// a table for channels of up to 16 bits (every pixel of 16 bits), by division beyond.
class TChannel
{
public:
    // The shift counts the zero bits below the mask and top is what remains: 0x03E0 gives shift 5
    // and top 31. A zero mask takes shift 0, because countr_zero would give 32, too far to shift a
    // 32-bit value. top is computed from shift, so shift must stay declared before it.
    explicit TChannel(std::uint32_t mask)
        : mask(mask), shift(mask == 0 ? 0 : std::countr_zero(mask)), top(mask >> shift)
    {
        // The table stays empty for a wider channel, and that is how Of knows to divide instead.
        if (top > 0xFFFF)
            return;
        scaled.resize(top + 1);
        // Adding half of top rounds to the nearest: in a 5-bit channel 16 becomes (4080 + 15) / 31
        // = 132. An absent channel has top 0 and gets the single entry 0, without dividing by
        // zero.
        for (std::uint64_t value = 0; value <= top; ++value)
            scaled[value] = static_cast<std::uint8_t>(top == 0 ? 0 : (value * 255 + top / 2) / top);
    }
    bool Present() const { return mask != 0; }
    // The byte of a pixel this channel is, when it is one whole byte.
    std::optional<unsigned> WholeByte() const
    {
        // Pixels are little-endian, so the shift also gives the byte's place: mask 0x00FF0000 has
        // shift 16 and is byte 2.
        return top == 255 && shift % 8 == 0 ? std::optional<unsigned>(shift / 8) : std::nullopt;
    }
    std::uint8_t Of(std::uint32_t pixel) const
    {
        const std::uint32_t value = (pixel & mask) >> shift;
        if (!scaled.empty())
            return scaled[value];
        // The product is taken in 64 bits, since a value of more than 24 bits times 255 can
        // overflow 32.
        return static_cast<std::uint8_t>((std::uint64_t{value} * 255 + top / 2) / top);
    }

private:
    std::uint32_t mask;
    int shift;
    std::uint64_t top; // the channel's largest value
    std::vector<std::uint8_t> scaled;
};

struct TChannels
{
    TChannel Red;
    TChannel Green;
    TChannel Blue;
    TChannel Alpha;
};

// The leftmost pixel sits in the highest bits of its byte. At 1 bit a pixel, x = 10 is bit 5 of
// byte 1.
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
    // The palette may hold fewer entries than the bits can address, so each index is checked
    // against its real length.
    const std::size_t entries = layout.Palette.size();
    for (std::size_t x = 0; x < static_cast<std::size_t>(layout.Width); ++x) {
        const unsigned index = IndexAt(row, x, layout.Bits);
        if (index >= entries)
            return PaletteIndexRefusal(static_cast<long>(x), y, index, entries);
        out[x] = static_cast<std::uint8_t>(index);
    }
    return std::nullopt;
}

// 32-bit pixels whose channels are whole bytes, as most are, copied byte by byte.
bool UnpackWholeBytes(const std::uint8_t* row, std::size_t width, const TChannels& channels,
                      TRgba* out)
{
    const auto red = channels.Red.WholeByte();
    const auto green = channels.Green.WholeByte();
    const auto blue = channels.Blue.WholeByte();
    const auto alpha = channels.Alpha.WholeByte();
    // An absent alpha is no obstacle, as the loop fills in 255. One that is present but not a
    // whole byte needs the general path; false is returned before anything is written to out.
    if (!red || !green || !blue || (channels.Alpha.Present() && !alpha))
        return false;
    for (std::size_t x = 0; x < width; ++x, row += 4)
        out[x] = TRgba{row[*red], row[*green], row[*blue], alpha ? row[*alpha] : std::uint8_t{255}};
    return true;
}

void UnpackColors(const std::uint8_t* row, const TBmpLayout& layout, const TChannels& channels,
                  TRgba* out)
{
    const auto width = static_cast<std::size_t>(layout.Width);
    if (layout.Bits == 24) {
        // These pixels are stored blue, green, red, and no masks are consulted.
        for (std::size_t x = 0; x < width; ++x, row += 3)
            out[x] = TRgba{row[2], row[1], row[0], 255};
        return;
    }
    if (layout.Bits == 32 && UnpackWholeBytes(row, width, channels, out))
        return;
    // Of gives 0 for an absent channel, which would make every pixel transparent, so a missing
    // alpha has to be caught here.
    const bool opaque = !channels.Alpha.Present();
    for (std::size_t x = 0; x < width; ++x) {
        const std::uint8_t* p = row + x * layout.Bits / 8;
        const std::uint32_t pixel = layout.Bits == 16 ? static_cast<std::uint32_t>(p[0] | p[1] << 8)
                                                      : p[0] | p[1] << 8 | p[2] << 16 |
                                                            static_cast<std::uint32_t>(p[3]) << 24;
        out[x] = TRgba{channels.Red.Of(pixel), channels.Green.Of(pixel), channels.Blue.Of(pixel),
                       opaque ? std::uint8_t{255} : channels.Alpha.Of(pixel)};
    }
}

// A 32-bit picture without masks whose fourth bytes are all 0 has no alpha: it is opaque.
void MendUnusedAlpha(const TBmpLayout& layout, std::vector<TRgba>& colors)
{
    // A single pixel with nonzero alpha is enough to keep all the alpha values as stored.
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
    // Padding counts towards the row: 3 pixels of 24 bits are 9 bytes, stored as 12.
    const std::uint64_t rowBytes = BmpRowBytes(layout.Width, layout.Bits);
    // Only whole rows count, so a last row that lacks just its padding is reported as missing.
    const std::uint64_t rows = data.size() / rowBytes;
    if (rows < static_cast<std::uint64_t>(layout.Height))
        return DamagedBmp("its pixel data ends after " + std::to_string(rows) + " of " +
                          std::to_string(layout.Height) + " rows");
    // Built once for the whole picture, since each channel may fill a table of up to 65536
    // entries.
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
        // In a bottom-up picture of 3 rows, file row 0 lands in picture row 2. The same y goes to
        // UnpackIndices, so a refusal names the row as seen in the picture.
        const int y = layout.TopDown ? fileRow : layout.Height - 1 - fileRow;
        const std::size_t at = static_cast<std::size_t>(y) * width;
        if (layout.Bits > 8)
            UnpackColors(row, layout, channels, picture.Colors.data() + at);
        else if (auto refusal = UnpackIndices(row, y, layout, picture.Indices.data() + at))
            return *refusal;
    }
    // This has to wait until all rows are unpacked, because one late pixel decides for the whole
    // picture. Palette pictures pass through unchanged: AlphaWhenAnySet is set only at 32 bits.
    MendUnusedAlpha(layout, picture.Colors);
    return picture;
}

} // namespace

// No limits are applied here, so a picture whose header reads well may still be refused for its
// size by DecodeBmp.
TReadResult<TPictureHeader> ReadBmpHeader(std::span<const std::uint8_t> bytes)
{
    auto read = ReadBmpLayout(bytes);
    if (auto* refusal = std::get_if<TRefusal>(&read))
        return *refusal;
    const TBmpLayout& layout = std::get<TBmpLayout>(read);
    return WholeHeader(TPictureFormat::Bmp, layout.Width, layout.Height);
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
    TDecodedPicture picture = WholePicture(
        layout.Width, layout.Height, layout.Bits <= 8 ? TPixelForm::Palette : TPixelForm::Colors);
    picture.Palette = layout.Palette;
    // The offset comes from the file and may point past its end, where subspan would be undefined.
    // Clamped, it leaves an empty span, which UnpackRows refuses as ending after 0 rows.
    const auto data = bytes.subspan(std::min<std::size_t>(layout.DataAt, bytes.size()));
    const bool rle = layout.Coding == TBmpCoding::Rle8 || layout.Coding == TBmpCoding::Rle4;
    return rle ? UnpackBmpRle(data, layout, std::move(picture), limits)
               : UnpackRows(data, layout, std::move(picture));
}
