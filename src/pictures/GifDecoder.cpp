// Decoding a GIF's first frame: its blocks through ReadGifLayout, its data through the LZW
// decoder, twice: a first pass checks every pixel and takes no pixel memory, so data that cannot
// fill the frame costs none; the second writes them.
#include "pictures/GifDecoder.h"

#include "pictures/GifBlocks.h"
#include "pictures/Lzw.h"
#include "pictures/PaletteIndexRefusal.h"

#include <array>

namespace {

// The frame row that the data's row `r` fills in an interlaced frame: every eighth row from 0,
// every eighth from 4, every fourth from 2, then the odd rows.
int InterlacedRow(int r, int height)
{
    const int first = (height + 7) / 8;
    const int second = (height + 3) / 8;
    const int third = (height + 1) / 4;
    if (r < first)
        return r * 8;
    r -= first;
    if (r < second)
        return 4 + r * 8;
    r -= second;
    if (r < third)
        return 2 + r * 4;
    return 1 + (r - third) * 2;
}

// The bytes of the first frame's data sub-blocks, joined; the walk has found them whole.
std::vector<std::uint8_t> JoinedData(std::span<const std::uint8_t> bytes, const TGifLayout& layout)
{
    std::vector<std::uint8_t> data;
    for (std::size_t at = layout.DataAt; bytes[at] != 0; at += bytes[at] + 1u)
        data.insert(data.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at + 1),
                    bytes.begin() + static_cast<std::ptrdiff_t>(at + 1 + bytes[at]));
    return data;
}

// The frame's pixels in the order the data gives them, each checked against the colour table
// and, given `out`, written there at its row.
class TFramePixels
{
public:
    TFramePixels(const TGifLayout& layout, unsigned transparentEntry, std::uint8_t* out)
        : layout(layout), frame(layout.Frame), out(out)
    {
        entries.fill(Past);
        for (std::size_t i = 0; i < layout.Palette.size(); ++i)
            entries[i] = static_cast<std::uint16_t>(i);
        if (layout.Transparent)
            entries[*layout.Transparent] = static_cast<std::uint16_t>(transparentEntry);
    }

    // False, with the refusal kept, at the first pixel past the table.
    bool Put(std::span<const std::uint8_t> string)
    {
        for (const std::uint8_t index : string) {
            const std::uint16_t entry = entries[index];
            if (entry == Past) {
                refusal = PaletteIndexRefusal(frame.Left + x, frame.Top + y, index,
                                              layout.Palette.size());
                return false;
            }
            if (out)
                out[static_cast<std::size_t>(y) * static_cast<std::size_t>(frame.Width()) +
                    static_cast<std::size_t>(x)] = static_cast<std::uint8_t>(entry);
            if (++x == frame.Width()) {
                x = 0;
                ++row;
                y = layout.Interlaced ? InterlacedRow(row, frame.Height()) : row;
            }
        }
        return true;
    }

    const std::optional<TRefusal>& Refusal() const { return refusal; }

private:
    static constexpr std::uint16_t Past = 0xFFFF;

    const TGifLayout& layout;
    const TRect& frame;
    // The palette entry each index takes, or Past for an index past the table.
    std::array<std::uint16_t, 256> entries;
    std::uint8_t* out;
    int x = 0;
    int row = 0; // in the data's order
    int y = 0;   // in the frame
    std::optional<TRefusal> refusal;
};

// Why the codes ended before the frame was full.
TRefusal EndRefusal(const TLzwOutcome& outcome, const TRect& frame)
{
    const std::string rows =
        std::to_string(outcome.Pixels / static_cast<std::size_t>(frame.Width())) + " of " +
        std::to_string(frame.Height()) + " rows";
    if (outcome.End == TLzwEnd::UnknownCode)
        return DamagedGif("its image data uses LZW code " + std::to_string(outcome.Code) +
                          " before defining it, after " + rows);
    return DamagedGif("its image data ends after " + rows);
}

// Decodes the frame, checking only, or writing into `out`.
std::optional<TRefusal> DecodeFrame(const std::vector<std::uint8_t>& data, const TGifLayout& layout,
                                    unsigned transparentEntry, std::uint8_t* out)
{
    TFramePixels pixels(layout, transparentEntry, out);
    const TLzwOutcome outcome =
        DecodeGifLzw(data, layout.CodeSize, PixelCount(layout.Frame.Width(), layout.Frame.Height()),
                     [&](std::span<const std::uint8_t> string) { return pixels.Put(string); });
    if (pixels.Refusal())
        return pixels.Refusal();
    if (outcome.End != TLzwEnd::Full)
        return EndRefusal(outcome, layout.Frame);
    return std::nullopt;
}

// The colour table with the transparent index's entry made transparent; an index past the
// table takes one more entry. Returns the entry its pixels take.
unsigned MarkTransparent(const TGifLayout& layout, std::vector<TRgba>& palette)
{
    if (!layout.Transparent)
        return 0;
    const unsigned index = *layout.Transparent;
    if (index < palette.size()) {
        palette[index].A = 0;
        return index;
    }
    palette.push_back(TRgba{0, 0, 0, 0});
    return static_cast<unsigned>(palette.size() - 1);
}

} // namespace

TReadResult<TPictureHeader> ReadGifHeader(std::span<const std::uint8_t> bytes)
{
    auto read = ReadGifLayout(bytes);
    if (auto* refusal = std::get_if<TRefusal>(&read))
        return *refusal;
    const TGifLayout& layout = std::get<TGifLayout>(read);
    return TPictureHeader{TPictureFormat::Gif, layout.Width, layout.Height,
                          layout.Frames,       layout.Frame, ""};
}

TReadResult<TDecodedPicture> DecodeGif(std::span<const std::uint8_t> bytes,
                                       const TPictureLimits& limits)
{
    auto read = ReadGifLayout(bytes);
    if (auto* refusal = std::get_if<TRefusal>(&read))
        return *refusal;
    const TGifLayout& layout = std::get<TGifLayout>(read);
    if (auto refusal = PictureSizeRefusal("GIF", layout.Width, layout.Height, limits))
        return *refusal;
    TDecodedPicture picture = WholePicture(layout.Width, layout.Height, TPixelForm::Palette);
    picture.Frame = layout.Frame;
    picture.Frames = layout.Frames;
    picture.Palette = layout.Palette;
    const unsigned transparentEntry = MarkTransparent(layout, picture.Palette);
    const std::vector<std::uint8_t> data = JoinedData(bytes, layout);
    if (auto refusal = DecodeFrame(data, layout, transparentEntry, nullptr))
        return *refusal;
    picture.Indices.resize(PixelCount(layout.Frame.Width(), layout.Frame.Height()));
    DecodeFrame(data, layout, transparentEntry, picture.Indices.data());
    return picture;
}
