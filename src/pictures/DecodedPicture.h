// A picture as its decoder gives it, before any rule of the commands: its size, where its
// pixels lie, and each pixel as a palette entry, a colour number or a colour.
#pragma once

#include "core/Refusal.h"
#include "core/Types.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// One colour with its opacity: A is 255 where opaque and 0 where transparent.
struct TRgba
{
    std::uint8_t R = 0;
    std::uint8_t G = 0;
    std::uint8_t B = 0;
    std::uint8_t A = 255;
    bool operator==(const TRgba&) const = default;
};

// The largest picture a command accepts. A decoder refuses a larger one from the header it
// decodes with, before it takes any memory for pixels.
struct TPictureLimits
{
    int MaxWidth = 0;
    int MaxHeight = 0;
    const char* What = "the largest picture mvtiles reads"; // "a 64-times sheet"
    // When set, a pixel the file leaves without a value (a BMP's run-length skips) is refused
    // with this advice after its place, before any memory is taken for pixels, rather than
    // marked in Unset: a few bytes of such a file declare any number of pixels.
    const char* UnsetAdvice = nullptr;
};

// The refusal of a picture of this size, which its header declares: larger than the limits, or
// no size at all; nullopt when a picture of this size may be decoded. Every decoder asks this
// before it takes memory for pixels, with the size it then decodes.
std::optional<TRefusal> PictureSizeRefusal(const char* format, long width, long height,
                                           const TPictureLimits& limits);

enum class TPixelForm
{
    Palette, // Indices are entries of Palette
    Numbers, // Indices are the adapter's colour numbers 0 to 3 (a screen's memory, a CGA PCX
             // whose header holds no colours), whatever palette the game shows them in
    Colors   // Colors holds each pixel's colour
};

struct TDecodedPicture
{
    int Width = 0; // the whole picture's (a GIF's logical screen)
    int Height = 0;
    // Where the pixels lie in the picture; outside it the picture is transparent (a GIF frame
    // that covers part of its screen). The whole picture for every other format.
    TRect Frame;
    TPixelForm Form = TPixelForm::Colors;
    // Form Palette: the file's own entries, no more (an entry the file marks transparent has A
    // 0). Every index of Indices lies inside it: a decoder refuses a pixel past the palette.
    std::vector<TRgba> Palette;
    // Forms Palette and Numbers: one byte a pixel, Frame.Width() * Frame.Height(), row by row.
    std::vector<std::uint8_t> Indices;
    // Form Colors: one colour a pixel, Frame.Width() * Frame.Height(), row by row.
    std::vector<TRgba> Colors;
    // Pixels the file leaves without a value (a BMP's run-length skips): 1 for each such pixel,
    // which is then transparent, row by row over the frame; empty when the file sets them all.
    std::vector<std::uint8_t> Unset;
    // The images the file holds; only the first is decoded.
    int Frames = 1;
    // What the reader is told of what was read in place of what the file lacks or holds beyond
    // the picture: "8 of the screen's 200 rows are missing and were read as colour 0".
    std::vector<std::string> Warnings;
};

// A picture of this size and form whose pixels cover it all, with no pixel memory taken yet.
TDecodedPicture WholePicture(int width, int height, TPixelForm form);

// The pixel count of an area, in the size type the vectors take.
constexpr std::size_t PixelCount(int width, int height)
{
    return static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
}
