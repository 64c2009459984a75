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
    ReportWriteResult(WriteTilesFile(Filename, Tiles), "Failed to create " + Filename);
}

// Export Tile shares this with SaveTiles, so the caller words the message: a file that cannot be
// created is only shown, while a failed write throws with its errno.
void TMain::ReportWriteResult(const TWriteResult& result, const std::string& cannotCreate)
{
    if (result == TWriteResult::CannotCreate)
        ShowMessage(cannotCreate);
    if (result == TWriteResult::Failed)
        throw EInOutError(IoCodeFromErrno(result.Errno), result.Errno);
}

void TMain::mFileClearClick(TObject*)
{
    // Sets every pixel to palette entry 0, black, in memory alone; the file is not written here.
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
    // Changes only the name: the bank stays in memory, and the next save writes it there.
    Filename = InputBox("Set Filename", "Enter new filename (default is tiles.cga)", Filename);
    if (Filename.empty())
        Filename = DefaultTilesFile;
}
