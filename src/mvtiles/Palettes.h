// The colours a game shows the bank's colour numbers in: the editor's own four, or one of the
// CGA's palettes in its normal or bright form over a chosen background.
#pragma once

#include "core/Types.h"

#include <array>
#include <optional>
#include <string>
#include <variant>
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
// number the colours alike). The error names the first pixel that fits no palette, or says
// that several fit.
struct TColorAt
{
    TColor Color;
    int X, Y; // where it first appears
};
// With a tolerance, a colour is taken as a palette colour whose red, green and blue each lie
// within it (see NearestTolerance).
std::variant<TPalette, std::string> DetectPalette(const std::vector<TColorAt>& colors,
                                                  int tolerance = 0);

// How far --nearest lets a colour lie from the palette colour it is taken as: in each of red,
// green and blue at most 42, under half the step of 0x55 between the adapter's levels, so no
// colour is ever near two colours of one palette.
constexpr int NearestTolerance = 42;
// The number of the palette colour `c` is, or lies within `tolerance` of, or the number it
// stands for; -1 when none.
int NumberOf(const TPalette& palette, TColor c, int tolerance = 0);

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
