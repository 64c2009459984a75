// What each language's reader hands over as it finds arrays (SourceReader.cpp chooses).
#pragma once

#include "sources/SourceReader.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// One integer of an array as the source gives it, and how many bytes it takes.
struct TSourceInteger
{
    std::int64_t Value = 0;
    int Width = 1; // 1, 2 or 4
};

struct TFoundArray
{
    std::string Name;
    // Why its elements are no integers read here, after "is an array of": "float, not an
    // integer type"; "" when they are.
    std::string Unreadable;
    bool OfBytes = false; // each of its integers is one byte
    // Its integers, or why they cannot be read (only an error in the array chosen is reported).
    TReadResult<std::vector<TSourceInteger>> Integers;
};

// Takes the arrays a reader finds, in order; the reader stops when Found returns false, so a
// source is read only as far as the choice needs.
class TArraySink
{
public:
    virtual ~TArraySink() = default;
    virtual bool Found(TFoundArray array) = 0;
    // An array declared without its numbers ("extern const unsigned char tiles[384];").
    virtual void Declared(const std::string& name) = 0;
};

// The most bytes a reader keeps of one array: a bank's, times the group --interleave takes
// one integer of.
std::size_t MostBytesRead(const TSourceReading& reading);
// "more than 8192 bytes, more than a bank", for a reader whose array passes MostBytesRead.
std::string BeyondTheMost(const TSourceReading& reading);

// Every array with a { } initializer, and every array declared extern (CSourceArrays.cpp).
void ReadCArrays(std::string_view text, const TSourceReading& reading, TArraySink& sink);
// Every run of data lines, named by the label before it (AsmSourceArrays.cpp).
void ReadAsmArrays(std::string_view text, const TSourceReading& reading, TArraySink& sink);

// "line N: " for messages.
std::string AtLine(int line);
// A piece of the source as a message quotes it: at most 40 bytes, then "...".
std::string Quoted(std::string_view text);
// The range an integer of `width` bytes takes, signed or not, in messages: "a byte (-128 to
// 255)"; and whether `value` is in it.
std::string IntegerRange(int width);
bool FitsWidth(std::int64_t value, int width);
