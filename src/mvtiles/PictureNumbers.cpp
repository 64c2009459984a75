// A picture's transparency and colours, pixel by pixel, as colour numbers.
#include "mvtiles/PictureNumbers.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace {

// Turns the pixels of a decoded picture's read area into colour numbers 0 to 3, or into a refusal
// naming the first pixel that has none. TransparencyRefusal has to pass first with the same area
// and rules, because NumberPixels then takes the transparent number as given. NumberPixels uses
// stored numbers, palette indices or colours matched to a palette, and the three ways share
// NumberEach for the walk. TPixels hides the picture's form and frame, so the rest works in
// whole-picture coordinates.
std::string Point(int x, int y)
{
    return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
}

// Alpha is dropped here, so callers must have settled transparency before they compare colours.
TColor ColorOf(const TRgba& c)
{
    return RGBColor(c.R, c.G, c.B);
}

// Pixel (x, y) of the whole decoded picture, whatever its form.
class TPixels
{
public:
    // Only references are kept: the decoded picture must outlive this object.
    explicit TPixels(const TDecodedPicture& picture) : picture(picture), frame(picture.Frame) {}

    bool InFrame(int x, int y) const
    {
        return x >= frame.Left && x < frame.Left + frame.Width && y >= frame.Top &&
               y < frame.Top + frame.Height;
    }
    // The stored pixels cover the frame, not the whole picture. With a frame 20 wide at (10, 5),
    // pixel (12, 6) is 1 * 20 + 2 = 22. Only valid for a pixel inside the frame.
    std::size_t Index(int x, int y) const
    {
        return static_cast<std::size_t>(y - frame.Top) * static_cast<std::size_t>(frame.Width) +
               static_cast<std::size_t>(x - frame.Left);
    }
    std::uint8_t Alpha(int x, int y) const
    {
        // The frame test must precede Index, which would otherwise give a place outside the stored
        // pixels. Pixels outside the frame, like unset ones, count as fully transparent.
        if (!InFrame(x, y))
            return 0;
        const std::size_t i = Index(x, y);
        if (!picture.Unset.empty() && picture.Unset[i] != 0)
            return 0;
        switch (picture.Form) {
        case TPixelForm::Palette:
            return picture.Palette[picture.Indices[i]].A;
        case TPixelForm::Colors:
            return picture.Colors[i].A;
        default:
            // Pixels stored as plain numbers carry no alpha, so they are opaque once the frame and
            // Unset tests are passed.
            return 255;
        }
    }
    // The entry, number or colour of an opaque pixel.
    std::uint8_t Entry(int x, int y) const { return picture.Indices[Index(x, y)]; }
    // Meant for the Palette and Colors forms only; NumberPixels deals with the Numbers form before
    // any colour is asked for.
    TColor Color(int x, int y) const
    {
        const std::size_t i = Index(x, y);
        return ColorOf(picture.Form == TPixelForm::Palette ? picture.Palette[picture.Indices[i]]
                                                           : picture.Colors[i]);
    }

private:
    const TDecodedPicture& picture;
    const TPictureArea& frame;
};

// Calls visit(x, y) for each pixel read, in reading order, in the whole picture's coordinates,
// until it returns false.
template <class TVisit> void EachPixelRead(const TAreaRead& read, TVisit visit)
{
    // The grid is tested in coordinates relative to the area, while visit gets them shifted by the
    // area's corner. Mixing the two would go wrong as soon as a crop starts away from (0, 0).
    const TPictureArea& area = read.Area;
    for (int y = 0; y < area.Height; ++y)
        for (int x = 0; x < area.Width; ++x)
            if (!read.Grid.OnGrid(x, y) && !visit(area.Left + x, area.Top + y))
                return;
}

// Whether any pixel can be transparent at all, known without looking at each one.
bool MayBeTransparent(const TDecodedPicture& picture)
{
    // A frame that does not cover the whole picture leaves pixels with nothing stored, and these
    // read as transparent.
    if (picture.Frame != TPictureArea{0, 0, picture.Width, picture.Height} ||
        !picture.Unset.empty())
        return true;
    if (picture.Form == TPixelForm::Palette)
        return std::any_of(picture.Palette.begin(), picture.Palette.end(),
                           [](const TRgba& c) { return c.A != 255; });
    // True colours carry alpha per pixel, so the answer is a cautious yes and callers must look at
    // each one.
    return picture.Form == TPixelForm::Colors;
}

// "pixel (3, 4)", and for one outside a GIF's first frame, where that frame lies.
std::string PixelPlace(const TPixels& pixels, const TPictureArea& frame, int x, int y)
{
    const std::string pixel = "pixel " + Point(x, y);
    if (pixels.InFrame(x, y))
        return pixel;
    return pixel + ", outside the first frame (" + std::to_string(frame.Width) + " x " +
           std::to_string(frame.Height) + " at " + Point(frame.Left, frame.Top) + "),";
}

// The colours of the pixels read, each with where it first shows, in reading order; a few
// hundred are enough to tell the palette.
std::vector<TColorAt> ColorsRead(const TAreaRead& read, const TPixels& pixels)
{
    constexpr std::size_t enough = 256;
    std::vector<TColorAt> colors;
    std::unordered_set<TColor> seen;
    // Black has the value 0 too, so the repeat test also asks that colors is not empty; otherwise
    // a first black pixel would be passed over as a repeat.
    TColor last = 0;
    EachPixelRead(read, [&](int x, int y) {
        // Pixels that are not opaque get their number from the rules, so their colours must not
        // sway the choice of palette.
        if (pixels.Alpha(x, y) != 255)
            return true;
        const TColor c = pixels.Color(x, y);
        // Runs of one colour are the rule, so a repeat of the last colour is passed first.
        if ((!colors.empty() && c == last) || !seen.insert(c).second) {
            last = c;
            return true;
        }
        last = c;
        colors.push_back(TColorAt{c, x, y});
        // Returning false at 256 distinct colours ends the whole walk, which bounds the list for
        // photograph-like pictures.
        return colors.size() < enough;
    });
    return colors;
}

TReadResult<TPalette> PaletteRead(const TAreaRead& read, const TPixels& pixels,
                                  const TPictureRules& rules)
{
    // A palette named in the options wins, and the picture's colours are then not gathered at all.
    if (rules.Palette)
        return *rules.Palette;
    auto detected = DetectPalette(ColorsRead(read, pixels), rules.Nearest);
    if (auto* error = std::get_if<std::string>(&detected))
        return TRefusal{*error};
    return std::get<TPalette>(detected);
}

// Numbers colours in a palette, exactly or each as its nearest, remembering what it found.
class TColorNumbers
{
public:
    // The palette and the matching are held by reference and must outlive this object. The
    // palette's colour names are recorded at once, even if no colour is later taken as another.
    TColorNumbers(const TPalette& palette, bool nearest, TMatching& matching)
        : palette(palette), nearest(nearest), matching(matching)
    {
        matching.PaletteColors = palette.ColorNames;
    }

    // The colour's number, or -1.
    int NumberOf(TColor c, bool count)
    {
        // Each distinct colour is looked up in the palette once; a failure is remembered too, as
        // -1.
        auto known = numbers.find(c);
        if (known == numbers.end())
            known = numbers.emplace(c, ::NumberOf(palette, c, nearest)).first;
        const int number = known->second;
        // Only a colour that differs from the palette's own counts as taken. One such colour on
        // ten pixels adds 10 to TakenPixels but 1 to TakenColors.
        if (count && number >= 0 && palette.Colors[static_cast<std::size_t>(number)] != c) {
            ++matching.TakenPixels;
            if (taken.insert(c).second)
                ++matching.TakenColors;
        }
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
    std::unordered_map<TColor, int> numbers;
    std::unordered_set<TColor> taken;
};

TNumberedPicture EmptyNumbers(const TAreaRead& read)
{
    TNumberedPicture numbers;
    numbers.Width = read.Area.Width;
    numbers.Height = read.Area.Height;
    numbers.Left = read.Area.Left;
    numbers.Top = read.Area.Top;
    // Grid pixels lie inside the area but are skipped by EachPixelRead, so they keep this 0.
    numbers.Numbers.assign(PixelCount(numbers.Width, numbers.Height), 0);
    return numbers;
}

// Fills the numbers with number(x, y), -1 for a pixel that has none: then the refusal that
// refuse(x, y) gives.
template <class TNumber, class TRefuse>
TReadResult<TNumberedPicture> NumberEach(const TAreaRead& read, const TPixels& pixels,
                                         const TPictureRules& rules, TNumber number, TRefuse refuse)
{
    TNumberedPicture numbers = EmptyNumbers(read);
    const bool mayBeTransparent = MayBeTransparent(read.Picture);
    std::optional<TRefusal> refusal;
    std::uint8_t* out = numbers.Numbers.data();
    EachPixelRead(read, [&](int x, int y) {
        // Numbers are stored relative to the area. For an area 32 wide at (8, 8), pixel (10, 9)
        // goes to 1 * 32 + 2 = 34.
        const std::size_t at = static_cast<std::size_t>(y - read.Area.Top) *
                                   static_cast<std::size_t>(read.Area.Width) +
                               static_cast<std::size_t>(x - read.Area.Left);
        if (mayBeTransparent && pixels.Alpha(x, y) != 255) {
            // Transparent must hold a value here. TransparencyRefusal ensures it, by refusing
            // transparent pixels when no number was given and partly transparent ones in any case.
            out[at] = static_cast<std::uint8_t>(*rules.Transparent);
            return true;
        }
        const int n = number(x, y);
        if (n < 0) {
            refusal = refuse(x, y);
            return false;
        }
        out[at] = static_cast<std::uint8_t>(n);
        return true;
    });
    // A refusal discards the numbers filled in so far; no partial picture is returned.
    if (refusal)
        return *refusal;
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
        [&](int x, int y) {
            const int entry = pixels.Entry(x, y);
            // Entries above 3 become -1, which makes NumberEach stop and ask for the refusal
            // below.
            return entry <= 3 ? entry : -1;
        },
        [&](int x, int y) {
            return TRefusal{"pixel " + Point(x, y) + " has palette index " +
                            std::to_string(pixels.Entry(x, y)) +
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
    EachPixelRead(read, [&](int x, int y) {
        const int alpha = pixels.Alpha(x, y);
        // Alpha 0 passes only when a number was named for it. Alpha 128, say, is refused even
        // then.
        if (alpha == 255 || (alpha == 0 && rules.Transparent))
            return true;
        const std::string where = PixelPlace(pixels, read.Picture.Frame, x, y);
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
    // This form comes first because its pixels are numbers already, so neither --indices nor a
    // palette matters. The mask keeps results within 0 to 3, never -1, so the empty refusal is
    // never used.
    if (read.Picture.Form == TPixelForm::Numbers)
        return NumberEach(
            read, pixels, rules, [&](int x, int y) { return pixels.Entry(x, y) & 3; },
            [](int, int) { return TRefusal{}; });
    if (rules.Indices)
        return NumbersByIndex(read, pixels, rules);
    auto palette = PaletteRead(read, pixels, rules);
    if (auto* refusal = std::get_if<TRefusal>(&palette))
        return *refusal;
    // The palette stays in the local variable above because colors refers to it throughout the
    // numbering.
    TColorNumbers colors(std::get<TPalette>(palette), rules.Nearest, matching);
    auto numbers = NumberEach(
        read, pixels, rules,
        [&](int x, int y) { return colors.NumberOf(pixels.Color(x, y), true); },
        [&](int x, int y) { return colors.Refusal(pixels.Color(x, y), x, y); });
    // Only this path names the numbers by their colours, since the other two never settle on a
    // palette.
    if (auto* numbered = std::get_if<TNumberedPicture>(&numbers))
        for (std::size_t n = 0; n < numbered->Names.size(); ++n)
            numbered->Names[n] = Hex(std::get<TPalette>(palette).Colors[n]);
    return numbers;
}
