// Reading a file's numbers and spans in order, every read checked against the file's end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

// A cursor over the bytes. A read past the end gives 0 (or an empty span) and moves to the end;
// a parser asks Has or Left before the fields it needs.
class TByteReader
{
public:
    explicit TByteReader(std::span<const std::uint8_t> bytes) : bytes(bytes) {}

    std::size_t Left() const { return bytes.size() - at; }
    bool Has(std::size_t count) const { return count <= Left(); }

    std::uint8_t U8()
    {
        const auto taken = Take(1);
        return taken.empty() ? 0 : taken[0];
    }
    std::uint16_t Le16()
    {
        const unsigned low = U8();
        return static_cast<std::uint16_t>(low | static_cast<unsigned>(U8()) << 8);
    }
    std::uint16_t Be16()
    {
        const unsigned high = U8();
        return static_cast<std::uint16_t>(high << 8 | U8());
    }
    std::uint32_t Be32()
    {
        const std::uint32_t high = Be16();
        return high << 16 | Be16();
    }
    // The next `count` bytes; an empty span, the reader at the end, when fewer are left.
    std::span<const std::uint8_t> Take(std::size_t count)
    {
        if (!Has(count)) {
            at = bytes.size();
            return {};
        }
        const auto taken = bytes.subspan(at, count);
        at += count;
        return taken;
    }
    void Skip(std::size_t count) { (void)Take(count); }
    // Whether the next bytes are `text` (a chunk's four letters); reads them either way.
    bool Text(const char (&text)[5])
    {
        const auto taken = Take(4);
        if (taken.empty())
            return false;
        for (std::size_t i = 0; i < 4; ++i)
            if (taken[i] != static_cast<unsigned char>(text[i]))
                return false;
        return true;
    }

private:
    std::span<const std::uint8_t> bytes;
    std::size_t at = 0;
};
