// The Edit menu: the copy buffer and single-tile files.
#include "files/SingleTile.h"
#include "platform/Dialogs.h"
#include "ui/Mainunit.h"

namespace {

void InvalidateWholeTile(TMain& main)
{
    main.InvalidateTileRect(0, 0, TileSize - 1, TileSize - 1);
}

void StoreColors(const TTile& bytes, TTile& tile)
{
    for (int i = 0; i < TilePixels; ++i)
        tile[i] = static_cast<std::uint8_t>(bytes[i] & 3);
}

} // namespace

TWriteResult WriteSingleTileFile(const std::string& name, const TTile& tile, int* error)
{
    return WriteFileSafely(name, tile.data(), tile.size(), error);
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

void TMain::mEditCopyClick(TObject*)
{
    ClipTile = Current();
}

void TMain::mEditPasteClick(TObject*)
{
    Current() = ClipTile;
    InvalidateWholeTile(*this);
}

void TMain::mEditExportTileClick(TObject*)
{
    if (!SaveDialog1->Execute())
        return;
    const std::string name = SaveDialog1->FileName;
    if (WriteSingleTileFile(name, Current()) == TWriteResult::CannotCreate)
        ShowMessage("Failed to save " + name);
}

void TMain::mEditImportTileClick(TObject*)
{
    if (!OpenDialog1->Execute())
        return;
    const std::string name = OpenDialog1->FileName;
    bool opened = false;
    try {
        opened = ReadSingleTileFile(name, Current());
    } catch (...) {
        // Part of the file may already be in the tile, so it is repainted before the report.
        InvalidateWholeTile(*this);
        throw;
    }
    if (!opened) {
        ShowMessage("Failed to open " + name);
        return;
    }
    InvalidateWholeTile(*this);
}
