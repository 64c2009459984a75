// The BMP writer of the decoder's tests.
#include "BmpWriter.h"

#include <cstdlib>

namespace bmp_writer {

namespace {

TBytes InfoHeader(const TBmp& bmp)
{
    TBytes info;
    PutLe32(info, bmp.Header);
    if (bmp.Header == 12) {
        for (const unsigned field : {unsigned(bmp.Width), unsigned(bmp.Height), 1u, bmp.Bits})
            PutLe16(info, field);
        return info;
    }
    PutLe32(info, static_cast<std::uint32_t>(bmp.Width));
    PutLe32(info, static_cast<std::uint32_t>(bmp.Height));
    PutLe16(info, 1);
    PutLe16(info, bmp.Bits);
    for (const std::uint32_t field : {bmp.Compression, 0u, 2835u, 2835u, bmp.ColorsUsed, 0u})
        PutLe32(info, field);
    if (bmp.Header >= 52)
        for (const std::uint32_t mask : bmp.Masks)
            PutLe32(info, mask);
    // OS/2's shorter headers are the same fields cut short; larger ones end in zeros.
    info.resize(bmp.Header, 0);
    return info;
}

// Rows packed with the leftmost pixel in the top bits, each padded to 4 bytes, bottom up unless
// the height is negative.
TBytes Rows(const TBmp& bmp)
{
    const auto height = static_cast<std::size_t>(std::abs(bmp.Height));
    const auto width = static_cast<std::size_t>(bmp.Width);
    const std::size_t rowBytes = (width * bmp.Bits + 31) / 32 * 4;
    TBytes rows(rowBytes * height);
    for (std::size_t y = 0; y < height; ++y) {
        std::uint8_t* row = rows.data() + (bmp.Height < 0 ? y : height - 1 - y) * rowBytes;
        for (std::size_t x = 0; x < width; ++x) {
            // Wide enough for the bytes of a pixel of any depth a hostile header gives.
            const std::uint64_t value = bmp.Pixels[y * width + x];
            const std::size_t bit = x * bmp.Bits;
            if (bmp.Bits < 8)
                row[bit / 8] |= static_cast<std::uint8_t>(value << (8 - bmp.Bits - bit % 8));
            for (unsigned b = 0; bmp.Bits >= 8 && b < bmp.Bits / 8; ++b)
                row[bit / 8 + b] = static_cast<std::uint8_t>(value >> (8 * b));
        }
    }
    return rows;
}

} // namespace

TBytes BmpFile(const TBmp& bmp)
{
    TBytes headers = InfoHeader(bmp);
    if (bmp.Header < 52)
        for (const std::uint32_t mask : bmp.Masks)
            PutLe32(headers, mask);
    for (const TRgba& c : bmp.Palette) {
        headers.insert(headers.end(), {c.B, c.G, c.R});
        if (bmp.Header != 12)
            headers.push_back(0);
    }
    const auto dataAt = bmp.DataAt.value_or(static_cast<std::uint32_t>(14 + headers.size()));
    const TBytes data = bmp.Data ? *bmp.Data : Rows(bmp);
    TBytes file = {'B', 'M'};
    PutLe32(file, static_cast<std::uint32_t>(14 + headers.size() + data.size()));
    PutLe32(file, 0);
    PutLe32(file, dataAt);
    file.insert(file.end(), headers.begin(), headers.end());
    file.insert(file.end(), data.begin(), data.end());
    return file;
}

} // namespace bmp_writer
