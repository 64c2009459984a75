// What the picture decoders' tests share: the commands' limits, decoding a file that must
// decode, and the table of files a decoder must refuse cheaply.
#pragma once

#include "HeapPeak.h"
#include "pictures/PictureFormats.h"

#include <gtest/gtest.h>
#include <span>
#include <string>
#include <vector>

// The limits of the commands that read the largest pictures.
inline const TPictureLimits CommandLimits{16384, 8192, "a 64-times sheet"};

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
