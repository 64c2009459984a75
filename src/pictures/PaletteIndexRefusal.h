// The one refusal of a pixel whose palette index lies past the file's palette, worded alike by
// every decoder.
#pragma once

#include "core/Counts.h"
#include "core/Refusal.h"

#include <cstddef>
#include <string>

// "pixel (3, 4) has palette index 7, past the 4 entries of its palette"; x and y are in the
// whole picture's coordinates.
inline TRefusal PaletteIndexRefusal(long x, long y, unsigned index, std::size_t entries)
{
    return TRefusal{"pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                    ") has palette index " + std::to_string(index) + ", past the " +
                    CountOf(entries, "entry", "entries") + " of its palette"};
}
