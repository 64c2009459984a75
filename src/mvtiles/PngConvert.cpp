// Rendering tiles as palette pictures and reading such pictures back.
#include "mvtiles/PngConvert.h"

#include <cstdio>

namespace {

constexpr int SheetWidth = SheetColumns * TileSize;
constexpr int SheetHeight = SheetRows * TileSize;

// Writes the tile with its top-left pixel at (left, top) of the picture.
void DrawTile(TRgbImage& image, const TTile& tile, int left, int top, int scale)
{
    for (int x = 0; x < TileSize; ++x)
        for (int y = 0; y < TileSize; ++y)
            for (int dy = 0; dy < scale; ++dy)
                for (int dx = 0; dx < scale; ++dx)
                    image.Set(left + x * scale + dx, top + y * scale + dy,
                              Palette[tile[PixelIndex(x, y)] & 3]);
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

// The scale of a picture that should be `width` x `height` logical pixels, or 0.
int ScaleOf(const TRgbImage& image, int width, int height)
{
    if (image.Width <= 0 || image.Width % width != 0)
        return 0;
    const int scale = image.Width / width;
    return image.Height == height * scale ? scale : 0;
}

// The palette value of the block for logical pixel (x, y), or an error naming the culprit.
std::variant<std::uint8_t, TPictureError> BlockValue(const TRgbImage& image, int x, int y,
                                                     int scale)
{
    const TColor first = image.At(x * scale, y * scale);
    for (int dy = 0; dy < scale; ++dy) {
        for (int dx = 0; dx < scale; ++dx) {
            const int px = x * scale + dx;
            const int py = y * scale + dy;
            const TColor c = image.At(px, py);
            if (PaletteIndex(c) < 0)
                return TPictureError{"pixel (" + std::to_string(px) + ", " + std::to_string(py) +
                                     ") has colour " + Hex(c) +
                                     ", which is not one of black, cyan, magenta, white"};
            if (c != first)
                return TPictureError{
                    "block at (" + std::to_string(x * scale) + ", " + std::to_string(y * scale) +
                    ") of " + std::to_string(scale) + " x " + std::to_string(scale) +
                    " pixels is not one colour: pixel (" + std::to_string(px) + ", " +
                    std::to_string(py) + ") is " + Hex(c) + ", not " + Hex(first)};
        }
    }
    return static_cast<std::uint8_t>(PaletteIndex(first));
}

TPictureError WrongSize(const TRgbImage& image, int width, int height)
{
    return TPictureError{"picture is " + std::to_string(image.Width) + " x " +
                         std::to_string(image.Height) + "; expected " + std::to_string(width) +
                         " x " + std::to_string(height) + " or a whole multiple of it"};
}

// Reads the tile whose top-left logical pixel is (left, top).
std::optional<TPictureError> ReadTile(const TRgbImage& image, int left, int top, int scale,
                                      TTile& tile)
{
    for (int x = 0; x < TileSize; ++x) {
        for (int y = 0; y < TileSize; ++y) {
            auto value = BlockValue(image, left + x, top + y, scale);
            if (auto* error = std::get_if<TPictureError>(&value))
                return *error;
            tile[PixelIndex(x, y)] = std::get<std::uint8_t>(value);
        }
    }
    return std::nullopt;
}

} // namespace

TRgbImage BankToImage(const TBank& bank, int scale, bool grid)
{
    const int gap = grid ? 1 : 0;
    const int step = TileSize * scale + gap;
    TRgbImage image = MakeImage(SheetColumns * step - gap, SheetRows * step - gap, GridColor);
    for (int n = 0; n < TileCount; ++n)
        DrawTile(image, bank[n], (n % SheetColumns) * step, (n / SheetColumns) * step, scale);
    return image;
}

TRgbImage TileToImage(const TTile& tile, int scale)
{
    TRgbImage image = MakeImage(TileSize * scale, TileSize * scale, 0);
    DrawTile(image, tile, 0, 0, scale);
    return image;
}

std::variant<TBank, TPictureError> ImageToBank(const TRgbImage& image)
{
    const int scale = ScaleOf(image, SheetWidth, SheetHeight);
    if (scale == 0)
        return WrongSize(image, SheetWidth, SheetHeight);
    TBank bank{};
    for (int n = 0; n < TileCount; ++n)
        if (auto error = ReadTile(image, (n % SheetColumns) * TileSize,
                                  (n / SheetColumns) * TileSize, scale, bank[n]))
            return *error;
    return bank;
}

std::variant<TTile, TPictureError> ImageToTile(const TRgbImage& image)
{
    const int scale = ScaleOf(image, TileSize, TileSize);
    if (scale == 0)
        return WrongSize(image, TileSize, TileSize);
    TTile tile{};
    if (auto error = ReadTile(image, 0, 0, scale, tile))
        return *error;
    return tile;
}
