// Picture signatures and the sizes in their headers.
#include "pictures/PictureFormats.h"

#include "pictures/BmpDecoder.h"
#include "pictures/CgaPcx.h"
#include "pictures/GifDecoder.h"
#include "pictures/ImageFile.h"

#include <algorithm>

namespace {

class TBytes
{
public:
    explicit TBytes(const std::vector<std::uint8_t>& bytes) : bytes(bytes) {}
    bool Has(std::size_t end) const { return end <= bytes.size(); }
    unsigned At(std::size_t i) const { return i < bytes.size() ? bytes[i] : 0; }
    unsigned Le16(std::size_t i) const { return At(i) | At(i + 1) << 8; }
    std::int32_t Le32(std::size_t i) const
    {
        return static_cast<std::int32_t>(Le16(i) | static_cast<std::uint32_t>(Le16(i + 2)) << 16);
    }
    unsigned Be16(std::size_t i) const { return At(i) << 8 | At(i + 1); }
    std::uint32_t Be32(std::size_t i) const
    {
        return static_cast<std::uint32_t>(Be16(i)) << 16 | Be16(i + 2);
    }
    bool Text(std::size_t i, const char* text) const
    {
        for (std::size_t k = 0; text[k] != 0; ++k)
            if (At(i + k) != static_cast<unsigned char>(text[k]) || !Has(i + k + 1))
                return false;
        return true;
    }
    std::size_t Size() const { return bytes.size(); }
    const std::vector<std::uint8_t>& Bytes() const { return bytes; }

private:
    const std::vector<std::uint8_t>& bytes;
};

TPictureHeader Header(TPictureFormat format, long width, long height, std::string problem = "")
{
    if (problem.empty() && (width <= 0 || height <= 0 || width > 0xFFFFFF || height > 0xFFFFFF))
        problem = "damaged " + std::string(PictureFormatName(format)) +
                  " picture: its header gives a size of " + std::to_string(width) + " x " +
                  std::to_string(height);
    const int w = static_cast<int>(width);
    const int h = static_cast<int>(height);
    return TPictureHeader{format, w, h, 1, TPictureArea{0, 0, w, h}, std::move(problem)};
}

// A decoder's header, or its refusal as the Problem of a picture of that format.
TPictureHeader Accepted(TPictureFormat format, TReadResult<TPictureHeader> read)
{
    if (auto* refusal = std::get_if<TRefusal>(&read))
        return TPictureHeader{format, 0, 0, 1, {}, refusal->Message};
    return std::get<TPictureHeader>(read);
}

// ZSoft's PCX: a 128-byte header with the corners of the picture, the bits a pixel in each
// plane and the count of planes.
TPictureHeader Pcx(const TBytes& b)
{
    const long width = static_cast<long>(b.Le16(8)) - static_cast<long>(b.Le16(4)) + 1;
    const long height = static_cast<long>(b.Le16(10)) - static_cast<long>(b.Le16(6)) + 1;
    const unsigned bits = b.At(3);
    const unsigned planes = b.At(65);
    const bool readable = (bits == 1 && planes >= 1 && planes <= 4) ||
                          (bits == 8 && (planes == 1 || planes == 3)) || (bits == 2 && planes == 1);
    std::string problem;
    if (!b.Has(128))
        problem = "damaged PCX picture: its header is cut short";
    else if (!readable)
        problem = "a PCX picture of " + std::to_string(bits) + " bits a pixel in " +
                  std::to_string(planes) + (planes == 1 ? " plane" : " planes") +
                  ", a form mvtiles does not read";
    else if (bits == 1 && planes > 1 && !PcxHeaderHoldsColors(b.Bytes()))
        problem = "a PCX picture of " + std::to_string(planes) +
                  " planes whose header holds no colours for them";
    return Header(TPictureFormat::Pcx, width, height, problem);
}

// An IFF file: "FORM", its length, "ILBM" (planes, as Deluxe Paint saves) or "PBM " (a byte
// a pixel), then chunks; BMHD gives the size and whether a mask plane follows each row.
TPictureHeader Lbm(const TBytes& b)
{
    for (std::size_t at = 12; b.Has(at + 8);) {
        const std::uint32_t length = b.Be32(at + 4);
        if (b.Text(at, "BMHD")) {
            const unsigned masking = b.At(at + 17);
            return Header(TPictureFormat::Lbm, b.Be16(at + 8), b.Be16(at + 10),
                          masking == 1 ? "an LBM picture with a mask plane, which mvtiles "
                                         "does not read; save it with a transparent colour "
                                         "instead"
                                       : "");
        }
        at += 8 + static_cast<std::size_t>(length) + (length & 1);
    }
    return Header(TPictureFormat::Lbm, 0, 0, "damaged LBM picture: it has no BMHD header");
}

bool IsPcx(const TBytes& b)
{
    const unsigned version = b.At(1);
    return b.At(0) == 0x0A && (version <= 5 && version != 1) && b.At(2) <= 1 &&
           (b.At(3) == 1 || b.At(3) == 2 || b.At(3) == 4 || b.At(3) == 8);
}

} // namespace

const char* PictureFormatName(TPictureFormat format)
{
    switch (format) {
    case TPictureFormat::Png:
        return "PNG";
    case TPictureFormat::Bmp:
        return "BMP";
    case TPictureFormat::Gif:
        return "GIF";
    case TPictureFormat::Pcx:
        return "PCX";
    case TPictureFormat::Lbm:
        return "LBM";
    case TPictureFormat::Bsave:
        return "BSAVE";
    default:
        return "unknown";
    }
}

TPictureHeader ReadPictureHeader(const std::vector<std::uint8_t>& bytes)
{
    const TBytes b(bytes);
    if (b.Text(0, "\x89PNG")) {
        const auto size = PngHeaderSize(bytes);
        return size ? Header(TPictureFormat::Png, size->Width, size->Height)
                    : Header(TPictureFormat::Png, 0, 0, "damaged PNG picture");
    }
    if (b.Text(0, "BM") && b.Has(26))
        return Accepted(TPictureFormat::Bmp, ReadBmpHeader(bytes));
    if (b.Text(0, "GIF87a") || b.Text(0, "GIF89a"))
        return Accepted(TPictureFormat::Gif, ReadGifHeader(bytes));
    if (b.Text(0, "FORM") && (b.Text(8, "ILBM") || b.Text(8, "PBM ")))
        return Lbm(b);
    if (IsPcx(b))
        return Pcx(b);
    if (b.At(0) == 0xFD && b.Has(7))
        return TPictureHeader{TPictureFormat::Bsave, 320, 200, 1, {0, 0, 320, 200}, ""};
    return TPictureHeader{};
}
