// PCX pictures of the CGA's days. Its own form, two bits a pixel in one plane, which SDL2_image
// does not read: a 128-byte header, then each row's bytes, four pixels a byte with the leftmost in
// the top bits, run-length coded when the encoding byte is 1 (a byte of 0xC0 + N repeats the next
// byte N times).
#pragma once

#include "core/Types.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

struct TCgaPcx
{
    int Width = 0;
    int Height = 0;
    std::vector<std::uint8_t> Entries; // 0 to 3 a pixel, row by row
    // The header's first four palette entries, when they are colours. Files of the CGA's days
    // store no colours there (zeros) or only the adapter's background and palette bits; their
    // entries are then the adapter's own colour numbers and this is empty.
    std::optional<std::array<TColor, 4>> Colors;
};

// Whether the bytes are a PCX of this form (the caller has recognised a PCX).
bool IsCgaPcx(const std::vector<std::uint8_t>& bytes);

// Whether the header's palette gives the colours of a PCX of one bit a pixel in each of its
// planes. Files of the CGA's days often leave it empty (all entries one colour, or a version
// that carries none); the library would then read every pixel as that one colour.
bool PcxHeaderHoldsColors(const std::vector<std::uint8_t>& bytes);
// A PCX of one bit a pixel in one plane whose header holds no colours, with the black and
// white a monochrome picture has by the format's rule written into its header; nullopt for any
// other PCX.
std::optional<std::vector<std::uint8_t>> PcxInBlackAndWhite(const std::vector<std::uint8_t>& bytes);

// The picture, or one line saying why it cannot be read.
std::variant<TCgaPcx, std::string> ReadCgaPcx(const std::vector<std::uint8_t>& bytes);
