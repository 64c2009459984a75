// PCX files written from the format's description for the decoder's tests: every form, each
// row coded on its own or the picture as one run-length stream, any header palette.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pcx_writer {

using TBytes = std::vector<std::uint8_t>;

// A picture to write: its form, size and how the file lays it out.
struct TPcxSpec
{
    unsigned Bits = 2;
    unsigned Planes = 1;
    int Width = 13;
    int Height = 5;
    bool Coded = true;
    int Version = 5;
    std::size_t ExtraLineBytes = 0; // beyond the even count the width needs
    bool OneStream = false;         // runs coded across rows and planes, not row by row
};

// Entry (or for 8 bits in 3 or 4 planes, plane `plane`'s byte) of pixel (x, y): every value of
// the form appears, in no simple period of the bytes.
unsigned Sample(const TPcxSpec& drawn, int x, int y, unsigned plane = 0);

// A plane's bytes in each row: what the width needs, made even, and the extra.
std::size_t LineBytes(const TPcxSpec& drawn);

// Row y's bytes, plane after plane, each pixel's value set bit by bit from the description.
TBytes RowBytes(const TPcxSpec& drawn, int y);

// Run-length codes the bytes: runs of up to 63, and single bytes of 0xC0 and up as runs of one.
void AppendCoded(TBytes& out, const TBytes& bytes);

// A little-endian word at `at`.
void PutLe16(TBytes& out, std::size_t at, unsigned value);

// The header's 16 colours: entry i is (i * 16, 255 - i * 16, i * 5).
TBytes HeaderPalette();

// The 128-byte header of the TPcxSpec's picture with the header palette `palette` (48 bytes).
TBytes Header(const TPcxSpec& drawn, const TBytes& palette);

// The 256-colour palette at the end: entry i is (i, 255 - i, i / 2).
TBytes TailPalette();

// The whole file: header, rows, and for 8 bits in one plane the 256-colour palette at the end.
TBytes WritePcx(const TPcxSpec& drawn, const TBytes& palette = HeaderPalette());

} // namespace pcx_writer
