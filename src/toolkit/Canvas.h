// Pixel-exact drawing on a paint box's backing image, with the rectangle rules of the old GDI.
#pragma once

#include "toolkit/Types.h"

#include <algorithm>
#include <cstdint>

enum class TPenStyle
{
    psSolid,
    psClear
};
enum class TBrushStyle
{
    bsSolid,
    bsClear
};

// Converts a TColor to the 0xAARRGGBB word of a 32-bit image.
constexpr std::uint32_t ToArgb(TColor c)
{
    return 0xFF000000u | ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}

constexpr TColor FromArgb(std::uint32_t argb)
{
    return ((argb >> 16) & 0xFFu) | (argb & 0xFF00u) | ((argb & 0xFFu) << 16);
}

// Draws into a 32-bit pixel buffer in logical pixels; each logical pixel covers Scale x Scale
// device pixels. Every write is cut to ClipRect, as a window system cuts to the update region.
class TCanvas
{
public:
    TCanvas(std::uint32_t* bits, int strideWords, int width, int height, int scale, TRect clip);

    // The area being repainted, in logical pixels, right and bottom exclusive.
    const TRect ClipRect;

    void SetPenColor(TColor c) { penArgb = ToArgb(c); }
    void SetPenStyle(TPenStyle s) { penStyle = s; }
    // Setting a brush colour always makes the brush solid.
    void SetBrushColor(TColor c)
    {
        brushArgb = ToArgb(c);
        brushStyle = TBrushStyle::bsSolid;
    }
    void SetBrushStyle(TBrushStyle s) { brushStyle = s; }
    TBrushStyle BrushStyle() const { return brushStyle; }

    // Outline with the pen along X1..X2-1 and Y1..Y2-1; interior with the brush unless clear.
    // Without a pen the fill covers X1..X2-2 and Y1..Y2-2.
    void Rectangle(int x1, int y1, int x2, int y2);

    void SetPixel(int x, int y, TColor c)
    {
        if (x < visible.Left || y < visible.Top || x >= visible.Right || y >= visible.Bottom)
            return;
        if (scale == 1)
            bits[y * stride + x] = ToArgb(c);
        else
            PutLogical(x, y, ToArgb(c));
    }

    // The same as SetPixel(x + i, y, ...) for i = 0..count-1, pixel i taking the 0xAARRGGBB word
    // argbAt(i); the clip test is made once for the run, not once a pixel.
    template <class ArgbAt> void PutRun(int x, int y, int count, ArgbAt argbAt)
    {
        if (y < visible.Top || y >= visible.Bottom)
            return;
        const int first = std::max(0, visible.Left - x);
        const int last = std::min(count, visible.Right - x);
        if (scale != 1) {
            for (int i = first; i < last; ++i)
                PutLogical(x + i, y, argbAt(i));
            return;
        }
        std::uint32_t* const row = bits + y * stride + x;
        if (first == 0 && last == count) {
            // The usual whole run: a count known where this is inlined lets the loop unroll.
            for (int i = 0; i < count; ++i)
                row[i] = argbAt(i);
            return;
        }
        for (int i = first; i < last; ++i)
            row[i] = argbAt(i);
    }

    // The first word of the area `r` for writing straight into, when all of it is visible and a
    // logical pixel is one word; else null. Rows lie Stride() words apart.
    std::uint32_t* VisibleArea(const TRect& r) const
    {
        const bool inside = r.Left >= visible.Left && r.Top >= visible.Top &&
                            r.Right <= visible.Right && r.Bottom <= visible.Bottom;
        return scale == 1 && inside && !r.IsEmpty() ? bits + r.Top * stride + r.Left : nullptr;
    }
    int Stride() const { return stride; }

    // The same as a pen-less fill of `count` blocks side by side, each width x height from
    // (x + i * width, y) in the 0xAARRGGBB word argbAt(i), cut to ClipRect. The first visible row
    // is written block by block and the rows below are copies of it.
    template <class ArgbAt>
    void FillBlocks(int x, int y, int width, int height, int count, ArgbAt argbAt)
    {
        const TRect r = Intersect(TRect{x, y, x + width * count, y + height}, visible);
        if (r.IsEmpty())
            return;
        const int s = scale;
        const int words = stride;
        std::uint32_t* const top = bits + r.Top * s * words;
        for (int i = (r.Left - x) / width; i < count; ++i) {
            const int left = std::max(x + i * width, r.Left);
            const int right = std::min(x + (i + 1) * width, r.Right);
            if (left >= right)
                break;
            if (s == 1 && right - left == width)
                std::fill_n(top + left, width, argbAt(i)); // a whole block: unrolls when inlined
            else
                std::fill_n(top + left * s, (right - left) * s, argbAt(i));
        }
        CopyRowDown(top + r.Left * s, (r.Right - r.Left) * s, (r.Bottom - r.Top) * s);
    }

private:
    // Copies the `count` words at `row` into the same columns of the next rows - 1 rows.
    void CopyRowDown(std::uint32_t* row, int count, int rows) const;
    void PutLogical(int x, int y, std::uint32_t argb);
    void FillLogical(int left, int top, int right, int bottom, std::uint32_t argb);

    std::uint32_t* const bits;
    const int stride;
    const int scale;
    const TRect visible; // ClipRect cut to the image
    std::uint32_t penArgb = 0xFF000000u;
    std::uint32_t brushArgb = 0xFFFFFFFFu;
    TPenStyle penStyle = TPenStyle::psSolid;
    TBrushStyle brushStyle = TBrushStyle::bsSolid;
};
