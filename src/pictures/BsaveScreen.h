// The CGA's 320 x 200 four-colour screen as BASIC's BSAVE stores it: the byte FD, then the
// segment, the offset and the length as 16-bit little-endian words, then the memory. In that
// memory even rows start at 0 and odd rows at 0x2000, 80 bytes a row, four pixels a byte with
// the leftmost in the top bits.
#pragma once

#include "core/Refusal.h"

#include <cstdint>
#include <string>
#include <vector>

constexpr int ScreenWidth = 320;
constexpr int ScreenHeight = 200;
// The adapter's memory, gaps after each half included.
constexpr std::size_t ScreenMemoryBytes = 16384;
constexpr std::size_t BsaveHeaderBytes = 7;

// How the bytes given to ReadScreen are taken.
enum class TScreenBytes
{
    // A file known by its BSAVE header. A dump at B800:0000 longer than the screen's 16 KiB is
    // the screen when every byte past them is 0 or repeats the byte 16 KiB before (the
    // adapter's memory shows again above them); any other dump beyond them is refused.
    BsaveFile,
    // --format bsave: the screen's memory with a BSAVE header or without one; of a dump that
    // runs past the screen's 16 KiB, what lies in them.
    ScreenMemory
};

// What a dump holds past the screen's 16 KiB.
enum class TScreenTail
{
    None,
    Zeros,
    Repeat,
    Other
};

struct TScreen
{
    std::vector<std::uint8_t> Numbers; // ScreenWidth * ScreenHeight colour numbers, row by row
    int MissingRows = 0;               // rows a short dump lacks, read as colour 0
    TScreenTail Tail = TScreenTail::None;
    std::size_t TailBytes = 0;        // the bytes past the screen's 16 KiB
    std::size_t DataBytes = 0;        // the length the BSAVE header gives (0 without one)
    std::size_t IgnoredAfterData = 0; // bytes after them, when more than BASIC's one end byte
};

// The screen, or why the bytes are not the CGA's four-colour screen: what they seem to hold
// instead.
TReadResult<TScreen> ReadScreen(const std::vector<std::uint8_t>& bytes, TScreenBytes how);

// The BSAVE file of a screen, at B800:0000 and 16384 bytes long.
std::vector<std::uint8_t> WriteScreen(const std::vector<std::uint8_t>& numbers);
