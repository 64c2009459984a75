// Reading a BMP's file header, information header, colour masks and palette.
#include "pictures/BmpHeader.h"

#include "pictures/LittleEndian.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdio>
#include <optional>
#include <string>

namespace {

constexpr std::uint32_t FileHeaderBytes = 14;

// Windows' headers of 40 bytes and its V2 to V5, OS/2 1.x's 12 bytes with 3-byte palette
// entries, and OS/2 2.x's 64 bytes, which writers may cut to any length from 16.
enum class THeaderKind
{
    Core,
    Windows,
    Os2
};

TRefusal Unread(const std::string& form)
{
    return TRefusal{"BMP picture " + form + ", which mvtiles does not read"};
}

std::optional<THeaderKind> KindOf(std::uint32_t size)
{
    if (size == 12)
        return THeaderKind::Core;
    if (size == 40 || size == 52 || size == 56 || size == 108 || size == 124)
        return THeaderKind::Windows;
    if (size >= 16 && size <= 64)
        return THeaderKind::Os2;
    return std::nullopt;
}

// The information header's fields by their offset in it; a field a short OS/2 header leaves
// out reads as 0, as that format defines.
class TInfoHeader
{
public:
    TInfoHeader(const TLittleEndianBytes& b, std::uint32_t size) : b(b), size(size) {}
    std::uint32_t Size() const { return size; }
    std::uint16_t U16(std::uint32_t at) const
    {
        return at + 2 <= size ? b.U16(FileHeaderBytes + at) : 0;
    }
    std::uint32_t U32(std::uint32_t at) const
    {
        return at + 4 <= size ? b.U32(FileHeaderBytes + at) : 0;
    }

private:
    const TLittleEndianBytes& b;
    std::uint32_t size;
};

// The coding a compression number names, with whether a fourth mask, alpha's, follows the
// three of a 40-byte header.
struct TCoding
{
    TBmpCoding Coding;
    bool AlphaMaskAfter;
};

TReadResult<TCoding> CodingOf(std::uint32_t compression, THeaderKind kind)
{
    switch (compression) {
    case 0:
        return TCoding{TBmpCoding::Rgb, false};
    case 1:
        return TCoding{TBmpCoding::Rle8, false};
    case 2:
        return TCoding{TBmpCoding::Rle4, false};
    default:
        break;
    }
    if (kind == THeaderKind::Os2 && compression == 3)
        return Unread("compressed with Huffman coding");
    if (kind == THeaderKind::Os2 && compression == 4)
        return Unread("compressed as RLE24");
    if (kind == THeaderKind::Windows && (compression == 3 || compression == 6))
        return TCoding{TBmpCoding::BitFields, compression == 6};
    if (kind == THeaderKind::Windows && compression == 4)
        return Unread("holding a JPEG picture");
    if (kind == THeaderKind::Windows && compression == 5)
        return Unread("holding a PNG picture");
    return Unread("of compression " + std::to_string(compression));
}

const char* CodingName(TBmpCoding coding)
{
    return coding == TBmpCoding::Rle8 ? "RLE8" : coding == TBmpCoding::Rle4 ? "RLE4" : "";
}

// Whether the coding and the bits a pixel go together.
std::optional<TRefusal> FormRefusal(unsigned bits, TBmpCoding coding, bool topDown)
{
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return Unread("of " + std::to_string(bits) + " bits a pixel");
    const bool rle = coding == TBmpCoding::Rle8 || coding == TBmpCoding::Rle4;
    if (rle && bits != (coding == TBmpCoding::Rle8 ? 8u : 4u))
        return DamagedBmp(std::string("it is compressed as ") + CodingName(coding) + " at " +
                          std::to_string(bits) + " bits a pixel");
    if (rle && topDown)
        return DamagedBmp(std::string("it is stored top down, which ") + CodingName(coding) +
                          " cannot be");
    if (coding == TBmpCoding::BitFields && bits != 16 && bits != 32)
        return Unread("of " + std::to_string(bits) + " bits a pixel with colour masks");
    return std::nullopt;
}

std::string Hex(std::uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", value);
    return text;
}

// A mask must be one run of bits inside the pixel, apart from every other mask.
std::optional<TRefusal> MasksRefusal(const TBmpMasks& masks, unsigned bits)
{
    const std::pair<const char*, std::uint32_t> named[] = {
        {"red", masks.Red}, {"green", masks.Green}, {"blue", masks.Blue}, {"alpha", masks.Alpha}};
    for (const auto& [name, mask] : named) {
        const std::uint32_t run = mask == 0 ? 0 : mask >> std::countr_zero(mask);
        if ((run & (run + 1)) != 0)
            return DamagedBmp(std::string("its ") + name + " mask " + Hex(mask) +
                              " is not one run of bits");
        if (bits == 16 && mask > 0xFFFF)
            return DamagedBmp(std::string("its ") + name + " mask " + Hex(mask) +
                              " lies outside its 16-bit pixels");
    }
    if ((masks.Red & masks.Green) || (masks.Red & masks.Blue) || (masks.Green & masks.Blue) ||
        ((masks.Red | masks.Green | masks.Blue) & masks.Alpha))
        return DamagedBmp("its colour masks overlap");
    return std::nullopt;
}

// The masks of a file that gives none: 5 bits a channel at 16 bits, a byte at 32.
TBmpMasks DefaultMasks(unsigned bits)
{
    if (bits == 16)
        return TBmpMasks{0x7C00, 0x03E0, 0x001F, 0};
    return TBmpMasks{0xFF0000, 0xFF00, 0xFF, 0xFF000000};
}

// Reads the masks into the layout; returns where the headers end, the masks after a 40-byte
// header included.
TReadResult<std::uint64_t> ReadMasks(const TLittleEndianBytes& b, const TInfoHeader& info,
                                     bool alphaMaskAfter, TBmpLayout& layout)
{
    std::uint64_t end = FileHeaderBytes + std::uint64_t{info.Size()};
    if (layout.Coding != TBmpCoding::BitFields) {
        if (layout.Bits == 16 || layout.Bits == 32)
            layout.Masks = DefaultMasks(layout.Bits);
        layout.AlphaWhenAnySet = layout.Bits == 32;
        return end;
    }
    TBmpMasks& masks = layout.Masks;
    if (info.Size() >= 52) {
        masks = TBmpMasks{info.U32(40), info.U32(44), info.U32(48), info.U32(52)};
    } else {
        const std::uint64_t count = alphaMaskAfter ? 4 : 3;
        if (!b.Has(end, 4 * count))
            return DamagedBmp("its colour masks are cut short");
        masks = TBmpMasks{b.U32(end), b.U32(end + 4), b.U32(end + 8),
                          alphaMaskAfter ? b.U32(end + 12) : 0};
        end += 4 * count;
    }
    if (auto refusal = MasksRefusal(masks, layout.Bits))
        return *refusal;
    return end;
}

// Reads the palette of 1, 4 and 8 bits a pixel, which lies between the headers and the pixel
// data: as many entries as the header says, or as fit there when fewer do.
std::optional<TRefusal> ReadPalette(const TLittleEndianBytes& b, THeaderKind kind,
                                    std::uint32_t colorsUsed, std::uint64_t at, TBmpLayout& layout)
{
    if (layout.Bits > 8)
        return std::nullopt;
    const std::uint64_t entryBytes = kind == THeaderKind::Core ? 3 : 4;
    std::uint64_t count = std::uint64_t{1} << layout.Bits;
    if (colorsUsed != 0)
        count = std::min<std::uint64_t>(count, colorsUsed);
    count = std::min(count, (layout.DataAt - at) / entryBytes);
    if (count == 0)
        return DamagedBmp("it has no palette");
    if (!b.Has(at, count * entryBytes))
        return DamagedBmp("its palette is cut short");
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::uint64_t entry = at + i * entryBytes;
        layout.Palette.push_back(TRgba{b.U8(entry + 2), b.U8(entry + 1), b.U8(entry), 255});
    }
    return std::nullopt;
}

// Width and height from the header: OS/2 1.x's are unsigned words, the others signed longs,
// whose negative height stores the rows top down.
std::optional<TRefusal> ReadSize(const TInfoHeader& info, THeaderKind kind, TBmpLayout& layout)
{
    const bool core = kind == THeaderKind::Core;
    const long width = core ? info.U16(4) : static_cast<std::int32_t>(info.U32(4));
    const long stored = core ? info.U16(6) : static_cast<std::int32_t>(info.U32(8));
    // The one negative height with no positive counterpart is a size of nothing.
    const long height = stored < 0 && stored != INT32_MIN ? -stored : stored;
    const TPictureLimits any{INT_MAX, INT_MAX};
    if (auto refusal = PictureSizeRefusal("BMP", width, height, any))
        return refusal;
    layout.Width = static_cast<int>(width);
    layout.Height = static_cast<int>(height);
    layout.TopDown = stored < 0;
    return std::nullopt;
}

} // namespace

std::uint64_t BmpRowBytes(int width, unsigned bits)
{
    return (static_cast<std::uint64_t>(width) * bits + 31) / 32 * 4;
}

TRefusal DamagedBmp(const std::string& what)
{
    return TRefusal{"damaged BMP picture: " + what};
}

TReadResult<TBmpLayout> ReadBmpLayout(std::span<const std::uint8_t> bytes)
{
    const TLittleEndianBytes b(bytes);
    if (!b.Has(0, FileHeaderBytes + 4))
        return DamagedBmp("its header is cut short");
    if (b.U8(0) != 'B' || b.U8(1) != 'M')
        return DamagedBmp("it does not begin with BM");
    const std::uint32_t infoSize = b.U32(FileHeaderBytes);
    const auto kind = KindOf(infoSize);
    if (!kind)
        return Unread("with a header of " + std::to_string(infoSize) + " bytes");
    if (!b.Has(FileHeaderBytes, infoSize))
        return DamagedBmp("its header is cut short");
    const TInfoHeader info(b, infoSize);
    const bool core = *kind == THeaderKind::Core;

    TBmpLayout layout;
    if (auto refusal = ReadSize(info, *kind, layout))
        return *refusal;
    layout.Bits = core ? info.U16(10) : info.U16(14);
    const auto coding = CodingOf(core ? 0 : info.U32(16), *kind);
    if (auto* refusal = std::get_if<TRefusal>(&coding))
        return *refusal;
    layout.Coding = std::get<TCoding>(coding).Coding;
    if (auto refusal = FormRefusal(layout.Bits, layout.Coding, layout.TopDown))
        return *refusal;

    const auto headersEnd = ReadMasks(b, info, std::get<TCoding>(coding).AlphaMaskAfter, layout);
    if (auto* refusal = std::get_if<TRefusal>(&headersEnd))
        return *refusal;
    const std::uint64_t end = std::get<std::uint64_t>(headersEnd);
    layout.DataAt = b.U32(10);
    if (layout.DataAt < end)
        return DamagedBmp("its pixels begin at byte " + std::to_string(layout.DataAt) +
                          ", inside its headers");
    if (auto refusal = ReadPalette(b, *kind, core ? 0 : info.U32(32), end, layout))
        return *refusal;
    return layout;
}
