// Walking a GIF's blocks: the header and logical screen, the global colour table, extensions
// (0x21, then sub-blocks of a length byte each), image descriptors (0x2C, then a local colour
// table, a code size and the data's sub-blocks) and the trailer (0x3B).
#include "pictures/GifBlocks.h"

#include "pictures/LittleEndian.h"

#include <cstdio>

namespace {

constexpr std::size_t ScreenEnd = 13;
constexpr std::size_t DescriptorBytes = 10;

// The colour table a flags byte announces: 2^(n+1) entries of three bytes.
std::size_t TableBytes(std::uint8_t flags)
{
    return (flags & 0x80) ? 3u << ((flags & 7) + 1) : 0;
}

std::vector<TRgba> Table(const TLittleEndianBytes& b, std::size_t at, std::size_t bytes)
{
    std::vector<TRgba> table;
    for (std::size_t i = at; i < at + bytes; i += 3)
        table.push_back(TRgba{b.U8(i), b.U8(i + 1), b.U8(i + 2), 255});
    return table;
}

// A position in the file that only moves forward, every step by at least a byte, so every
// walk ends within the file's length.
class TBlockWalk
{
public:
    explicit TBlockWalk(std::span<const std::uint8_t> bytes) : b(bytes) {}
    const TLittleEndianBytes& Bytes() const { return b; }
    std::size_t At() const { return at; }
    bool Has(std::size_t count) const { return b.Has(at, count); }
    std::uint8_t Byte(std::size_t offset = 0) const { return b.U8(at + offset); }
    void Skip(std::size_t count) { at += count; }
    // Steps over sub-blocks up to and past their terminator; false when the file ends first.
    bool SkipSubBlocks()
    {
        while (Has(1) && Byte() != 0)
            at += Byte() + 1u;
        if (!Has(1))
            return false;
        ++at;
        return true;
    }

private:
    TLittleEndianBytes b;
    std::size_t at = ScreenEnd;
};

// An extension, at its introducer; a graphic control extension sets the transparent index.
std::optional<TRefusal> ReadExtension(TBlockWalk& walk, TGifLayout& layout)
{
    if (!walk.Has(3))
        return DamagedGif("it ends before its first frame");
    if (walk.Byte(1) == 0xF9) {
        if (walk.Byte(2) < 4 || !walk.Has(7))
            return DamagedGif("its graphic control extension is cut short");
        layout.Transparent.reset();
        if (walk.Byte(3) & 1)
            layout.Transparent = walk.Byte(6);
    }
    walk.Skip(2);
    if (!walk.SkipSubBlocks())
        return DamagedGif("it ends before its first frame");
    return std::nullopt;
}

// The first image descriptor, at its separator, and the frame's colours and data after it.
std::optional<TRefusal> ReadFirstFrame(TBlockWalk& walk, std::vector<TRgba> global,
                                       TGifLayout& layout)
{
    if (!walk.Has(DescriptorBytes))
        return DamagedGif("its first frame's descriptor is cut short");
    const TLittleEndianBytes& b = walk.Bytes();
    const std::size_t at = walk.At();
    layout.Frame = RectAt(b.U16(at + 1), b.U16(at + 3), b.U16(at + 5), b.U16(at + 7));
    const std::uint8_t flags = walk.Byte(9);
    layout.Interlaced = (flags & 0x40) != 0;
    walk.Skip(DescriptorBytes);
    const std::size_t table = TableBytes(flags);
    if (!walk.Has(table))
        return DamagedGif("its first frame's colour table is cut short");
    layout.Palette = table > 0 ? Table(b, walk.At(), table) : std::move(global);
    walk.Skip(table);
    if (!walk.Has(1))
        return DamagedGif("its first frame is cut short");
    layout.CodeSize = walk.Byte();
    walk.Skip(1);
    layout.DataAt = walk.At();
    if (!walk.SkipSubBlocks())
        return DamagedGif("its first frame is cut short");
    layout.DataEnd = walk.At();
    layout.Frames = 1;
    return std::nullopt;
}

std::string BlockName(std::uint8_t kind, std::size_t at)
{
    char name[64];
    std::snprintf(name, sizeof name, "an unknown block (0x%02X) at byte %zu", kind, at);
    return name;
}

// The blocks up to the first frame's data.
std::optional<TRefusal> WalkToFirstFrame(TBlockWalk& walk, std::vector<TRgba> global,
                                         TGifLayout& layout)
{
    while (true) {
        if (!walk.Has(1))
            return DamagedGif("it ends before its first frame");
        const std::uint8_t kind = walk.Byte();
        if (kind == 0x2C)
            return ReadFirstFrame(walk, std::move(global), layout);
        if (kind == 0x3B)
            return DamagedGif("it holds no frame");
        if (kind != 0x21)
            return DamagedGif(BlockName(kind, walk.At()) + " before its first frame");
        if (auto refusal = ReadExtension(walk, layout))
            return refusal;
    }
}

// The frames after the first, as far as the blocks can be walked: a file damaged there still
// has its first frame.
int FramesAfter(TBlockWalk& walk)
{
    int frames = 0;
    while (walk.Has(2)) {
        const std::uint8_t kind = walk.Byte();
        if (kind == 0x21) {
            walk.Skip(2);
            if (!walk.SkipSubBlocks())
                break;
        } else if (kind == 0x2C && walk.Has(DescriptorBytes)) {
            ++frames;
            const std::size_t table = TableBytes(walk.Byte(9));
            walk.Skip(DescriptorBytes);
            if (!walk.Has(table + 1))
                break;
            walk.Skip(table + 1);
            if (!walk.SkipSubBlocks())
                break;
        } else {
            break;
        }
    }
    return frames;
}

// The picture is the screen with the frame on it, or the frame alone when it does not fit
// there, as careless writers leave it.
std::optional<TRefusal> PlaceFrame(const TLittleEndianBytes& b, TGifLayout& layout)
{
    TRect& frame = layout.Frame;
    if (frame.IsEmpty())
        return DamagedGif("its first frame is " + std::to_string(frame.Width()) + " x " +
                          std::to_string(frame.Height()) + " pixels");
    layout.Width = b.U16(6);
    layout.Height = b.U16(8);
    if (frame.Right > layout.Width || frame.Bottom > layout.Height) {
        layout.Width = frame.Width();
        layout.Height = frame.Height();
        frame = RectAt(0, 0, layout.Width, layout.Height);
    }
    return std::nullopt;
}

} // namespace

TRefusal DamagedGif(const std::string& what)
{
    return TRefusal{"damaged GIF picture: " + what};
}

TReadResult<TGifLayout> ReadGifLayout(std::span<const std::uint8_t> bytes)
{
    TBlockWalk walk(bytes);
    const TLittleEndianBytes& b = walk.Bytes();
    const auto signature = b.Slice(0, 6);
    const std::string text(signature.begin(), signature.end());
    if (text != "GIF87a" && text != "GIF89a")
        return DamagedGif("it does not begin with GIF87a or GIF89a");
    if (!b.Has(0, ScreenEnd))
        return DamagedGif("its header is cut short");
    const std::size_t global = TableBytes(b.U8(10));
    if (!walk.Has(global))
        return DamagedGif("its global colour table is cut short");
    walk.Skip(global);
    TGifLayout layout;
    if (auto refusal = WalkToFirstFrame(walk, Table(b, ScreenEnd, global), layout))
        return *refusal;
    if (layout.Palette.empty())
        return DamagedGif("it has no colours");
    if (layout.CodeSize < 1 || layout.CodeSize > 8)
        return DamagedGif("its first frame's LZW code size is " + std::to_string(layout.CodeSize) +
                          ", not 1 to 8");
    if (auto refusal = PlaceFrame(b, layout))
        return *refusal;
    layout.Frames += FramesAfter(walk);
    return layout;
}
