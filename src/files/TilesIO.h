// Reading and writing whole tiles files, shared by the editor and the command-line tool.
#pragma once

#include "files/TilesFormat.h"
#include "system/SafeWrite.h"

#include <optional>
#include <string>

// The file's first 8192 bytes, zeros after its end. nullopt when the file cannot be opened
// (missing, read-only, a folder); EInOutError when reading or closing fails after the open.
std::optional<TTilesImage> ReadTilesImage(const std::string& name);
// Packs the bank and writes the saved-size count of bytes with the safe replacing write.
TWriteResult WriteTilesFile(const std::string& name, const TBank& bank);
