// Unpacking packed and planar rows.
#include "pictures/PixelRows.h"

void UnpackPackedRow(std::span<const std::uint8_t> row, unsigned bits, std::span<std::uint8_t> out)
{
    if (bits == 8) {
        for (std::size_t x = 0; x < out.size(); ++x)
            out[x] = row[x];
        return;
    }
    const unsigned perByte = 8 / bits;
    const unsigned mask = (1u << bits) - 1;
    for (std::size_t x = 0; x < out.size(); ++x) {
        const unsigned shift = 8 - bits * (1 + static_cast<unsigned>(x % perByte));
        out[x] = static_cast<std::uint8_t>(row[x / perByte] >> shift & mask);
    }
}

void UnpackPlanarRow(std::span<const std::uint8_t> row, std::size_t planeBytes, unsigned planes,
                     std::span<std::uint8_t> out)
{
    for (std::size_t x = 0; x < out.size(); ++x)
        out[x] = 0;
    for (unsigned plane = 0; plane < planes; ++plane) {
        const std::uint8_t* bits = row.data() + plane * planeBytes;
        for (std::size_t x = 0; x < out.size(); ++x)
            out[x] = static_cast<std::uint8_t>(out[x] | (bits[x / 8] >> (7 - x % 8) & 1) << plane);
    }
}
