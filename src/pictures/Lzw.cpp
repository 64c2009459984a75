// GIF's LZW decoder: a table of up to 4096 strings, each a shorter one plus a byte.
#include "pictures/Lzw.h"

#include <array>

namespace {

constexpr unsigned MaxCodes = 4096;
constexpr int MaxBits = 12;

// Codes read least significant bit first from the joined data.
class TCodeReader
{
public:
    explicit TCodeReader(std::span<const std::uint8_t> data) : data(data) {}
    // The next code of `bits` bits (at most 12, so within three bytes), or false when the data
    // holds no whole code more.
    bool Next(int bits, unsigned& code)
    {
        const auto size = static_cast<unsigned>(bits);
        if (position + size > std::uint64_t{data.size()} * 8)
            return false;
        const std::size_t at = position / 8;
        std::uint32_t window = data[at];
        if (at + 1 < data.size())
            window |= static_cast<std::uint32_t>(data[at + 1]) << 8;
        if (at + 2 < data.size())
            window |= static_cast<std::uint32_t>(data[at + 2]) << 16;
        code = window >> (position % 8) & ((1u << size) - 1);
        position += size;
        return true;
    }

private:
    std::span<const std::uint8_t> data;
    std::uint64_t position = 0;
};

// The strings: each code past the literals is a shorter code's string plus one byte.
class TStringTable
{
public:
    explicit TStringTable(int codeSize) : clear(1u << codeSize)
    {
        for (unsigned i = 0; i < clear; ++i) {
            last[i] = static_cast<std::uint8_t>(i);
            first[i] = static_cast<std::uint8_t>(i);
            length[i] = 1;
        }
    }
    unsigned Clear() const { return clear; }
    unsigned End() const { return clear + 1; }
    bool Defines(unsigned code) const { return code < clear || (code > End() && code < next); }
    unsigned Next() const { return next; }
    void Reset() { next = clear + 2; }
    std::uint8_t First(unsigned code) const { return first[code]; }
    // Adds the string of `prefix` plus `byte`, while the table has room.
    void Add(unsigned prefix, std::uint8_t byte)
    {
        if (next >= MaxCodes)
            return;
        previous[next] = static_cast<std::uint16_t>(prefix);
        last[next] = byte;
        first[next] = first[prefix];
        length[next] = static_cast<std::uint16_t>(length[prefix] + 1);
        ++next;
    }
    // The string of a defined code, written into `out`.
    std::span<const std::uint8_t> String(unsigned code, std::array<std::uint8_t, MaxCodes>& out)
    {
        const std::size_t size = length[code];
        for (std::size_t i = size; i-- > 0; code = previous[code])
            out[i] = last[code];
        return std::span<const std::uint8_t>(out.data(), size);
    }

private:
    unsigned clear;
    unsigned next = clear + 2;
    std::array<std::uint16_t, MaxCodes> previous{};
    std::array<std::uint8_t, MaxCodes> last{};
    std::array<std::uint8_t, MaxCodes> first{};
    std::array<std::uint16_t, MaxCodes> length{};
};

} // namespace

TLzwOutcome DecodeGifLzw(std::span<const std::uint8_t> data, int codeSize, std::size_t pixels,
                         const std::function<bool(std::span<const std::uint8_t>)>& put)
{
    TCodeReader reader(data);
    TStringTable table(codeSize);
    std::array<std::uint8_t, MaxCodes> string{};
    int bits = codeSize + 1;
    bool havePrevious = false;
    unsigned previous = 0;
    TLzwOutcome outcome;
    while (outcome.Pixels < pixels) {
        unsigned code = 0;
        if (!reader.Next(bits, code))
            return TLzwOutcome{TLzwEnd::DataEnded, outcome.Pixels, 0};
        if (code == table.Clear()) {
            table.Reset();
            bits = codeSize + 1;
            havePrevious = false;
            continue;
        }
        if (code == table.End())
            return TLzwOutcome{TLzwEnd::EndCode, outcome.Pixels, 0};
        if (table.Defines(code)) {
            if (havePrevious)
                table.Add(previous, table.First(code));
        } else if (havePrevious && code == table.Next()) {
            // The string being defined by this very code: the previous one plus its own first byte.
            table.Add(previous, table.First(previous));
        } else {
            return TLzwOutcome{TLzwEnd::UnknownCode, outcome.Pixels, code};
        }
        const auto decoded = table.String(code, string);
        const std::size_t taken = std::min(decoded.size(), pixels - outcome.Pixels);
        outcome.Pixels += taken;
        if (!put(decoded.first(taken)))
            return TLzwOutcome{TLzwEnd::Stopped, outcome.Pixels, 0};
        previous = code;
        havePrevious = true;
        if (table.Next() == (1u << bits) && bits < MaxBits)
            ++bits;
    }
    return outcome;
}
