// What the picture decoders' tests share: fields written little-endian, results taken apart,
// the limits of the commands, decoding a file that must decode, the pictures other programs made
// in tests/pictures/files with the patterns they were drawn from, and the table of files a
// decoder must refuse cheaply.
#pragma once

#include "ByteWriting.h"
#include "HeapPeak.h"
#include "pictures/DecodedPicture.h"
#include "pictures/PictureFormats.h"

#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <span>
#include <string>
#include <vector>

using TBytes = std::vector<std::uint8_t>;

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

// The picture `decode` makes of the file; a refusal fails the test.
template <class Decode>
TDecodedPicture DecodedOrFail(Decode decode, std::span<const std::uint8_t> file)
{
    auto read = decode(file, CommandLimits);
    if (auto* refusal = std::get_if<TRefusal>(&read)) {
        ADD_FAILURE() << refusal->Message;
        return {};
    }
    return std::get<TDecodedPicture>(read);
}

// Why `decode` refuses the file, or "decoded".
template <class Decode> std::string RefusalOf(Decode decode, std::span<const std::uint8_t> file)
{
    auto read = decode(file, CommandLimits);
    const auto* refusal = std::get_if<TRefusal>(&read);
    return refusal ? refusal->Message : "decoded";
}

// Every pixel (x, y) of a width x height picture passes `right(x, y, i)`, i its place row by row;
// the first three that fail are named.
template <class Right> void ExpectEveryPixel(int width, int height, Right right)
{
    int wrong = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (!right(x, y,
                       static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                           static_cast<std::size_t>(x)) &&
                wrong++ < 3)
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") is wrong";
    EXPECT_EQ(wrong, 0);
}

// A file a decoder must refuse, with the refusal it gives.
struct TRefusalCase
{
    const char* Name;
    std::vector<std::uint8_t> File;
    std::string Message;
    bool InHeader = false; // known from the header alone, so the header reader refuses it too
};

inline void PrintTo(const TRefusalCase& c, std::ostream* os)
{
    *os << c.Name;
}

// The case is refused with its message, costing under 64 KiB whatever size it declares, and
// the header reader refuses it the same way exactly when the header alone is to blame.
template <class Decode, class ReadHeader>
void ExpectRefusedCheaply(const TRefusalCase& c, Decode decode, ReadHeader readHeader)
{
    std::string message;
    const std::size_t peak = HeapPeakOf([&] { message = RefusalOf(decode, c.File); });
    EXPECT_EQ(message, c.Message);
    EXPECT_LT(peak, 64u << 10);
    const auto header = readHeader(c.File);
    const auto* refusal = std::get_if<TRefusal>(&header);
    ASSERT_EQ(refusal != nullptr, c.InHeader);
    if (refusal) {
        EXPECT_EQ(refusal->Message, c.Message);
    }
}
