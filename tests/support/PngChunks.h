// Building PNG files by hand, chunk by chunk with right checksums, for the tests, the fuzz
// targets and the benchmarks that need pictures no encoder would write.
#pragma once

#include <cstdint>
#include <vector>
#include <zlib.h>

// A 32-bit number as PNG stores it, most significant byte first.
inline void PutWord(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(v >> shift));
}

// One chunk: its length, type, data and the CRC of type and data.
inline void PutChunk(std::vector<std::uint8_t>& out, const char* type,
                     const std::vector<std::uint8_t>& data)
{
    PutWord(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    PutWord(out, static_cast<std::uint32_t>(
                     crc32(0, out.data() + start, static_cast<uInt>(out.size() - start))));
}
