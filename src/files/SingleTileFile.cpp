// Single-tile files read and written through the file layer, with no window state.
#include "files/SingleTileFile.h"
#include "files/TilesFormat.h"

TWriteResult WriteSingleTileFile(const std::string& name, const TTile& tile)
{
    return WriteFileSafely(name, tile.data(), tile.size());
}

TSingleTileRead ReadSingleTileFile(const std::string& name, const TTile& under)
{
    TSingleTileRead read;
    auto file = TFile::OpenForUpdate(name);
    if (!file)
        return read;
    read.Opened = true;
    // Pixels the file does not reach keep their values, so the read starts from the tile.
    TTile bytes = under;
    try {
        file->ReadBlock(bytes.data(), bytes.size());
        file->Close();
    } catch (const EInOutError& e) {
        read.Failure.emplace(e);
    }
    read.Tile = under;
    StoreTileBytes(bytes, read.Tile);
    return read;
}
