// LoadTiles, SaveTiles and the File menu.
#include "files/TilesIO.h"
#include "ui/Mainunit.h"

namespace {
const char* const DefaultTilesFile = "tiles.cga";
}

// The bank is replaced only after the whole read and the close succeeded.
void TMain::LoadTiles()
{
    if (const auto image = ReadTilesImage(Filename))
        UnpackBank(*image, Tiles);
}

void TMain::SaveTiles()
{
    const TWriteResult saved = WriteTilesFile(Filename, Tiles);
    if (saved == TWriteResult::CannotCreate)
        ShowMessage("Failed to create " + Filename);
    ThrowIfFailed(saved);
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
