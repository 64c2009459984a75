// Pictures of a bank as other programs save them, made at test time with Debian's tools
// (ImageMagick, netpbm, python3), and BSAVE screens written from the adapter's layout alone.
#pragma once

#include "MvtilesFixture.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class MvtilesPictures : public Mvtiles
{
protected:
    // Runs a shell command in the test's folder; fails the test when it does not exit 0.
    void Shell(const std::string& command);

    // saved.cga holding PatternBank(), and the sheet it shows as sheet.png and sheet.ppm.
    void MakeSheet();

    // An LBM in Deluxe Paint's chunky form ("PBM "), written by python3 from a PPM; with
    // transparentIndex >= 0 that palette entry is marked transparent.
    void MakeChunkyLbm(const std::string& ppm, const std::string& lbm, int transparentIndex = -1);

    // A PCX of the CGA's two bits a pixel, written by python3 from a PPM of the editor's four
    // colours, its pixels the colours' numbers. `header` says what the header's palette holds:
    // "zeros", "cga" (a background and palette bits only) or "version3" (a version that
    // carries no palette, with bytes that would make four colours).
    void MakeCgaPcx(const std::string& ppm, const std::string& pcx, const std::string& header);

    // How many of the sheet's pixels have colour number `value`, and the first of them in
    // reading order, as "(x, y)".
    static std::size_t SheetPixelsOf(const TBank& bank, int value);
    static std::string FirstSheetPixelOf(const TBank& bank, int value);
};

// The seven bytes a BSAVE file starts with: FD, then the segment, offset and length words.
std::vector<std::uint8_t> BsaveHeader(unsigned segment, unsigned offset, std::size_t length);
// A BSAVE file of the CGA's screen memory whose pixel (x, y) is `pixel(x, y)`, laid out from the
// adapter's description: even rows from 0, odd rows from 0x2000, 80 bytes a row, leftmost
// pixel in the top bits; `length` bytes of that memory after the header.
std::vector<std::uint8_t> ReferenceBsave(const std::function<int(int, int)>& pixel,
                                         std::size_t length = 16384);
// The same memory without its header.
std::vector<std::uint8_t> ReferenceScreenMemory(const std::function<int(int, int)>& pixel);

// The colour number the sheet of `bank` shows at (x, y) of a screen: the sheet at the top
// left, colour 0 elsewhere.
int SheetOnScreen(const TBank& bank, int x, int y);
