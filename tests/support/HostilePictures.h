// Small pictures written byte by byte, of the forms an attacker or a careless writer makes:
// headers that contradict each other, data that ends early or never decodes, indices past the
// palette. Each writer takes the few fields that matter and fills the rest as real files do.
#pragma once

#include <cstdint>
#include <vector>

using TBytes = std::vector<std::uint8_t>;

// One GIF image: its place on the screen and its data (the LZW minimum code size, then
// sub-blocks), as GifPixels or GifUndecodable make it.
struct TGifImage
{
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    TBytes Data;
};

// A GIF89a of the screen's size with a global table of `colours` (2 or 4) and the images.
TBytes GifFile(int screenWidth, int screenHeight, const std::vector<TGifImage>& images,
               int colours = 4);
// LZW data of the pixels (each 0 to 3) at minimum code size 2, a clear code before every two
// pixels so that the codes stay three bits wide and any decoder reads them.
TBytes GifPixels(const std::vector<std::uint8_t>& pixels);
// LZW data whose first code after the clear code lies past the table: no decoder can read it.
TBytes GifUndecodable();

// One BMHD of an ILBM: size and planes.
struct TIlbmHeader
{
    int Width = 16;
    int Height = 16;
    int Planes = 2;
};

// A FORM ILBM with the headers in order (real files have one), a CMAP of `colours` entries
// and the BODY, uncompressed.
TBytes IlbmFile(const std::vector<TIlbmHeader>& headers, const TBytes& body, int colours = 4);

// A Windows BMP of 8 bits a pixel in RLE8, a palette of two entries, and the coded bytes.
TBytes BmpRle8(int width, int height, const TBytes& coded);

// A PCX, version 5, uncompressed, of one plane at `bits` a pixel: a 16-entry header palette
// (empty when `palette` is), the rows as given, each padded to the header's even byte count.
TBytes PcxFile(int width, int height, int bits, const std::vector<TBytes>& rows,
               const TBytes& palette = {});
