// The tile numbers slice gives a picture's cells, in one bank or in several.
#pragma once

#include "core/Tile.h"

#include <optional>
#include <vector>

// When the new tiles do not fit: how many there are, and how many free slots took some.
struct TShortfall
{
    int NewTiles = 0;
    int FreeSlots = 0;
};

// Puts each cell's tile into the banks: a tile that one of them holds (the first equal one,
// bank by bank) keeps its number, 128 k + t for tile t of bank k (the first is 0); a new one
// takes the next free slot, all black and not yet in the map: in the first bank from `first`
// on, in each further one after its last tile in use.
class TTileAssignment
{
public:
    TTileAssignment(const std::vector<TBank>& banks, int first);

    // Numbers every cell; nullopt when all of them have one.
    std::optional<TShortfall> Place(const std::vector<TTile>& cells);

    // The cells' numbers, row by row, and the banks with the new tiles in them.
    const std::vector<int>& Map() const { return map; }
    std::vector<TBank> Banks() const;

private:
    struct TSlots
    {
        TBank Bank;
        int Next = 0; // the first slot a new tile may take
        std::array<bool, TileCount> Used{};
    };

    int Find(const TTile& cell);
    int PlaceNew(const TTile& cell);

    std::vector<TSlots> slots;
    int placedCount = 0;
    std::vector<int> map;
};

// The slot after the bank's last tile that is not all black.
int AfterLastTileInUse(const TBank& bank);
