// The colour and geometry types every room of the program uses.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

// Colour as a 32-bit value with red in bits 0-7, green in 8-15 and blue in 16-23.
using TColor = std::uint32_t;

constexpr TColor RGBColor(unsigned r, unsigned g, unsigned b)
{
    return (r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16);
}

constexpr TColor clBlack = RGBColor(0, 0, 0);
constexpr TColor clSilver = RGBColor(192, 192, 192);
constexpr TColor clAqua = RGBColor(0, 255, 255);
constexpr TColor clFuchsia = RGBColor(255, 0, 255);
constexpr TColor clWhite = RGBColor(255, 255, 255);
constexpr TColor clRed = RGBColor(255, 0, 0);
constexpr TColor clYellow = RGBColor(255, 255, 0);

struct TPoint
{
    int X = 0;
    int Y = 0;
    bool operator==(const TPoint&) const = default;
};

// Left and top inclusive, right and bottom exclusive.
struct TRect
{
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    bool operator==(const TRect&) const = default;
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
};

// The rectangle of `width` x `height` pixels whose top left is (left, top).
constexpr TRect RectAt(int left, int top, int width, int height)
{
    return TRect{left, top, left + width, top + height};
}

inline TRect Intersect(const TRect& a, const TRect& b)
{
    TRect r{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
            std::min(a.Bottom, b.Bottom)};
    if (r.IsEmpty())
        return {};
    return r;
}

std::string ToString(const TRect& r);
