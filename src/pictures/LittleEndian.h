// Bounds-checked reading of little-endian fields at offsets of a file held in memory, for the
// BMP and GIF decoders.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

class TLittleEndianBytes
{
public:
    explicit TLittleEndianBytes(std::span<const std::uint8_t> bytes) : bytes(bytes) {}

    std::size_t Size() const { return bytes.size(); }
    // Whether `count` bytes from `at` lie inside the file, for any at and count.
    bool Has(std::uint64_t at, std::uint64_t count) const
    {
        return at <= bytes.size() && count <= bytes.size() - at;
    }
    // The field at `at`; a byte past the end reads as 0, which callers never take for a value
    // because they ask Has for the whole section first.
    std::uint8_t U8(std::uint64_t at) const { return at < bytes.size() ? bytes[at] : 0; }
    std::uint16_t U16(std::uint64_t at) const
    {
        return static_cast<std::uint16_t>(U8(at) | U8(at + 1) << 8);
    }
    std::uint32_t U32(std::uint64_t at) const
    {
        return U16(at) | static_cast<std::uint32_t>(U16(at + 2)) << 16;
    }
    // The `count` bytes from `at`, or none when they do not all lie inside the file.
    std::span<const std::uint8_t> Slice(std::uint64_t at, std::uint64_t count) const
    {
        return Has(at, count) ? bytes.subspan(at, count) : std::span<const std::uint8_t>();
    }

private:
    std::span<const std::uint8_t> bytes;
};
