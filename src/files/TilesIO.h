// Reading and writing whole tiles files, shared by the editor and the command-line tool.
#pragma once

#include "files/TilesFormat.h"
#include "system/SafeWrite.h"

#include <string>

// Reads up to 8192 bytes of the file into a zeroed image. False when the file cannot be opened
// (missing, read-only, a folder); EInOutError when reading or closing fails after the open.
bool ReadTilesImage(const std::string& name, TTilesImage& image);
// Packs the bank and writes the saved-size count of bytes with the safe replacing write.
TWriteResult WriteTilesFile(const std::string& name, const TBank& bank);
