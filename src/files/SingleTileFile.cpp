// Single-tile files read and written through the file layer, with no window state.
#include "files/SingleTile.h"

namespace {

void StoreColors(const TTile& bytes, TTile& tile)
{
    for (int i = 0; i < TilePixels; ++i)
        tile[i] = static_cast<std::uint8_t>(bytes[i] & 3);
}

} // namespace

TWriteResult WriteSingleTileFile(const std::string& name, const TTile& tile)
{
    return WriteFileSafely(name, tile.data(), tile.size());
}

bool ReadSingleTileFile(const std::string& name, TTile& tile)
{
    auto file = TFile::OpenForReading(name);
    if (!file)
        return false;
    // Pixels the file does not reach keep their values, so the read starts from the tile.
    TTile bytes = tile;
    try {
        file->ReadBlock(bytes.data(), bytes.size());
    } catch (...) {
        StoreColors(bytes, tile);
        throw;
    }
    StoreColors(bytes, tile);
    file->Close();
    return true;
}
