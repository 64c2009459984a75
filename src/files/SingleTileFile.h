// The single-tile file: 256 bytes, one a pixel, in the tile's own column-by-column order.
#pragma once

#include "core/Tile.h"
#include "system/SafeWrite.h"

#include <optional>
#include <string>

// Replaces the file with the tile's 256 bytes through the safe replacing write.
TWriteResult WriteSingleTileFile(const std::string& name, const TTile& tile);

// What reading a single-tile file gave. A read that fails after the open (a short file, an error
// on reading or closing) still gives the pixels that came before the failure.
struct TSingleTileRead
{
    bool Opened = false; // false when the file cannot be opened for reading and writing
    TTile Tile{};        // `under` with each byte that came in place of its pixel
    std::optional<EInOutError> Failure; // what stopped the read after the open
};

// Reads the first 256 bytes of the file over a copy of `under`, keeping each byte's low two bits
// so only palette colours enter the bank; the pixels a short file does not reach stay as they are
// in `under`.
TSingleTileRead ReadSingleTileFile(const std::string& name, const TTile& under);
