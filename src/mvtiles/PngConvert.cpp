// Rendering tiles as palette pictures and reading such pictures back.
#include "mvtiles/PngConvert.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr int SheetWidth = SheetColumns * TileSize;
constexpr int SheetHeight = SheetRows * TileSize;

std::vector<TColor> PictureColors(bool grid)
{
    std::vector<TColor> colors(Palette.begin(), Palette.end());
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
        for (int x = 0; x < TileSize; ++x)
            std::memset(first + x * scale, tile[PixelIndex(x, y)] & 3,
                        static_cast<std::size_t>(scale));
        for (int dy = 1; dy < scale; ++dy)
            std::memcpy(image.Row(top + y * scale + dy) + left, first,
                        static_cast<std::size_t>(TileSize * scale));
    }
}

std::string Hex(TColor c)
{
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
    return text;
}

int PaletteIndex(TColor c)
{
    for (int v = 0; v < 4; ++v)
        if (Palette[v] == c)
            return v;
    return -1;
}

std::string Point(int x, int y)
{
    return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
}

// Where the tiles lie in a picture: their scale, and the gap of the grid between them.
struct TLayout
{
    int Scale = 0;
    int Gap = 0;
    int Step() const { return TileSize * Scale + Gap; }
};

// The layout that makes `image` `across` x `down` tiles, or a zero scale.
TLayout LayoutOf(const TRgbImage& image, int across, int down)
{
    for (int gap : {0, 1}) {
        const int step = (image.Width + gap) / across;
        if (image.Width <= 0 || (image.Width + gap) % across != 0 || (step - gap) % TileSize != 0)
            continue;
        const TLayout layout{(step - gap) / TileSize, gap};
        if (layout.Scale > 0 && image.Height == down * step - gap)
            return layout;
    }
    return TLayout{};
}

// The error for the first pixel of the block that differs from its top-left one.
TPictureError BlockError(const TRgbImage& image, int left, int top, int scale, int px, int py)
{
    const TColor c = image.At(px, py);
    if (PaletteIndex(c) < 0)
        return TPictureError{"pixel " + Point(px, py) + " has colour " + Hex(c) +
                             ", which is not one of black, cyan, magenta, white"};
    return TPictureError{"block at " + Point(left, top) + " of " + std::to_string(scale) + " x " +
                         std::to_string(scale) + " pixels is not one colour: pixel " +
                         Point(px, py) + " is " + Hex(c) + ", not " + Hex(image.At(left, top))};
}

// The palette value of the scale x scale block at (left, top), or an error naming the culprit.
std::variant<std::uint8_t, TPictureError> BlockValue(const TRgbImage& image, int left, int top,
                                                     int scale)
{
    const TColor first = image.At(left, top);
    const int value = PaletteIndex(first);
    if (value < 0)
        return BlockError(image, left, top, scale, left, top);
    for (int py = top; py < top + scale; ++py) {
        const TColor* row = image.Pixels.data() + static_cast<std::size_t>(py) * image.Width;
        for (int px = left; px < left + scale; ++px)
            if (row[px] != first)
                return BlockError(image, left, top, scale, px, py);
    }
    return static_cast<std::uint8_t>(value);
}

TPictureError WrongSize(const TRgbImage& image, int width, int height)
{
    return TPictureError{"picture is " + std::to_string(image.Width) + " x " +
                         std::to_string(image.Height) + "; expected " + std::to_string(width) +
                         " x " + std::to_string(height) + " or a whole multiple of it"};
}

// Reads the tile whose top-left picture pixel is (left, top).
std::optional<TPictureError> ReadTile(const TRgbImage& image, int left, int top, int scale,
                                      TTile& tile)
{
    for (int x = 0; x < TileSize; ++x) {
        for (int y = 0; y < TileSize; ++y) {
            auto value = BlockValue(image, left + x * scale, top + y * scale, scale);
            if (auto* error = std::get_if<TPictureError>(&value))
                return *error;
            tile[PixelIndex(x, y)] = std::get<std::uint8_t>(value);
        }
    }
    return std::nullopt;
}

} // namespace

int SheetWidthAt(int scale, bool grid)
{
    return SheetColumns * (TileSize * scale + (grid ? 1 : 0)) - (grid ? 1 : 0);
}

int SheetHeightAt(int scale, bool grid)
{
    return SheetRows * (TileSize * scale + (grid ? 1 : 0)) - (grid ? 1 : 0);
}

TIndexedImage BankToImage(const TBank& bank, int scale, bool grid)
{
    const int step = TileSize * scale + (grid ? 1 : 0);
    TIndexedImage image = MakeIndexedImage(SheetWidthAt(scale, grid), SheetHeightAt(scale, grid),
                                           PictureColors(grid), grid ? GridEntry : 0);
    for (int n = 0; n < TileCount; ++n)
        DrawTile(image, bank[n], (n % SheetColumns) * step, (n / SheetColumns) * step, scale);
    return image;
}

TIndexedImage TileToImage(const TTile& tile, int scale)
{
    TIndexedImage image =
        MakeIndexedImage(TileSize * scale, TileSize * scale, PictureColors(false), 0);
    DrawTile(image, tile, 0, 0, scale);
    return image;
}

std::variant<TBank, TPictureError> ImageToBank(const TRgbImage& image)
{
    const TLayout layout = LayoutOf(image, SheetColumns, SheetRows);
    if (layout.Scale == 0)
        return WrongSize(image, SheetWidth, SheetHeight);
    TBank bank{};
    for (int n = 0; n < TileCount; ++n)
        if (auto error = ReadTile(image, (n % SheetColumns) * layout.Step(),
                                  (n / SheetColumns) * layout.Step(), layout.Scale, bank[n]))
            return *error;
    return bank;
}

std::variant<TTile, TPictureError> ImageToTile(const TRgbImage& image)
{
    const TLayout layout = LayoutOf(image, 1, 1);
    if (layout.Scale == 0 || layout.Gap != 0)
        return WrongSize(image, TileSize, TileSize);
    TTile tile{};
    if (auto error = ReadTile(image, 0, 0, layout.Scale, tile))
        return *error;
    return tile;
}
