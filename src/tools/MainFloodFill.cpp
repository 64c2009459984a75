// The Fill tool: plain and source flood fills.
#include "tools/ShiftKey.h"
#include "ui/Mainunit.h"

#include <array>

void TMain::FillAt(SmallInt X, SmallInt Y)
{
    // One application's shared state; the recursion lives on the stack, at most 257 calls deep.
    struct FillPass
    {
        TTile& tile;
        const TTile* source;
        const SmallInt TargetColor;
        const SmallInt DrawColor;
        std::array<std::uint8_t, TilePixels> Visited{};

        static bool Outside(SmallInt x, SmallInt y)
        {
            return x < 0 || x > TileSize - 1 || y < 0 || y > TileSize - 1;
        }

        // Terminates because every written pixel stops matching TargetColor.
        void FloodFill(SmallInt x, SmallInt y)
        {
            if (Outside(x, y) || tile[PixelIndex(x, y)] != TargetColor)
                return;
            tile[PixelIndex(x, y)] = static_cast<std::uint8_t>(DrawColor);
            Spread(&FillPass::FloodFill, x, y);
        }

        // A copied pixel may keep the target colour, so Visited stops the recursion.
        void SourceFill(SmallInt x, SmallInt y)
        {
            if (Outside(x, y) || tile[PixelIndex(x, y)] != TargetColor ||
                Visited[PixelIndex(x, y)] != 0)
                return;
            tile[PixelIndex(x, y)] = (*source)[PixelIndex(x, y)];
            Visited[PixelIndex(x, y)] = 1;
            Spread(&FillPass::SourceFill, x, y);
        }

        // Above, left, right, below.
        void Spread(void (FillPass::*fill)(SmallInt, SmallInt), SmallInt x, SmallInt y)
        {
            (this->*fill)(x, static_cast<SmallInt>(y - 1));
            (this->*fill)(static_cast<SmallInt>(x - 1), y);
            (this->*fill)(static_cast<SmallInt>(x + 1), y);
            (this->*fill)(x, static_cast<SmallInt>(y + 1));
        }
    };

    TTile& tile = Current();
    const TTile* source = SourceTile == -1 ? nullptr : &Tiles[SourceTile];
    FillPass fill{tile, source, tile[PixelIndex(X, Y)], DrawColor};
    if (ShiftHeld()) {
        if (source != nullptr)
            fill.SourceFill(X, Y);
    } else if (fill.TargetColor != DrawColor) {
        fill.FloodFill(X, Y);
    }
}
