// A picture's transparency and colours, pixel by pixel, as colour numbers.
#include "reading/PictureNumbers.h"

#include <algorithm>
#include <array>
#include <unordered_map>
#include <unordered_set>

namespace {

std::string Point(int x, int y)
{
    return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
}

TColor ColorOf(const TRgba& c)
{
    return RGBColor(c.R, c.G, c.B);
}

// A pixel read: where it is in the whole picture, its place in the numbers, and its place among
// the frame's pixels (NotInFrame outside the frame, where the picture is transparent).
struct TPixelAt
{
    int X;
    int Y;
    std::size_t Out;
    std::size_t In;
};
constexpr std::size_t NotInFrame = ~std::size_t{0};

// How many colours are looked for one by one before a table is faster.
constexpr std::size_t FewColors = 16;

// A decoded picture's pixels by their place among the frame's, whatever its form.
class TPixels
{
public:
    explicit TPixels(const TDecodedPicture& picture) : picture(picture) {}

    std::uint8_t Alpha(std::size_t i) const
    {
        if (i == NotInFrame || (!picture.Unset.empty() && picture.Unset[i] != 0))
            return 0;
        switch (picture.Form) {
        case TPixelForm::Palette:
            return picture.Palette[picture.Indices[i]].A;
        case TPixelForm::Colors:
            return picture.Colors[i].A;
        default:
            return 255;
        }
    }
    // The entry, number or colour of a pixel in the frame.
    std::uint8_t Entry(std::size_t i) const { return picture.Indices[i]; }
    TColor Color(std::size_t i) const
    {
        return ColorOf(picture.Form == TPixelForm::Palette ? picture.Palette[picture.Indices[i]]
                                                           : picture.Colors[i]);
    }

private:
    const TDecodedPicture& picture;
};

// Calls visit(pixel) for each pixel read, in reading order, until it returns false.
template <class TVisit> void EachPixelRead(const TAreaRead& read, TVisit visit)
{
    const TRect& area = read.Area;
    const TRect& frame = read.Picture.Frame;
    const bool grid = read.Grid.Gap != 0;
    std::size_t out = 0;
    for (int y = 0; y < area.Height(); ++y) {
        const int frameY = area.Top + y - frame.Top;
        const bool rowInFrame = frameY >= 0 && frameY < frame.Height();
        const std::size_t rowStart = rowInFrame ? PixelCount(frameY, frame.Width()) : 0;
        for (int x = 0; x < area.Width(); ++x, ++out) {
            if (grid && read.Grid.OnGrid(x, y))
                continue;
            const int frameX = area.Left + x - frame.Left;
            const bool inFrame = rowInFrame && frameX >= 0 && frameX < frame.Width();
            const std::size_t in =
                inFrame ? rowStart + static_cast<std::size_t>(frameX) : NotInFrame;
            if (!visit(TPixelAt{area.Left + x, area.Top + y, out, in}))
                return;
        }
    }
}

// Whether any pixel can be transparent at all, known without looking at each one.
bool MayBeTransparent(const TDecodedPicture& picture)
{
    if (picture.Frame != RectAt(0, 0, picture.Width, picture.Height) || !picture.Unset.empty())
        return true;
    if (picture.Form == TPixelForm::Palette)
        return std::any_of(picture.Palette.begin(), picture.Palette.end(),
                           [](const TRgba& c) { return c.A != 255; });
    return picture.Form == TPixelForm::Colors;
}

// "pixel (3, 4)", and for one outside a GIF's first frame, where that frame lies.
std::string PixelPlace(const TPixelAt& pixel, const TRect& frame)
{
    const std::string place = "pixel " + Point(pixel.X, pixel.Y);
    if (pixel.In != NotInFrame)
        return place;
    return place + ", outside the first frame (" + std::to_string(frame.Width()) + " x " +
           std::to_string(frame.Height()) + " at " + Point(frame.Left, frame.Top) + "),";
}

// The colours of the pixels read, each with where it first shows, in reading order; a few
// hundred are enough to tell the palette. A palette picture's pixels are looked at entry by
// entry, and no further once every entry has been seen.
std::vector<TColorAt> ColorsRead(const TAreaRead& read, const TPixels& pixels)
{
    constexpr std::size_t enough = 256;
    const bool transparent = MayBeTransparent(read.Picture);
    const bool entries = read.Picture.Form == TPixelForm::Palette;
    std::array<bool, 256> entrySeen{};
    std::size_t entriesLeft = read.Picture.Palette.size();
    std::vector<TColorAt> colors;
    std::unordered_set<TColor> many;
    TColor last = 0;
    // A picture of tiles has a few colours, looked for among them in order; more go to a set.
    const auto seen = [&](TColor c) {
        if (colors.size() > FewColors)
            return !many.insert(c).second;
        const bool known = std::any_of(colors.begin(), colors.end(),
                                       [c](const TColorAt& k) { return k.Color == c; });
        if (!known && colors.size() == FewColors)
            for (const TColorAt& k : colors)
                many.insert(k.Color);
        return known;
    };
    EachPixelRead(read, [&](const TPixelAt& p) {
        if (transparent && pixels.Alpha(p.In) != 255)
            return true;
        if (entries) {
            if (entrySeen[pixels.Entry(p.In)])
                return true;
            entrySeen[pixels.Entry(p.In)] = true;
            --entriesLeft;
        }
        const TColor c = pixels.Color(p.In);
        // Runs of one colour are the rule, so a repeat of the last colour is passed first.
        if ((!colors.empty() && c == last) || seen(c)) {
            last = c;
            return !entries || entriesLeft > 0;
        }
        last = c;
        colors.push_back(TColorAt{c, p.X, p.Y});
        return colors.size() < enough && (!entries || entriesLeft > 0);
    });
    return colors;
}

TReadResult<TPalette> PaletteRead(const TAreaRead& read, const TPixels& pixels,
                                  const TPictureRules& rules)
{
    if (rules.Palette)
        return *rules.Palette;
    return DetectPalette(ColorsRead(read, pixels), rules.Nearest);
}

// Numbers colours in a palette, exactly or each as its nearest, remembering what it found.
class TColorNumbers
{
public:
    TColorNumbers(const TPalette& palette, bool nearest, TMatching& matching)
        : palette(palette), nearest(nearest), matching(matching)
    {
        matching.PaletteColors = palette.ColorNames;
    }

    // The colour's number, or -1; `count` pixels of it are read. Runs of one colour are the
    // rule, so the last colour's number is kept at hand.
    int NumberOf(TColor c, std::size_t count = 1)
    {
        if (c != lastColor || !haveLast) {
            lastColor = c;
            lastNumber = Known(c);
            haveLast = true;
        }
        if (count > 0 && lastNumber >= 0 &&
            palette.Colors[static_cast<std::size_t>(lastNumber)] != c) {
            matching.TakenPixels += count;
            if (taken.insert(c).second)
                ++matching.TakenColors;
        }
        return lastNumber;
    }

    // The number of a colour met before, found among the few a picture of tiles has, or in
    // a table once it has more.
    int Known(TColor c)
    {
        for (const auto& [color, number] : few)
            if (color == c)
                return number;
        if (auto known = many.find(c); known != many.end())
            return known->second;
        const int number = ::NumberOf(palette, c, nearest);
        if (few.size() < FewColors)
            few.emplace_back(c, number);
        else
            many.emplace(c, number);
        return number;
    }

    TRefusal Refusal(TColor c, int x, int y) const
    {
        return TRefusal{"pixel " + Point(x, y) + " has colour " + Hex(c) +
                        ", which is not one of " + palette.ColorNames +
                        (nearest ? " nor clearly near one" : "")};
    }

private:
    const TPalette& palette;
    bool nearest;
    TMatching& matching;
    std::vector<std::pair<TColor, int>> few;
    std::unordered_map<TColor, int> many;
    std::unordered_set<TColor> taken;
    TColor lastColor = 0;
    int lastNumber = -1;
    bool haveLast = false;
};

TNumberedPicture EmptyNumbers(const TAreaRead& read)
{
    TNumberedPicture numbers;
    numbers.Width = read.Area.Width();
    numbers.Height = read.Area.Height();
    numbers.Left = read.Area.Left;
    numbers.Top = read.Area.Top;
    numbers.Numbers.assign(PixelCount(numbers.Width, numbers.Height), 0);
    return numbers;
}

// Fills the numbers with number(pixel), -1 for a pixel that has none: then the refusal that
// refuse(pixel) gives.
template <class TNumber, class TRefuse>
TReadResult<TNumberedPicture> NumberEach(const TAreaRead& read, const TPixels& pixels,
                                         const TPictureRules& rules, TNumber number, TRefuse refuse)
{
    TNumberedPicture numbers = EmptyNumbers(read);
    const bool mayBeTransparent = MayBeTransparent(read.Picture);
    std::optional<TRefusal> refusal;
    std::uint8_t* out = numbers.Numbers.data();
    EachPixelRead(read, [&](const TPixelAt& p) {
        if (mayBeTransparent && pixels.Alpha(p.In) != 255) {
            out[p.Out] = static_cast<std::uint8_t>(*rules.Transparent);
            return true;
        }
        const int n = number(p.In);
        if (n < 0) {
            refusal = refuse(p);
            return false;
        }
        out[p.Out] = static_cast<std::uint8_t>(n);
        return true;
    });
    if (refusal)
        return *refusal;
    return numbers;
}

// A palette picture's numbers, entry by entry: each entry's colour is numbered once, and the
// pixels of each entry counted for --nearest's warning.
TReadResult<TNumberedPicture> NumberEntries(const TAreaRead& read, const TPixels& pixels,
                                            const TPictureRules& rules, TColorNumbers& colors)
{
    const std::vector<TRgba>& palette = read.Picture.Palette;
    std::array<int, 256> entryNumbers{};
    for (std::size_t e = 0; e < palette.size(); ++e)
        entryNumbers[e] = colors.NumberOf(ColorOf(palette[e]), 0);
    std::array<std::size_t, 256> used{};
    auto numbers = NumberEach(
        read, pixels, rules,
        [&](std::size_t i) {
            const std::uint8_t entry = pixels.Entry(i);
            ++used[entry];
            return entryNumbers[entry];
        },
        [&](const TPixelAt& p) { return colors.Refusal(pixels.Color(p.In), p.X, p.Y); });
    for (std::size_t e = 0; e < palette.size(); ++e)
        if (used[e] > 0 && entryNumbers[e] >= 0)
            colors.NumberOf(ColorOf(palette[e]), used[e]);
    return numbers;
}

TReadResult<TNumberedPicture> NumbersByIndex(const TAreaRead& read, const TPixels& pixels,
                                             const TPictureRules& rules)
{
    if (read.Picture.Form == TPixelForm::Colors)
        return TRefusal{"--indices reads a picture by its palette's numbers, and this one has "
                        "no palette: its pixels are colours"};
    return NumberEach(
        read, pixels, rules,
        [&](std::size_t i) {
            const int entry = pixels.Entry(i);
            return entry <= 3 ? entry : -1;
        },
        [&](const TPixelAt& p) {
            return TRefusal{"pixel " + Point(p.X, p.Y) + " has palette index " +
                            std::to_string(pixels.Entry(p.In)) +
                            ", and --indices reads only indices 0 to 3 as colour numbers"};
        });
}

} // namespace

std::optional<TRefusal> TransparencyRefusal(const TAreaRead& read, const TPictureRules& rules)
{
    if (!MayBeTransparent(read.Picture))
        return std::nullopt;
    const TPixels pixels(read.Picture);
    std::optional<TRefusal> refusal;
    EachPixelRead(read, [&](const TPixelAt& p) {
        const int alpha = pixels.Alpha(p.In);
        if (alpha == 255 || (alpha == 0 && rules.Transparent))
            return true;
        const std::string where = PixelPlace(p, read.Picture.Frame);
        refusal = alpha != 0
                      ? TRefusal{where + " is partly transparent (alpha " + std::to_string(alpha) +
                                 "), which no colour number can show"}
                      : TRefusal{where + " is transparent; name the colour number it "
                                         "stands for with --transparent C"};
        return false;
    });
    return refusal;
}

TReadResult<TNumberedPicture> NumberPixels(const TAreaRead& read, const TPictureRules& rules,
                                           TMatching& matching)
{
    const TPixels pixels(read.Picture);
    if (read.Picture.Form == TPixelForm::Numbers)
        return NumberEach(
            read, pixels, rules, [&](std::size_t i) { return pixels.Entry(i) & 3; },
            [](const TPixelAt&) { return TRefusal{}; });
    if (rules.Indices)
        return NumbersByIndex(read, pixels, rules);
    auto palette = PaletteRead(read, pixels, rules);
    if (auto* refusal = std::get_if<TRefusal>(&palette))
        return *refusal;
    TColorNumbers colors(std::get<TPalette>(palette), rules.Nearest, matching);
    auto numbers =
        read.Picture.Form == TPixelForm::Palette
            ? NumberEntries(read, pixels, rules, colors)
            : NumberEach(
                  read, pixels, rules,
                  [&](std::size_t i) { return colors.NumberOf(pixels.Color(i)); },
                  [&](const TPixelAt& p) { return colors.Refusal(pixels.Color(p.In), p.X, p.Y); });
    if (auto* numbered = std::get_if<TNumberedPicture>(&numbers))
        for (std::size_t n = 0; n < numbered->Names.size(); ++n)
            numbered->Names[n] = Hex(std::get<TPalette>(palette).Colors[n]);
    return numbers;
}
