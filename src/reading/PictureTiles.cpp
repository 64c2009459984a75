// Reading tiles from a picture's colour numbers, block by block.
#include "reading/PictureTiles.h"

namespace {

// Turns a picture of colour numbers into tiles, refusing sizes and pixels that do not fit. Each
// PictureTo function runs its size check first and only then hands a layout to ReadGrid, because
// the pixels are indexed without a bounds check. ReadGrid takes every tile pixel from one Scale x
// Scale block through BlockValue, which insists on a single colour number. A refusal from any step
// is passed back in place of the tiles.
constexpr int SheetWidth = SheetColumns * TileSize;
constexpr int SheetHeight = SheetRows * TileSize;

std::string Point(int x, int y)
{
    return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
}

std::string Size(int width, int height)
{
    return std::to_string(width) + " x " + std::to_string(height);
}

// The layout that makes a picture `across` x `down` tiles at any scale, without a grid; a zero
// scale when none does.
TLayout GridlessLayoutOf(int width, int height, int across, int down)
{
    if (width <= 0 || width % (across * TileSize) != 0)
        return TLayout{};
    // For one 16-pixel tile, 48 x 48 gives scale 3, while 48 x 32 is turned down because the
    // height must give the same scale.
    const int scale = width / (across * TileSize);
    if (height != down * TileSize * scale)
        return TLayout{};
    return TLayout{across, down, scale, 0};
}

// The colour number of the block at (left, top), or a refusal naming the first pixel of it
// that differs from its top-left one.
TReadResult<std::uint8_t> BlockValue(const TNumberedPicture& picture, int left, int top, int scale)
{
    const std::uint8_t first = picture.At(left, top);
    for (int y = top; y < top + scale; ++y)
        for (int x = left; x < left + scale; ++x)
            if (picture.At(x, y) != first) {
                const std::string side = std::to_string(scale);
                return TRefusal{"block at " + Point(picture.Left + left, picture.Top + top) +
                                " of " + side + " x " + side + " pixels is not one colour: pixel " +
                                Point(picture.Left + x, picture.Top + y) + " is " +
                                picture.Names[picture.At(x, y)] + ", not " + picture.Names[first]};
            }
    return first;
}

TReadResult<TTileGrid> ReadGrid(const TNumberedPicture& picture, const TLayout& layout)
{
    TTileGrid grid{layout.Columns, layout.Rows, {}};
    grid.Cells.resize(static_cast<std::size_t>(layout.Columns) * layout.Rows);
    for (int row = 0; row < layout.Rows; ++row)
        for (int column = 0; column < layout.Columns; ++column) {
            TTile& tile = grid.Cells[static_cast<std::size_t>(row * layout.Columns + column)];
            for (int y = 0; y < TileSize; ++y)
                for (int x = 0; x < TileSize; ++x) {
                    // Step() includes the gap, so grid lines are stepped over and their colours
                    // never looked at. At scale 2 with a gap of 1 a step is 33, and pixel 3 of
                    // tile column 1 starts at x 33 + 6 = 39.
                    auto value = BlockValue(picture, column * layout.Step() + x * layout.Scale,
                                            row * layout.Step() + y * layout.Scale, layout.Scale);
                    if (auto* refusal = std::get_if<TRefusal>(&value))
                        return *refusal;
                    tile[PixelIndex(x, y)] = std::get<std::uint8_t>(value);
                }
        }
    return grid;
}

TRefusal WrongSize(int width, int height, const TRefusal& expected)
{
    return TRefusal{"picture is " + Size(width, height) + "; " + expected.Message};
}

} // namespace

TLayout SheetLayoutOf(int width, int height)
{
    // The last column has no line after it, so adding one gap to the width makes it a whole number
    // of steps. A width of 271 fails without a gap; with a gap of 1, 272 / 16 is a step of 17,
    // which leaves 16 pixels a tile at scale 1.
    for (int gap : {0, 1}) {
        const int step = (width + gap) / SheetColumns;
        // Order matters: step - gap <= 0 is tested before the height is divided, so step is at
        // least 1 there. It also turns down width 15 with gap 1, whose step of 1 leaves no pixels
        // for a tile.
        if (width <= 0 || (width + gap) % SheetColumns != 0 || (step - gap) % TileSize != 0 ||
            step - gap <= 0 || (height + gap) % step != 0)
            continue;
        const int rows = (height + gap) / step;
        if (rows >= 1 && rows <= SheetRows)
            return TLayout{SheetColumns, rows, (step - gap) / TileSize, gap};
    }
    return TLayout{};
}

std::optional<TRefusal> SheetSizeError(int width, int height)
{
    if (SheetLayoutOf(width, height).Scale == 0)
        return TRefusal{"expected " + Size(SheetWidth, SheetHeight) + " or fewer whole rows of " +
                        std::to_string(TileSize) + ", or a whole multiple of it"};
    return std::nullopt;
}

std::optional<TRefusal> TileSizeError(int width, int height)
{
    if (GridlessLayoutOf(width, height, 1, 1).Scale == 0)
        return TRefusal{"expected " + Size(TileSize, TileSize) + " or a whole multiple of it"};
    return std::nullopt;
}

std::optional<TRefusal> TilesSizeError(int width, int height)
{
    if (width <= 0 || height <= 0 || width % TileSize != 0 || height % TileSize != 0)
        return TRefusal{"its width and height must be multiples of 16"};
    return std::nullopt;
}

TReadResult<TBank> PictureToBank(const TNumberedPicture& picture)
{
    if (auto refusal = SheetSizeError(picture.Width, picture.Height))
        return WrongSize(picture.Width, picture.Height, *refusal);
    auto read = ReadGrid(picture, SheetLayoutOf(picture.Width, picture.Height));
    if (auto* refusal = std::get_if<TRefusal>(&read))
        return *refusal;
    // At most SheetRows rows get here, filled from the front: a sheet of 2 rows copies 32 tiles
    // and leaves the rest as bank{} set them.
    TBank bank{};
    const auto& cells = std::get<TTileGrid>(read).Cells;
    std::copy(cells.begin(), cells.end(), bank.begin());
    return bank;
}

TReadResult<TTile> PictureToTile(const TNumberedPicture& picture)
{
    if (auto refusal = TileSizeError(picture.Width, picture.Height))
        return WrongSize(picture.Width, picture.Height, *refusal);
    auto read = ReadGrid(picture, GridlessLayoutOf(picture.Width, picture.Height, 1, 1));
    if (auto* refusal = std::get_if<TRefusal>(&read))
        return *refusal;
    return std::get<TTileGrid>(read).Cells.front();
}

TReadResult<TTileGrid> PictureToTiles(const TNumberedPicture& picture)
{
    if (auto refusal = TilesSizeError(picture.Width, picture.Height))
        return WrongSize(picture.Width, picture.Height, *refusal);
    // At scale 1 a block is a single pixel, so BlockValue has nothing to compare it with and
    // cannot refuse.
    return ReadGrid(picture, TLayout{picture.Width / TileSize, picture.Height / TileSize, 1, 0});
}
