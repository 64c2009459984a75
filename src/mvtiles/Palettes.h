// The colours a game shows the bank's colour numbers in: the editor's own four, or one of the
// CGA's palettes in its normal or bright form over a chosen background.
#pragma once

#include "platform/Types.h"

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
std::variant<TPalette, std::string> DetectPalette(const std::vector<TColorAt>& colors);

// The colour as "#rrggbb".
std::string Hex(TColor c);
