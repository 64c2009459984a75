// The colours a game shows the bank's colour numbers in: the editor's own four, or one of the
// CGA's palettes in its normal or bright form over a chosen background.
#pragma once

#include "core/Refusal.h"
#include "core/Types.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

// The sixteen RGBI colours of the CGA by number, and their names.
TColor RgbiColor(int number);
const std::string& RgbiName(int number);

struct TPalette
{
    std::array<TColor, 4> Colors; // by colour number
    std::string Title;            // "the editor's palette", "palette 0 bright on blue"
    std::string ColorNames;       // "black, cyan, magenta, white"
};

// The editor's black, cyan, magenta, white.
TPalette EditorPalette();
// CGA palette 0, 1 or 5 (the third one), bright or not, with colour 0 the RGBI colour
// `background`.
TPalette CgaPalette(int number, bool bright, int background);

// The colour number, 1 to 3, that shows as the background too (so a picture cannot tell it from
// colour 0), or 0 when every number has a colour of its own.
int RepeatedBackground(const TPalette& palette);

// Which palette numbers a picture of these colours: the editor's when it holds them all,
// otherwise the one CGA palette that does, those on black first (several are one when they
// number the colours alike). The refusal names the first pixel that fits no palette, or says
// that several fit.
struct TColorAt
{
    TColor Color;
    int X, Y; // where it first appears
};
// With `nearest`, a colour is taken as the palette colour nearest to it (see NearestNumberOf).
TReadResult<TPalette> DetectPalette(const std::vector<TColorAt>& colors, bool nearest = false);

// How far --nearest lets a colour lie from the palette colour it is taken as, in RGB (the square
// root of the sum of the squares of the differences): one step of the adapter's levels 0x00,
// 0x55, 0xAA and 0xFF. A colour farther from every colour of the palette is no colour of it.
constexpr int NearestMaxDistance = 0x55;
// The number of the palette colour nearest to `c` when it is near enough and clearly the
// nearest: within NearestMaxDistance, and at most half as far as the next nearest colour of the
// palette; -1 otherwise.
int NearestNumberOf(const TPalette& palette, TColor c);
// The number of the palette colour `c` is (or, with `nearest`, is taken as), or the number it
// stands for; -1 when none.
int NumberOf(const TPalette& palette, TColor c, bool nearest = false);

// A pixel that stands for a colour number whatever the palette: a transparent pixel read with
// --transparent, padding, a screen dump's memory. Its top byte, 0 in every real colour, marks it.
constexpr TColor NumberedColor(int number)
{
    return 0x01000000u | static_cast<TColor>(number & 3);
}
constexpr bool IsNumbered(TColor c)
{
    return (c >> 24) != 0;
}

// The colour as "#rrggbb" (a numbered one as "colour N").
std::string Hex(TColor c);
