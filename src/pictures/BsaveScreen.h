// The CGA's 320 x 200 four-colour screen as BASIC's BSAVE stores it: the byte FD, then the
// segment, the offset and the length as 16-bit little-endian words, then the memory. In that
// memory even rows start at 0 and odd rows at 0x2000, 80 bytes a row, four pixels a byte with
// the leftmost in the top bits.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

constexpr int ScreenWidth = 320;
constexpr int ScreenHeight = 200;
// The adapter's memory, gaps after each half included.
constexpr std::size_t ScreenMemoryBytes = 16384;
constexpr std::size_t BsaveHeaderBytes = 7;

struct TScreen
{
    std::vector<std::uint8_t> Numbers; // ScreenWidth * ScreenHeight colour numbers, row by row
    int MissingRows = 0;               // rows a short dump lacks, read as colour 0
};

// The screen from a BSAVE file, or (`raw`) from the memory alone; the error says what the
// bytes seem to hold instead when they are not the CGA's four-colour screen.
std::variant<TScreen, std::string> ReadScreen(const std::vector<std::uint8_t>& bytes, bool raw);

// The BSAVE file of a screen, at B800:0000 and 16384 bytes long.
std::vector<std::uint8_t> WriteScreen(const std::vector<std::uint8_t>& numbers);
