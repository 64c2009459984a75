// What the BMP and GIF decoders' tests share: fields written little-endian, results taken
// apart, the limits of the commands, and the pictures other programs made in
// tests/pictures/files with the pattern they were drawn from.
#pragma once

#include "pictures/DecodedPicture.h"

#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using TBytes = std::vector<std::uint8_t>;

void PutLe16(TBytes& out, unsigned value);
void PutLe32(TBytes& out, std::uint32_t value);

// The largest picture the commands read.
inline const TPictureLimits CommandLimits{16384, 8192, "the largest picture mvtiles reads"};

// The message of a refusal, or "" when the input was read.
template <class T> std::string RefusalOf(const TReadResult<T>& read)
{
    const auto* refusal = std::get_if<TRefusal>(&read);
    return refusal ? refusal->Message : "";
}

// The picture read; a test failure naming the refusal, and an empty picture, otherwise.
template <class T> T Read(const TReadResult<T>& read)
{
    if (const auto* refusal = std::get_if<TRefusal>(&read)) {
        ADD_FAILURE() << "refused: " << refusal->Message;
        return T{};
    }
    return std::get<T>(read);
}

// Every pixel of the frame as a colour, its palette entry looked up where it has one.
std::vector<TRgba> PixelColors(const TDecodedPicture& picture);

// The bytes of tests/pictures/files/NAME.
TBytes TestFile(const std::string& name);

// The pixel (x, y) of make-reference.py's pictures, 19 x 7: "mono" (2 colours), "colours"
// (12) or "alpha" (the 12 colours with an alpha of 0, 128 or 255).
TRgba ReferencePixel(const std::string& kind, int x, int y);
constexpr int ReferenceWidth = 19;
constexpr int ReferenceHeight = 7;

void PrintTo(const TRgba& c, std::ostream* os);

// A hostile file a test writes, and the one line that refuses it.
struct HostileCase
{
    const char* Name;
    std::function<TBytes()> Make;
    std::string Refusal;
};

void PrintTo(const HostileCase& c, std::ostream* os);

// A file cut to its first `bytes`.
std::function<TBytes()> Cut(std::function<TBytes()> make, std::size_t bytes);

// Expects `decode` to refuse the case's file with its line, taking far less memory than any
// picture such a file declares.
void ExpectRefusedCheaply(const HostileCase& c,
                          const std::function<TReadResult<TDecodedPicture>(const TBytes&)>& decode);
