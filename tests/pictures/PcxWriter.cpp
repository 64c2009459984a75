// Writing PCX files bit by bit from the format's description.
#include "PcxWriter.h"

#include <algorithm>

namespace pcx_writer {

// Builds a PCX file in memory from a TPcxSpec, with pixel values computed from their position, so
// that a test can work out the expected picture again through Sample. WritePcx puts the header
// first, then packs each row with RowBytes and appends it raw or run-length coded. LineBytes sets
// the plane stride for both the header field and the packed rows, so the two agree. Nothing is
// kept between calls.
unsigned Sample(const TPcxSpec& drawn, int x, int y, unsigned plane)
{
    const unsigned bits = drawn.Planes > 1 && drawn.Bits == 8 ? 8 : drawn.Bits * drawn.Planes;
    return static_cast<unsigned>(x * 7 + y * 5 + x * y + static_cast<int>(plane) * 91) %
           (1u << bits);
}

std::size_t LineBytes(const TPcxSpec& drawn)
{
    // Rounds the bits up to whole bytes: 13 pixels of 2 bits are 26 bits, so 4 bytes.
    const std::size_t bytes = (static_cast<std::size_t>(drawn.Width) * drawn.Bits + 7) / 8;
    return bytes + bytes % 2 + drawn.ExtraLineBytes;
}

TBytes RowBytes(const TPcxSpec& drawn, int y)
{
    const std::size_t line = LineBytes(drawn);
    TBytes row(line * drawn.Planes, 0);
    for (unsigned plane = 0; plane < drawn.Planes; ++plane)
        for (int x = 0; x < drawn.Width; ++x) {
            unsigned value = drawn.Bits == 8 && drawn.Planes > 1 ? Sample(drawn, x, y, plane)
                                                                 : Sample(drawn, x, y);
            // With one-bit planes the entry is split across them, plane p taking bit p: entry 5
            // sets its pixel in planes 0 and 2.
            if (drawn.Planes > 1 && drawn.Bits == 1)
                value = value >> plane & 1;
            const std::size_t bit = static_cast<std::size_t>(x) * drawn.Bits;
            // The leftmost pixel takes the highest bits: at 2 bits, x = 5 starts at bit 10, so it
            // goes into byte 1 shifted left by 4. OR keeps the neighbours already placed there.
            row[plane * line + bit / 8] |=
                static_cast<std::uint8_t>(value << (8 - drawn.Bits - bit % 8));
        }
    return row;
}

void AppendCoded(TBytes& out, const TBytes& bytes)
{
    for (std::size_t i = 0; i < bytes.size();) {
        std::size_t n = 1;
        // The count shares its byte with the two marker bits, so 63 is the most it holds; 100
        // equal bytes become runs of 63 and 37.
        while (i + n < bytes.size() && n < 63 && bytes[i + n] == bytes[i])
            ++n;
        // A lone byte of 0xC0 or more would read as a count, so 0xC5 is written as 0xC1 0xC5.
        if (n > 1 || bytes[i] >= 0xC0)
            out.push_back(static_cast<std::uint8_t>(0xC0 | n));
        out.push_back(bytes[i]);
        i += n;
    }
}

// Overwrites two bytes in place, so `out` must already reach past `at + 1`; bits above the
// sixteenth are dropped.
void PutLe16(TBytes& out, std::size_t at, unsigned value)
{
    out[at] = static_cast<std::uint8_t>(value);
    out[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

TBytes HeaderPalette()
{
    TBytes palette;
    for (unsigned i = 0; i < 16; ++i)
        palette.insert(palette.end(),
                       {static_cast<std::uint8_t>(i * 16), static_cast<std::uint8_t>(255 - i * 16),
                        static_cast<std::uint8_t>(i * 5)});
    return palette;
}

TBytes Header(const TPcxSpec& drawn, const TBytes& palette)
{
    TBytes header(128, 0);
    header[0] = 0x0A;
    header[1] = static_cast<std::uint8_t>(drawn.Version);
    header[2] = drawn.Coded ? 1 : 0;
    header[3] = static_cast<std::uint8_t>(drawn.Bits);
    // The fields hold the last column and row, not the size: width 13 is stored as 12, the first
    // corner staying at 0, 0.
    PutLe16(header, 8, static_cast<unsigned>(drawn.Width - 1));
    PutLe16(header, 10, static_cast<unsigned>(drawn.Height - 1));
    std::copy(palette.begin(), palette.end(), header.begin() + 16);
    header[65] = static_cast<std::uint8_t>(drawn.Planes);
    PutLe16(header, 66, static_cast<unsigned>(LineBytes(drawn)));
    return header;
}

TBytes TailPalette()
{
    TBytes tail = {0x0C};
    for (unsigned i = 0; i < 256; ++i)
        tail.insert(tail.end(), {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i),
                                 static_cast<std::uint8_t>(i / 2)});
    return tail;
}

TBytes WritePcx(const TPcxSpec& drawn, const TBytes& palette)
{
    TBytes file = Header(drawn, palette);
    TBytes all;
    for (int y = 0; y < drawn.Height; ++y) {
        const TBytes row = RowBytes(drawn, y);
        if (!drawn.Coded)
            file.insert(file.end(), row.begin(), row.end());
        else if (drawn.OneStream)
            all.insert(all.end(), row.begin(), row.end());
        else
            AppendCoded(file, row);
    }
    // Holds the rows only when they are coded as one stream, letting runs cross row ends;
    // otherwise it is empty and adds nothing.
    AppendCoded(file, all);
    if (drawn.Bits == 8 && drawn.Planes == 1) {
        const TBytes tail = TailPalette();
        file.insert(file.end(), tail.begin(), tail.end());
    }
    return file;
}

} // namespace pcx_writer
