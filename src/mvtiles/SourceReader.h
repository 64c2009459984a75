// Byte arrays read back from a game's sources: C arrays and assembler data lines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// The most bytes an array may hold: a whole bank's.
constexpr std::size_t MaxArrayBytes = 8192;

struct TSourceArray
{
    std::string Name; // "" for assembler data before any label
    std::vector<std::uint8_t> Bytes;
};

// What went wrong, with the line it is on when there is one: "line 12: 0x1G is not a number".
struct TSourceError
{
    std::string Message;
};

// The array named `name`, or else the first array of bytes, from C source (an array of a
// one-byte integer type with a { } list of numbers: hex, decimal, octal or 0b binary, lists
// within lists, a declared size padded with zeros as C pads it) or, in a text without such a
// C array, from assembler data lines (db, DB, .byte and their kin, in 0x.., $.., ..h, ..b and
// decimal forms) after a label.
std::variant<TSourceArray, TSourceError> ReadSourceArray(std::string_view text,
                                                         const std::optional<std::string>& name);
