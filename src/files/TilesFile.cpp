// LoadTiles, SaveTiles and the File menu.
#include "files/TilesFormat.h"
#include "ui/Mainunit.h"

#include <algorithm>

namespace {
const char* const DefaultTilesFile = "tiles.cga";
}

void TMain::LoadTiles()
{
    auto file = TFile::OpenForReading(Filename);
    if (!file)
        return;
    TTilesImage image{};
    const auto size = std::clamp<std::int64_t>(file->Size(), 0, TilesFileMaxBytes);
    file->ReadBlock(image.data(), static_cast<std::size_t>(size));
    file->Close();
    UnpackBank(image, Tiles);
}

void TMain::SaveTiles()
{
    TTilesImage image{};
    PackBank(Tiles, image);
    const std::size_t count = SavedByteCount(image);
    if (WriteFileSafely(Filename, image.data(), count) == TWriteResult::CannotCreate)
        ShowMessage("Failed to create " + Filename);
}

void TMain::mFileClearClick(TObject*)
{
    Tiles = {};
    pbTile->Invalidate();
    pbPreview->Invalidate();
    pbAll->Invalidate();
}

void TMain::mFileReloadClick(TObject*)
{
    LoadTiles();
    pbTile->Invalidate();
    pbPreview->Invalidate();
    pbAll->Invalidate();
}

void TMain::mFileSaveClick(TObject*)
{
    SaveTiles();
}

void TMain::mFileSetFilenameClick(TObject*)
{
    Filename = InputBox("Set Filename", "Enter new filename (default is tiles.cga)", Filename);
    if (Filename.empty())
        Filename = DefaultTilesFile;
}
