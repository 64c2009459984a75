// Single-tile files read and written through the file layer, with no window state.
#include "files/SingleTileFile.h"
#include "files/TilesFormat.h"

TWriteResult WriteSingleTileFile(const std::string& name, const TTile& tile)
{
    return WriteFileSafely(name, tile.data(), tile.size());
}

bool ReadSingleTileFile(const std::string& name, TTile& tile)
{
    auto file = TFile::OpenForUpdate(name);
    if (!file)
        return false;
    // Pixels the file does not reach keep their values, so the read starts from the tile.
    TTile bytes = tile;
    try {
        file->ReadBlock(bytes.data(), bytes.size());
    } catch (...) {
        StoreTileBytes(bytes, tile);
        throw;
    }
    StoreTileBytes(bytes, tile);
    file->Close();
    return true;
}
