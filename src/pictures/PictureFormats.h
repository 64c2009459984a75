// Recognising a picture by its content: which format, the size its header declares, and for a
// GIF how many frames it holds. Nothing here decodes pixels.
#pragma once

#include "pictures/DecodedPicture.h"

#include <cstdint>
#include <string>
#include <vector>

enum class TPictureFormat
{
    Unknown,
    Png,
    Bmp,
    Gif,
    Pcx,
    Lbm,
    Bsave
};

// "PNG", "BMP"...
const char* PictureFormatName(TPictureFormat format);

struct TPictureHeader
{
    TPictureFormat Format = TPictureFormat::Unknown;
    int Width = 0;
    int Height = 0;
    int Frames = 1;
    // Where the decoded pixels lie: the whole picture, but for a GIF whose first frame covers
    // only part of its screen; the rest of that screen shows nothing, so it is transparent.
    TRect Decoded;
    // Why a picture of a known format cannot be read, known from its header alone: a form no
    // decoder here reads, or a header that makes no sense. Empty when it can be read.
    std::string Problem;
};

// The header of one picture of this size whose pixels cover it all.
TPictureHeader WholeHeader(TPictureFormat format, int width, int height);

// Enough bytes to recognise every format but a GIF, whose first frame and frame count need
// the whole file.
constexpr std::size_t PictureSignatureBytes = 16;

// The format the bytes' signature shows (the first PictureSignatureBytes are enough).
TPictureFormat RecognisePicture(const std::vector<std::uint8_t>& bytes);

// What the bytes (the whole file, or at least its first PictureSignatureBytes for the format
// alone) look like.
TPictureHeader ReadPictureHeader(const std::vector<std::uint8_t>& bytes);
