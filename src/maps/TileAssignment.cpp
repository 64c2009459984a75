// Numbering a picture's cells with the tiles of the banks, new tiles in the free slots.
#include "maps/TileAssignment.h"

#include <set>

TTileAssignment::TTileAssignment(const std::vector<TBank>& banks, int first)
{
    for (std::size_t k = 0; k < banks.size(); ++k)
        slots.push_back(TSlots{banks[k], k == 0 ? first : AfterLastTileInUse(banks[k]), {}});
}

std::optional<TShortfall> TTileAssignment::Place(const std::vector<TTile>& cells)
{
    // A set, so that a picture of many distinct new tiles costs n log n, not n squared.
    std::set<TTile> unplaced;
    for (const TTile& cell : cells) {
        const int number = Find(cell);
        if (number >= 0)
            map.push_back(number);
        else
            unplaced.insert(cell);
    }
    if (unplaced.empty())
        return std::nullopt;
    return TShortfall{placedCount + static_cast<int>(unplaced.size()), placedCount};
}

std::vector<TBank> TTileAssignment::Banks() const
{
    std::vector<TBank> banks;
    for (const TSlots& s : slots)
        banks.push_back(s.Bank);
    return banks;
}

// The cell's tile number, placing it in a free slot if it is new; -1 when none is left.
int TTileAssignment::Find(const TTile& cell)
{
    for (std::size_t k = 0; k < slots.size(); ++k)
        for (int n = 0; n < TileCount; ++n)
            if (slots[k].Bank[n] == cell) {
                slots[k].Used[static_cast<std::size_t>(n)] = true;
                return static_cast<int>(k) * TileCount + n;
            }
    return PlaceNew(cell);
}

int TTileAssignment::PlaceNew(const TTile& cell)
{
    for (std::size_t k = 0; k < slots.size(); ++k) {
        TSlots& s = slots[k];
        for (; s.Next < TileCount; ++s.Next) {
            const auto n = static_cast<std::size_t>(s.Next);
            if (s.Bank[n] == TTile{} && !s.Used[n]) {
                s.Bank[n] = cell;
                s.Used[n] = true;
                ++placedCount;
                return static_cast<int>(k) * TileCount + s.Next;
            }
        }
    }
    return -1;
}

int AfterLastTileInUse(const TBank& bank)
{
    for (int n = TileCount - 1; n >= 0; --n)
        if (bank[n] != TTile{})
            return n + 1;
    return 0;
}
