// Helpers for tests of the whole-tile commands.
#include "TileCommandSupport.h"

#include <algorithm>

// Writes the number and its sheet column and row together, because the sheet rectangle below is
// worked out from the column and row alone. n is taken as given, with no range check.
void PickTile(TMain& main, int n)
{
    main.CurTile = static_cast<SmallInt>(n);
    main.CurTileX = static_cast<SmallInt>(n % SheetColumns);
    main.CurTileY = static_cast<SmallInt>(n / SheetColumns);
}

// The odd multiplier gives each seed its own starting state, so neighbouring seeds give unrelated
// streams.
TTile PatternTile(unsigned seed)
{
    // A xorshift stream, unrelated to the editor's generator so it cannot mirror its faults.
    std::uint32_t s = 0x9E3779B9u ^ (seed * 0x85EBCA6Bu);
    TTile tile;
    for (std::uint8_t& v : tile) {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        // Keeps the low two bits, so each pixel is a colour from 0 to 3.
        v = static_cast<std::uint8_t>(s & 3);
    }
    return tile;
}

void FillBankWithPatterns(TMain& main)
{
    for (int t = 0; t < TileCount; ++t)
        main.Tiles[t] = PatternTile(static_cast<unsigned>(t + 1));
}

std::vector<Invalidation> WholeTileInvalidations(const TMain& main)
{
    // The sheet starts at client (4, 136) with 16-pixel squares: column 5, row 2 gives (84, 168).
    const int sheetX = 4 + 16 * main.CurTileX;
    const int sheetY = 136 + 16 * main.CurTileY;
    return {{"", TRect{4, 4, 132, 132}},
            {"", TRect{136, 68, 168, 100}},
            {"", TRect{sheetX, sheetY, sheetX + 16, sheetY + 16}}};
}

::testing::AssertionResult MarksWholeTile(const std::vector<Invalidation>& seen, const TMain& main)
{
    // Order and extra marks are ignored; the first missing rectangle ends the check.
    for (const Invalidation& expected : WholeTileInvalidations(main)) {
        if (std::find(seen.begin(), seen.end(), expected) == seen.end()) {
            auto failure = ::testing::AssertionFailure();
            failure << "not marked: " << expected << "; marked:";
            for (const Invalidation& s : seen)
                failure << " [" << s << "]";
            return failure;
        }
    }
    return ::testing::AssertionSuccess();
}
