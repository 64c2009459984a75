// The icon's picture: a framed tile with a magenta diamond on cyan and a white highlight.
#include "ui/AppIcon.h"

#include "core/Tile.h"

namespace {

const char* const IconRows[TileSize] = {
    "3333333333333333", "3000000000000003", "3011111111111103", "3011111221111103",
    "3011112222111103", "3011122332211103", "3011223333221103", "3012233003322103",
    "3012233003322103", "3011223333221103", "3011122332211103", "3011112222111103",
    "3011111221111103", "3011111111111103", "3000000000000003", "3333333333333333",
};

} // namespace

TRgbImage AppIconImage(int scale)
{
    TRgbImage image = MakeImage(TileSize * scale, TileSize * scale, 0);
    for (int y = 0; y < image.Height; ++y)
        for (int x = 0; x < image.Width; ++x)
            image.Set(x, y, Palette[IconRows[y / scale][x / scale] - '0']);
    return image;
}
