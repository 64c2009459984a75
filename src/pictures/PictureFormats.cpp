// Picture signatures and the sizes in their headers.
#include "pictures/PictureFormats.h"

#include "pictures/BmpDecoder.h"
#include "pictures/GifDecoder.h"
#include "pictures/LbmDecoder.h"
#include "pictures/PcxDecoder.h"
#include "pictures/PngDecoder.h"

#include <algorithm>

namespace {

// Reads the bytes without running past their end. It keeps a reference, so the vector must outlive
// it.
class TBytes
{
public:
    explicit TBytes(const std::vector<std::uint8_t>& bytes) : bytes(bytes) {}
    bool Has(std::size_t end) const { return end <= bytes.size(); }
    // A byte past the end reads as 0, so a 0 from here may also mean that the file is too short;
    // Has tells the two apart.
    unsigned At(std::size_t i) const { return i < bytes.size() ? bytes[i] : 0; }
    bool Text(std::size_t i, const char* text) const
    {
        // The cast matters for bytes above 0x7F: where char is signed, 0x89 would otherwise turn
        // negative and never equal the 137 that At returns.
        for (std::size_t k = 0; text[k] != 0; ++k)
            if (At(i + k) != static_cast<unsigned char>(text[k]) || !Has(i + k + 1))
                return false;
        return true;
    }

private:
    const std::vector<std::uint8_t>& bytes;
};

// A header read by the decoder of its format, with its refusal as the problem.
TPictureHeader FromDecoder(TPictureFormat format, const TReadResult<TPictureHeader>& read)
{
    // The format is kept but the size is 0 by 0, so Problem has to be looked at before the size is
    // used.
    if (const auto* refusal = std::get_if<TRefusal>(&read))
        return TPictureHeader{format, 0, 0, 1, {}, refusal->Message};
    return std::get<TPictureHeader>(read);
}

// One byte, 0x0A, is a weak signature, so the version, encoding and bits must fit as well. The
// bytes 0A 05 01 08 pass; a text that starts with a line feed and then "a" fails, as 0x61 is above
// 5. A file under four bytes fails too, its bits reading as 0.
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
    const TPictureFormat format = RecognisePicture(bytes);
    switch (format) {
    case TPictureFormat::Png:
        return FromDecoder(format, ReadPngHeader(bytes));
    case TPictureFormat::Bmp:
        return FromDecoder(format, ReadBmpHeader(bytes));
    case TPictureFormat::Gif:
        return FromDecoder(format, ReadGifHeader(bytes));
    case TPictureFormat::Lbm:
        return FromDecoder(format, ReadLbmHeader(bytes));
    case TPictureFormat::Pcx:
        return FromDecoder(format, ReadPcxHeader(bytes));
    case TPictureFormat::Bsave:
        // The size is the fixed one of the screen, with nothing read from the file, so a dump's
        // faults show only when it is decoded.
        return WholeHeader(format, 320, 200);
    default:
        // Problem is empty here too, so an empty Problem means a readable picture only when Format
        // is not Unknown.
        return TPictureHeader{};
    }
}

TPictureHeader WholeHeader(TPictureFormat format, int width, int height)
{
    // The values go by position and must follow the order of TPictureHeader's fields.
    return TPictureHeader{format, width, height, 1, RectAt(0, 0, width, height), ""};
}

// Each signature starts with a different byte, so no file can match two of them and the order of
// the tests does not change the answer.
TPictureFormat RecognisePicture(const std::vector<std::uint8_t>& bytes)
{
    const TBytes b(bytes);
    if (b.Text(0, "\x89PNG"))
        return TPictureFormat::Png;
    if (b.Text(0, "BM") && b.Has(26))
        return TPictureFormat::Bmp;
    if (b.Text(0, "GIF87a") || b.Text(0, "GIF89a"))
        return TPictureFormat::Gif;
    // Bytes 4 to 7 hold the chunk's length and are passed over. The space in "PBM " is part of the
    // four-letter type.
    if (b.Text(0, "FORM") && (b.Text(8, "ILBM") || b.Text(8, "PBM ")))
        return TPictureFormat::Lbm;
    if (IsPcx(b))
        return TPictureFormat::Pcx;
    if (b.At(0) == 0xFD && b.Has(7))
        return TPictureFormat::Bsave;
    return TPictureFormat::Unknown;
}
