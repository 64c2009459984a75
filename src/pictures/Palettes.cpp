// The CGA's RGBI colours and palettes, and finding the palette a picture was drawn in.
#include "pictures/Palettes.h"

#include "core/Tile.h"

#include <algorithm>
#include <cstdio>
#include <limits>

namespace {

struct TRgbi
{
    TColor Color;
    const char* Name;
};

// The adapter's levels: 0x00 and 0xAA, with 0x55 added for the intense half, and brown's green
// halved rather than a dark yellow.
const std::array<TRgbi, 16>& Rgbi()
{
    static const std::array<TRgbi, 16> colors = {{
        {RGBColor(0x00, 0x00, 0x00), "black"},
        {RGBColor(0x00, 0x00, 0xAA), "blue"},
        {RGBColor(0x00, 0xAA, 0x00), "green"},
        {RGBColor(0x00, 0xAA, 0xAA), "cyan"},
        {RGBColor(0xAA, 0x00, 0x00), "red"},
        {RGBColor(0xAA, 0x00, 0xAA), "magenta"},
        {RGBColor(0xAA, 0x55, 0x00), "brown"},
        {RGBColor(0xAA, 0xAA, 0xAA), "light grey"},
        {RGBColor(0x55, 0x55, 0x55), "dark grey"},
        {RGBColor(0x55, 0x55, 0xFF), "light blue"},
        {RGBColor(0x55, 0xFF, 0x55), "light green"},
        {RGBColor(0x55, 0xFF, 0xFF), "light cyan"},
        {RGBColor(0xFF, 0x55, 0x55), "light red"},
        {RGBColor(0xFF, 0x55, 0xFF), "light magenta"},
        {RGBColor(0xFF, 0xFF, 0x55), "yellow"},
        {RGBColor(0xFF, 0xFF, 0xFF), "white"},
    }};
    return colors;
}

// Colours 1, 2 and 3 of each palette as RGBI numbers; the bright form adds 8 to each.
std::array<int, 3> Foreground(int palette)
{
    switch (palette) {
    case 0:
        return {2, 4, 6};
    case 1:
        return {3, 5, 7};
    default:
        return {3, 4, 7};
    }
}

// Every CGA palette a picture may be in, in a fixed order.
const std::vector<TPalette>& CgaPalettes()
{
    static const std::vector<TPalette> all = [] {
        std::vector<TPalette> palettes;
        for (int number : {0, 1, 5})
            for (bool bright : {false, true})
                for (int background = 0; background < 16; ++background)
                    palettes.push_back(CgaPalette(number, bright, background));
        return palettes;
    }();
    return all;
}

bool Holds(const TPalette& palette, TColor c, bool nearest)
{
    return NumberOf(palette, c, nearest) >= 0;
}

bool HoldsAll(const TPalette& palette, const std::vector<TColorAt>& colors, bool nearest)
{
    return std::all_of(colors.begin(), colors.end(),
                       [&](const TColorAt& c) { return Holds(palette, c.Color, nearest); });
}

// The numbers a palette gives the colours.
std::vector<int> Numbers(const TPalette& palette, const std::vector<TColorAt>& colors, bool nearest)
{
    std::vector<int> numbers;
    for (const TColorAt& c : colors)
        numbers.push_back(NumberOf(palette, c.Color, nearest));
    return numbers;
}

// The square of the distance between two colours in RGB.
int SquaredDistance(TColor a, TColor b)
{
    int sum = 0;
    for (int shift : {0, 8, 16}) {
        const int d = static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF);
        sum += d * d;
    }
    return sum;
}

// The palettes a picture may be in: the editor's first, then the CGA's.
const std::vector<TPalette>& AllPalettes()
{
    static const std::vector<TPalette> all = [] {
        std::vector<TPalette> palettes = {EditorPalette()};
        palettes.insert(palettes.end(), CgaPalettes().begin(), CgaPalettes().end());
        return palettes;
    }();
    return all;
}

// No palette holds all the colours: names the first colour that none holds along with those
// before it, and the first palette that holds those.
TRefusal NoPaletteFor(const std::vector<TColorAt>& colors, bool nearest)
{
    std::size_t culprit = 0;
    const TPalette* best = nullptr;
    for (const TPalette& p : AllPalettes()) {
        std::size_t held = 0;
        while (held < colors.size() && Holds(p, colors[held].Color, nearest))
            ++held;
        if (!best || held > culprit) {
            best = &p;
            culprit = held;
        }
    }
    const TColorAt& c = colors[culprit];
    std::string message = "pixel (" + std::to_string(c.X) + ", " + std::to_string(c.Y) +
                          ") has colour " + Hex(c.Color) + ", which is not one of " +
                          best->ColorNames + (nearest ? " nor clearly near one" : "");
    if (best != &AllPalettes().front())
        message += " (" + best->Title + ", which the colours before it fit)";
    return TRefusal{message};
}

} // namespace

TColor RgbiColor(int number)
{
    return Rgbi()[static_cast<std::size_t>(number & 15)].Color;
}

const std::string& RgbiName(int number)
{
    static const std::array<std::string, 16> names = [] {
        std::array<std::string, 16> n;
        for (std::size_t i = 0; i < n.size(); ++i)
            n[i] = Rgbi()[i].Name;
        return n;
    }();
    return names[static_cast<std::size_t>(number & 15)];
}

int RepeatedBackground(const TPalette& palette)
{
    for (std::size_t i = 1; i < palette.Colors.size(); ++i)
        if (palette.Colors[i] == palette.Colors[0])
            return static_cast<int>(i);
    return 0;
}

std::string Hex(TColor c)
{
    if (IsNumbered(c))
        return "colour " + std::to_string(c & 3);
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
    return text;
}

TPalette EditorPalette()
{
    return TPalette{Palette, "the editor's palette", "black, cyan, magenta, white"};
}

TPalette CgaPalette(int number, bool bright, int background)
{
    TPalette palette;
    palette.Colors[0] = RgbiColor(background);
    palette.ColorNames = RgbiName(background);
    const auto foreground = Foreground(number);
    for (std::size_t i = 0; i < 3; ++i) {
        const int rgbi = foreground[i] + (bright ? 8 : 0);
        palette.Colors[i + 1] = RgbiColor(rgbi);
        palette.ColorNames += ", " + RgbiName(rgbi);
    }
    palette.Title = "palette " + std::to_string(number) + (bright ? " bright" : "") + " on " +
                    RgbiName(background);
    return palette;
}

int NearestNumberOf(const TPalette& palette, TColor c)
{
    std::array<int, 4> distances{};
    for (std::size_t v = 0; v < distances.size(); ++v)
        distances[v] = SquaredDistance(c, palette.Colors[v]);
    const auto nearest = std::min_element(distances.begin(), distances.end());
    int next = std::numeric_limits<int>::max();
    for (auto d = distances.begin(); d != distances.end(); ++d)
        if (d != nearest)
            next = std::min(next, *d);
    // At most half as far as the next is at most a quarter of its square.
    if (*nearest > NearestMaxDistance * NearestMaxDistance || 4 * *nearest > next)
        return -1;
    return static_cast<int>(nearest - distances.begin());
}

int NumberOf(const TPalette& palette, TColor c, bool nearest)
{
    if (IsNumbered(c))
        return static_cast<int>(c & 3);
    for (std::size_t v = 0; v < palette.Colors.size(); ++v)
        if (palette.Colors[v] == c)
            return static_cast<int>(v);
    return nearest ? NearestNumberOf(palette, c) : -1;
}

TReadResult<TPalette> DetectPalette(const std::vector<TColorAt>& colors, bool nearest)
{
    // The editor's palette is the default, so a picture it fits keeps meaning what it did.
    if (HoldsAll(AllPalettes().front(), colors, nearest))
        return AllPalettes().front();
    // The default background, black, is taken first: a picture that needs no other means it.
    std::vector<const TPalette*> fitting;
    for (const bool onBlack : {true, false}) {
        for (const TPalette& p : CgaPalettes())
            if ((p.Colors[0] == RgbiColor(0)) == onBlack && RepeatedBackground(p) == 0 &&
                HoldsAll(p, colors, nearest))
                fitting.push_back(&p);
        if (!fitting.empty())
            break;
    }
    if (fitting.empty())
        return NoPaletteFor(colors, nearest);
    for (const TPalette* p : fitting)
        if (Numbers(*p, colors, nearest) != Numbers(*fitting.front(), colors, nearest))
            return TRefusal{"its colours fit " + fitting.front()->Title + " and " + p->Title +
                            ", which number them differently; name one with --palette, --bright "
                            "and --background"};
    return *fitting.front();
}
