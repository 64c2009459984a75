// Unpacking packed and planar rows.
#include "pictures/PixelRows.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace {

// Each byte's bits, leftmost first, as eight bytes of 0 or 1 in memory order: a plane's byte
// then sets eight pixels with one OR.
constexpr std::array<std::uint64_t, 256> SpreadBits = [] {
    std::array<std::uint64_t, 256> table{};
    for (unsigned byte = 0; byte < 256; ++byte)
        for (unsigned k = 0; k < 8; ++k) {
            // The leftmost pixel must land at the lowest address: for byte 0x80 the set bit goes
            // to shift 0 on a little-endian machine and to shift 56 on a big-endian one.
            const unsigned at = std::endian::native == std::endian::little ? k : 7 - k;
            table[byte] |= static_cast<std::uint64_t>(byte >> (7 - k) & 1) << (8 * at);
        }
    return table;
}();

} // namespace

void UnpackPackedRow(std::span<const std::uint8_t> row, unsigned bits, std::span<std::uint8_t> out)
{
    if (bits == 8) {
        std::copy_n(row.begin(), out.size(), out.begin());
        return;
    }
    const unsigned perByte = 8 / bits;
    const unsigned mask = (1u << bits) - 1;
    for (std::size_t x = 0; x < out.size(); ++x) {
        // With 2 bits a pixel, pixel 5 is the second in byte 1: the shift is 8 - 2 * 2 = 4, which
        // takes bits 5 and 4.
        const unsigned shift = 8 - bits * (1 + static_cast<unsigned>(x % perByte));
        out[x] = static_cast<std::uint8_t>(row[x / perByte] >> shift & mask);
    }
}

void UnpackPlanarRow(std::span<const std::uint8_t> row, std::size_t planeBytes, unsigned planes,
                     std::span<std::uint8_t> out)
{
    // Needed because the planes are only ORed in, which would keep old contents.
    std::fill(out.begin(), out.end(), 0);
    const std::size_t wholeBytes = out.size() / 8;
    for (unsigned plane = 0; plane < planes; ++plane) {
        const std::uint8_t* bits = row.data() + plane * planeBytes;
        for (std::size_t i = 0; i < wholeBytes; ++i) {
            std::uint64_t eight = 0;
            std::memcpy(&eight, out.data() + 8 * i, 8);
            // Each byte holds 0 or 1, so a shift of up to 7 stays within its own pixel; bits set
            // in planes 0 and 2 give 5.
            eight |= SpreadBits[bits[i]] << plane;
            std::memcpy(out.data() + 8 * i, &eight, 8);
        }
        // The last pixels go one at a time, since an eight-byte write would run past `out`: for 10
        // pixels, 8 and 9 come from the top two bits of byte 1.
        for (std::size_t x = 8 * wholeBytes; x < out.size(); ++x)
            out[x] = static_cast<std::uint8_t>(out[x] | (bits[x / 8] >> (7 - x % 8) & 1) << plane);
    }
}

bool ApplyMaskRow(std::span<const std::uint8_t> mask, std::span<std::uint8_t> pixels,
                  std::span<std::uint8_t> unset)
{
    const std::size_t wholeBytes = pixels.size() / 8;
    bool any = false;
    for (std::size_t i = 0; i < wholeBytes; ++i) {
        any = any || mask[i] != 0xFF;
        std::uint64_t eight = 0;
        std::memcpy(&eight, pixels.data() + 8 * i, 8);
        // Multiplying by 0xFF turns each 1 into 0xFF without a carry into the next byte, so the
        // AND keeps or clears whole pixels.
        eight &= SpreadBits[mask[i]] * 0xFF;
        std::memcpy(pixels.data() + 8 * i, &eight, 8);
        // The cast is needed because ~ works on an int and would give a negative index. A mask of
        // 0xF0 becomes 0x0F, marking the last four pixels unset.
        const std::uint64_t cleared = SpreadBits[static_cast<std::uint8_t>(~mask[i])];
        std::memcpy(unset.data() + 8 * i, &cleared, 8);
    }
    // Going bit by bit also keeps padding bits after the last pixel out of the result.
    for (std::size_t x = 8 * wholeBytes; x < pixels.size(); ++x) {
        const bool set = mask[x / 8] >> (7 - x % 8) & 1;
        any = any || !set;
        pixels[x] = set ? pixels[x] : 0;
        unset[x] = set ? 0 : 1;
    }
    return any;
}
