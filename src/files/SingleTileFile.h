// The single-tile file: 256 bytes, one a pixel, in the tile's own column-by-column order.
#pragma once

#include "core/Tile.h"
#include "system/SafeWrite.h"

#include <string>

// Replaces the file with the tile's 256 bytes through the safe replacing write.
TWriteResult WriteSingleTileFile(const std::string& name, const TTile& tile);

// Reads the first 256 bytes of the file into the tile, keeping each byte's low two bits so only
// palette colours enter the bank. False when the file cannot be opened for reading and writing
// (the tile is untouched). A short file keeps the bytes that came, leaves the other pixels as
// they were and then throws EInOutError, as does any error after the open.
bool ReadSingleTileFile(const std::string& name, TTile& tile);
