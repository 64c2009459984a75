// GIF's variable-length LZW: codes of 2 to 12 bits, least significant bit first, with a clear
// code and an end code after the literals.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

enum class TLzwEnd
{
    Full,        // `pixels` were decoded; whatever follows is not read
    EndCode,     // the end code came first
    DataEnded,   // the data ended first
    UnknownCode, // a code not yet in the table (Code says which)
    Stopped      // put asked to stop
};

struct TLzwOutcome
{
    TLzwEnd End = TLzwEnd::Full;
    std::size_t Pixels = 0; // decoded
    unsigned Code = 0;
};

// Decodes `data` (the sub-blocks' bytes, joined) whose literals have `codeSize` bits (1 to 8),
// handing the pixels to `put` a code's string at a time, until `pixels` are out (the last string
// cut there), the codes end or put returns false. Takes no memory beyond its fixed table.
TLzwOutcome DecodeGifLzw(std::span<const std::uint8_t> data, int codeSize, std::size_t pixels,
                         const std::function<bool(std::span<const std::uint8_t>)>& put);
