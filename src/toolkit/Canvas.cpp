// TCanvas: rectangle and pixel writes on a 32-bit buffer.
#include "toolkit/Canvas.h"

TCanvas::TCanvas(std::uint32_t* bits, int strideWords, int width, int height, int scale, TRect clip)
    : ClipRect(clip), bits(bits), stride(strideWords), scale(scale),
      visible(Intersect(clip, TRect{0, 0, width, height}))
{}

void TCanvas::PutLogical(int x, int y, std::uint32_t argb)
{
    if (scale == 1) {
        bits[y * stride + x] = argb;
        return;
    }
    for (int dy = 0; dy < scale; ++dy) {
        std::uint32_t* row = bits + (y * scale + dy) * stride + x * scale;
        for (int dx = 0; dx < scale; ++dx)
            row[dx] = argb;
    }
}

void TCanvas::FillLogical(int left, int top, int right, int bottom, std::uint32_t argb)
{
    const TRect r = Intersect(TRect{left, top, right, bottom}, visible);
    if (r.IsEmpty())
        return;
    // Plain locals: a pixel store could alias the int members, which would keep the compiler
    // reloading them every pixel instead of filling whole vectors.
    const int first = r.Left * scale;
    const int count = (r.Right - r.Left) * scale;
    const int words = stride;
    std::uint32_t* row = bits + r.Top * scale * words + first;
    for (int y = r.Top * scale; y < r.Bottom * scale; ++y, row += words)
        std::fill_n(row, count, argb);
}

void TCanvas::CopyRowDown(std::uint32_t* row, int count, int rows) const
{
    std::uint32_t* below = row;
    for (int n = 1; n < rows; ++n) {
        below += stride;
        std::copy_n(row, count, below);
    }
}

void TCanvas::Rectangle(int x1, int y1, int x2, int y2)
{
    if (penStyle == TPenStyle::psClear) {
        if (brushStyle == TBrushStyle::bsSolid)
            FillLogical(x1, y1, x2 - 1, y2 - 1, brushArgb);
        return;
    }
    if (x2 <= x1 || y2 <= y1)
        return;
    // An outline in the fill's own colour is just a filled block, the canvas's usual cell.
    if (brushStyle == TBrushStyle::bsSolid && brushArgb == penArgb) {
        FillLogical(x1, y1, x2, y2, penArgb);
        return;
    }
    if (brushStyle == TBrushStyle::bsSolid)
        FillLogical(x1 + 1, y1 + 1, x2 - 1, y2 - 1, brushArgb);
    FillLogical(x1, y1, x2, y1 + 1, penArgb);
    FillLogical(x1, y2 - 1, x2, y2, penArgb);
    FillLogical(x1, y1, x1 + 1, y2, penArgb);
    FillLogical(x2 - 1, y1, x2, y2, penArgb);
}
