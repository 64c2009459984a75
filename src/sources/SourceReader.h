// Arrays read back from a game's sources: C arrays and assembler data lines, of bytes, of
// 2- and 4-byte integers and of structs of integers, as the bytes they hold in memory.
#pragma once

#include "core/Refusal.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The most bytes an array may give: a whole bank's.
constexpr std::size_t MaxArrayBytes = 8192;
// The most integers of a group that --interleave counts.
constexpr int MaxInterleave = 16;

// How an array's integers become bytes, and which array is read.
struct TSourceReading
{
    std::optional<std::string> Name; // the array read; without it, the first one of bytes
    bool BigEndian = false;          // each integer high byte first, not low byte first
    int Every = 1;                   // of each group of Every integers, only the one at Keep
    int Keep = 0;
    // Type names the source uses but defines elsewhere, and the integer type each stands for:
    // {"U16", "unsigned short"}.
    std::vector<std::pair<std::string, std::string>> Types;
    std::string FileName; // the source's, so that advice may name the file beside it
};

struct TSourceArray
{
    std::string Name; // "" for assembler data before any label
    std::vector<std::uint8_t> Bytes;
};

// The array named, or else the first array of bytes, or else the first of other integers: from
// C source (an array with a { } list of numbers, hex, decimal, octal or 0b binary, laid out as
// C lays it, lists within lists and a declared size padded with zeros), or, in a text without
// such a C array, from assembler data lines (db, dw, dd and their kin) after a label. Every
// message shows the source's control characters escaped.
TReadResult<TSourceArray> ReadSourceArray(std::string_view text, const TSourceReading& reading);

// Why `type` cannot stand for a type name in --type NAME=TYPE (it must be a C integer type
// of 1, 2 or 4 bytes, such as "unsigned short" or uint16_t); nullopt when it can.
std::optional<std::string> WhyNotAnIntegerType(const std::string& type);
