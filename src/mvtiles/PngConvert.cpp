// Rendering tiles as palette pictures and reading such pictures back.
#include "mvtiles/PngConvert.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>

namespace {

constexpr int SheetWidth = SheetColumns * TileSize;
constexpr int SheetHeight = SheetRows * TileSize;

// The palette's colours keep their places, so a tile's colour number is its entry in the picture.
// The grid's colour must come last, as GridEntry (4) counts on four colours before it.
std::vector<TColor> PictureColors(const TPalette& palette, bool grid)
{
    std::vector<TColor> colors(palette.Colors.begin(), palette.Colors.end());
    if (grid)
        colors.push_back(GridColor);
    return colors;
}

// Writes the tile with its top-left pixel at (left, top) of the picture: each tile row is
// drawn once and copied down the block.
void DrawTile(TIndexedImage& image, const TTile& tile, int left, int top, int scale)
{
    for (int y = 0; y < TileSize; ++y) {
        std::uint8_t* first = image.Row(top + y * scale) + left;
        // A pixel of the indexed picture is one byte, so memset draws a run of `scale` pixels. The
        // mask keeps the entry within the four palette colours, whatever the tile's byte holds.
        for (int x = 0; x < TileSize; ++x)
            std::memset(first + x * scale, tile[PixelIndex(x, y)] & 3,
                        static_cast<std::size_t>(scale));
        // Only the tile's own width is copied, so grid pixels beside it stay as they were. At
        // scale 1 the loop does not run, the one line being drawn already.
        for (int dy = 1; dy < scale; ++dy)
            std::memcpy(image.Row(top + y * scale + dy) + left, first,
                        static_cast<std::size_t>(TileSize * scale));
    }
}

std::string Point(int x, int y)
{
    return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
}

// Where the tiles lie in a picture: how many, their scale, and the gap of the grid between.
struct TLayout
{
    // A default layout has Scale 0 and means that the size does not fit. Step() is then 0 and
    // InTile would divide by it, so callers must rule this case out first.
    int Columns = 0;
    int Rows = 0;
    int Scale = 0;
    int Gap = 0;
    // The distance between the left edges of neighbouring tiles: 33 pixels at scale 2 with the
    // grid.
    int Step() const { return TileSize * Scale + Gap; }
    // The same test serves x and y. At scale 1 with the grid the step is 17: pixel 15 is in a
    // tile, 16 is the line and 17 starts the next tile.
    bool InTile(int along) const { return along % Step() < TileSize * Scale; }
};

// The layout that makes `image` `across` x `down` tiles, or a zero scale.
TLayout LayoutOf(int width, int height, int across, int down)
{
    for (int gap : {0, 1}) {
        // No line follows the last tile, so one gap is added back before dividing to make the
        // width a whole number of steps.
        const int step = (width + gap) / across;
        if (width <= 0 || (width + gap) % across != 0 || (step - gap) % TileSize != 0)
            continue;
        const TLayout layout{across, down, (step - gap) / TileSize, gap};
        // The height has to fit the step found from the width, so that blocks are square: one tile
        // of 48 x 48 has scale 3, while 48 x 32 has no layout.
        if (layout.Scale > 0 && height == down * step - gap)
            return layout;
    }
    return TLayout{};
}

// The layout of a sheet of whole rows of tiles: 16 across and 1 to 8 down, at any scale.
TLayout SheetLayoutOf(int width, int height)
{
    // At most one gap can fit, as width and width + 1 are not both multiples of 16. For 271 x 135
    // the gap 0 fails; with gap 1 the step is 272 / 16 = 17, the scale 1, and 136 / 17 gives 8
    // rows.
    for (int gap : {0, 1}) {
        const int step = (width + gap) / SheetColumns;
        // A width of 15 with gap 1 passes the remainder tests with a step of 1 that leaves no
        // pixels for a tile; step - gap <= 0 turns it down.
        if (width <= 0 || (width + gap) % SheetColumns != 0 || (step - gap) % TileSize != 0 ||
            step - gap <= 0 || (height + gap) % step != 0)
            continue;
        const int rows = (height + gap) / step;
        // A height of 0 divides evenly into no rows, so the lower bound is needed as well as the
        // upper one.
        if (rows >= 1 && rows <= SheetRows)
            return TLayout{SheetColumns, rows, (step - gap) / TileSize, gap};
    }
    return TLayout{};
}

// The picture's colours inside its tiles, in reading order, each with where it first shows;
// five are enough to show that no palette of four holds them.
std::vector<TColorAt> ColorsOf(const TRgbImage& image, const TLayout& layout)
{
    std::vector<TColorAt> colors;
    const auto known = [&](TColor c) {
        return std::any_of(colors.begin(), colors.end(),
                           [c](const TColorAt& seen) { return seen.Color == c; });
    };
    for (int y = 0; y < image.Height; ++y) {
        // Grid lines are passed over because their colour is in no palette and would spoil the
        // detection.
        if (!layout.InTile(y))
            continue;
        // The cast comes before the product, so the offset is computed in std::size_t and not in
        // int.
        const TColor* row = image.Pixels.data() + static_cast<std::size_t>(y) * image.Width;
        for (int x = 0; x < image.Width; ++x) {
            if (layout.Gap != 0 && !layout.InTile(x))
                continue;
            // Runs of one colour are the rule, so a repeat of a known colour is passed first;
            // a numbered pixel has its number in any palette.
            if ((!colors.empty() && row[x] == colors.back().Color) || IsNumbered(row[x]))
                continue;
            if (known(row[x]))
                continue;
            colors.push_back(TColorAt{row[x], x, y});
            if (colors.size() == 5)
                return colors;
        }
    }
    return colors;
}

// Reads one picture's blocks in its palette, exactly or each colour as its nearest.
class TPictureReader
{
public:
    // The reader keeps references to its four arguments, so they must outlive it. A tolerance of 0
    // stands for exact matching throughout the class.
    TPictureReader(const TRgbImage& image, const TLayout& layout, const TPalette& palette,
                   TMatching& matching)
        : image(image), layout(layout), palette(palette), matching(matching),
          tolerance(matching.Nearest ? NearestTolerance : 0)
    {}

    std::optional<TPictureError> ReadTile(int column, int row, TTile& tile) const
    {
        const int scale = layout.Scale;
        // Blocks are taken column by column, so of two faulty blocks in a tile the one further
        // left is reported, even if it lies lower. On an error the tile is left partly filled.
        for (int x = 0; x < TileSize; ++x) {
            for (int y = 0; y < TileSize; ++y) {
                const int left = column * layout.Step() + x * scale;
                const int top = row * layout.Step() + y * scale;
                auto value = BlockValue(left, top);
                if (auto* error = std::get_if<TPictureError>(&value))
                    return *error;
                tile[PixelIndex(x, y)] = std::get<std::uint8_t>(value);
            }
        }
        return std::nullopt;
    }

private:
    // The colour number of the block at (left, top), or an error naming the culprit.
    std::variant<std::uint8_t, TPictureError> BlockValue(int left, int top) const
    {
        const TColor first = image.At(left, top);
        // A negative number means that the colour matches nothing in the palette; the block's
        // first pixel is then its own culprit.
        const int value = NumberOf(palette, first, tolerance);
        if (value < 0)
            return BlockError(left, top, left, top);
        for (int py = top; py < top + layout.Scale; ++py) {
            const TColor* row = image.Pixels.data() + static_cast<std::size_t>(py) * image.Width;
            for (int px = left; px < left + layout.Scale; ++px) {
                // Pixels equal to the first skip the palette lookup. Others are compared by
                // number, not colour, so with a tolerance a block may mix shades that are near the
                // same palette colour.
                if (row[px] != first && NumberOf(palette, row[px], tolerance) != value)
                    return BlockError(left, top, px, py);
                Count(row[px], value);
            }
        }
        return static_cast<std::uint8_t>(value);
    }

    // Counts a pixel taken as a palette colour it is not.
    void Count(TColor c, int value) const
    {
        // Exact matching, numbered pixels and true palette colours involve no approximation, so
        // they are left out of the counts.
        if (tolerance == 0 || IsNumbered(c) || palette.Colors[static_cast<std::size_t>(value)] == c)
            return;
        // The counts are added to and not reset here, so a TMatching used for a second picture
        // would hold the sum of both.
        ++matching.TakenPixels;
        // insert reports true only for a colour not seen before. The set lives as long as the
        // reader, so a colour shared by several tiles counts once.
        if (taken.insert(c).second)
            ++matching.TakenColors;
    }

    // The error for the first pixel of the block that differs from its top-left one.
    TPictureError BlockError(int left, int top, int px, int py) const
    {
        const TColor c = image.At(px, py);
        // Two faults end up here: a colour outside the palette, or a known colour whose number
        // differs from that of the block's top-left pixel. Only the second message needs the
        // block's place and size.
        if (NumberOf(palette, c, tolerance) < 0)
            return TPictureError{"pixel " + Point(px, py) + " has colour " + Hex(c) +
                                 ", which is not one of " + palette.ColorNames +
                                 (tolerance > 0 ? " nor near one" : "")};
        const std::string scale = std::to_string(layout.Scale);
        return TPictureError{"block at " + Point(left, top) + " of " + scale + " x " + scale +
                             " pixels is not one colour: pixel " + Point(px, py) + " is " + Hex(c) +
                             ", not " + Hex(image.At(left, top))};
    }

    const TRgbImage& image;
    const TLayout& layout;
    const TPalette& palette;
    TMatching& matching;
    int tolerance;
    // Mutable because ReadTile is const yet has to remember the colours it has counted.
    mutable std::unordered_set<TColor> taken;
};

TPictureError WrongSize(int width, int height, int expectedWidth, int expectedHeight)
{
    return TPictureError{"picture is " + std::to_string(width) + " x " + std::to_string(height) +
                         "; expected " + std::to_string(expectedWidth) + " x " +
                         std::to_string(expectedHeight) + " or a whole multiple of it"};
}

// All the tiles of a laid-out picture, in the given palette or the one its colours show.
std::variant<TTileGrid, TPictureError> ReadGrid(const TRgbImage& image, const TLayout& layout,
                                                const std::optional<TPalette>& given,
                                                TMatching* asked)
{
    TMatching unasked;
    // A caller that passes no TMatching gets a local one, so the code below can write its findings
    // without testing for null, and Nearest stays false.
    TMatching& matching = asked ? *asked : unasked;
    TPalette palette = given ? *given : EditorPalette();
    // The editor's palette set above is only a starting value when none is given: detection either
    // replaces it or ends the reading with its error.
    if (!given) {
        auto detected =
            DetectPalette(ColorsOf(image, layout), matching.Nearest ? NearestTolerance : 0);
        if (auto* error = std::get_if<std::string>(&detected))
            return TPictureError{*error};
        palette = std::get<TPalette>(detected);
    }
    // Recorded before the tiles are read, so the caller knows which palette was used even when a
    // block is refused.
    matching.PaletteColors = palette.ColorNames;
    TTileGrid grid{layout.Columns, layout.Rows, {}};
    // The cells must exist before the loop, since ReadTile writes straight into them.
    grid.Cells.resize(static_cast<std::size_t>(layout.Columns) * layout.Rows);
    const TPictureReader reader(image, layout, palette, matching);
    for (int row = 0; row < layout.Rows; ++row)
        for (int column = 0; column < layout.Columns; ++column)
            if (auto error = reader.ReadTile(
                    column, row,
                    grid.Cells[static_cast<std::size_t>(row * layout.Columns + column)]))
                return *error;
    return grid;
}

} // namespace

std::optional<TPictureError> SheetSizeError(int width, int height)
{
    // A 256 x 48 picture passes as three rows at scale 1; 256 x 40 fails because 40 is no multiple
    // of the step 16.
    if (SheetLayoutOf(width, height).Scale == 0)
        return TPictureError{"picture is " + std::to_string(width) + " x " +
                             std::to_string(height) + "; expected " + std::to_string(SheetWidth) +
                             " x " + std::to_string(SheetHeight) + " or fewer whole rows of " +
                             std::to_string(TileSize) + ", or a whole multiple of it"};
    return std::nullopt;
}

std::optional<TPictureError> TileSizeError(int width, int height)
{
    const TLayout layout = LayoutOf(width, height, 1, 1);
    if (layout.Scale == 0 || layout.Gap != 0)
        return WrongSize(width, height, TileSize, TileSize);
    return std::nullopt;
}

std::optional<TPictureError> TilesSizeError(int width, int height)
{
    // Zero would pass the remainder tests, so it is refused on its own. There is no upper limit
    // here; the scale is taken as 1 whatever the size.
    if (width <= 0 || height <= 0 || width % TileSize != 0 || height % TileSize != 0)
        return TPictureError{"picture is " + std::to_string(width) + " x " +
                             std::to_string(height) +
                             "; its width and height must be multiples of 16"};
    return std::nullopt;
}

TTileGrid BankGrid(const TBank& bank)
{
    return TTileGrid{SheetColumns, SheetRows, std::vector<TTile>(bank.begin(), bank.end())};
}

int SheetWidthAt(int scale, bool grid)
{
    // One line is taken off because none follows the last tile: at scale 1 the width is 16 * 17 -
    // 1 = 271 with the grid and 256 without.
    return SheetColumns * (TileSize * scale + (grid ? 1 : 0)) - (grid ? 1 : 0);
}

int SheetHeightAt(int scale, bool grid)
{
    return SheetRows * (TileSize * scale + (grid ? 1 : 0)) - (grid ? 1 : 0);
}

TIndexedImage GridToImage(const TTileGrid& tiles, int scale, bool grid, const TPalette& palette)
{
    const int gap = grid ? 1 : 0;
    const int step = TileSize * scale + gap;
    // No later step draws the grid lines: they are what remains of the starting entry, GridEntry,
    // where DrawTile does not write.
    TIndexedImage image = MakeIndexedImage(tiles.Columns * step - gap, tiles.Rows * step - gap,
                                           PictureColors(palette, grid), grid ? GridEntry : 0);
    for (int row = 0; row < tiles.Rows; ++row)
        for (int column = 0; column < tiles.Columns; ++column)
            DrawTile(image, tiles.Cells[static_cast<std::size_t>(row * tiles.Columns + column)],
                     column * step, row * step, scale);
    return image;
}

TIndexedImage BankToImage(const TBank& bank, int scale, bool grid, const TPalette& palette)
{
    return GridToImage(BankGrid(bank), scale, grid, palette);
}

TIndexedImage TileToImage(const TTile& tile, int scale, const TPalette& palette)
{
    // A single tile has no neighbours, so there is no line to draw and the grid is off.
    return GridToImage(TTileGrid{1, 1, {tile}}, scale, false, palette);
}

std::variant<TBank, TPictureError>
ImageToBank(const TRgbImage& image, const std::optional<TPalette>& palette, TMatching* matching)
{
    // The size is judged first because ReadGrid must not be given the zero-scale layout that
    // SheetLayoutOf returns for a size that does not fit.
    if (auto error = SheetSizeError(image.Width, image.Height))
        return *error;
    auto read = ReadGrid(image, SheetLayoutOf(image.Width, image.Height), palette, matching);
    if (auto* error = std::get_if<TPictureError>(&read))
        return *error;
    // Zeroing gives the tiles below a short sheet colour 0: a 256 x 48 picture fills tiles 0 to 47
    // only. SheetLayoutOf allows at most SheetRows rows, so the copy cannot run past the bank.
    TBank bank{};
    const auto& cells = std::get<TTileGrid>(read).Cells;
    std::copy(cells.begin(), cells.end(), bank.begin());
    return bank;
}

std::variant<TTile, TPictureError>
ImageToTile(const TRgbImage& image, const std::optional<TPalette>& palette, TMatching* matching)
{
    if (auto error = TileSizeError(image.Width, image.Height))
        return *error;
    const TLayout layout = LayoutOf(image.Width, image.Height, 1, 1);
    auto read = ReadGrid(image, layout, palette, matching);
    if (auto* error = std::get_if<TPictureError>(&read))
        return *error;
    return std::get<TTileGrid>(read).Cells.front();
}

std::variant<TTileGrid, TPictureError>
ImageToTiles(const TRgbImage& image, const std::optional<TPalette>& palette, TMatching* matching)
{
    if (auto error = TilesSizeError(image.Width, image.Height))
        return *error;
    // At scale 1 a block is a single pixel, so the only fault ReadTile can report here is a colour
    // outside the palette.
    return ReadGrid(image, TLayout{image.Width / TileSize, image.Height / TileSize, 1, 0}, palette,
                    matching);
}
