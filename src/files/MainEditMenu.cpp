// The Edit menu: the copy buffer, and Export Tile and Import Tile.
#include "files/SingleTileFile.h"
#include "toolkit/Dialogs.h"
#include "ui/Mainunit.h"

void TMain::mEditCopyClick(TObject*)
{
    ClipTile = Current();
}

void TMain::mEditPasteClick(TObject*)
{
    Current() = ClipTile;
    InvalidateWholeTile();
}

void TMain::mEditExportTileClick(TObject*)
{
    if (!SaveDialog1->Execute())
        return;
    const std::string name = SaveDialog1->FileName;
    ReportWriteResult(WriteSingleTileFile(name, Current()), "Failed to save " + name);
}

void TMain::mEditImportTileClick(TObject*)
{
    if (!OpenDialog1->Execute())
        return;
    const std::string name = OpenDialog1->FileName;
    const TSingleTileRead read = ReadSingleTileFile(name, Current());
    if (!read.Opened) {
        ShowMessage("Failed to open " + name);
        return;
    }
    // A failed read keeps the part of the file that came, so the tile is stored and repainted
    // before the report.
    Current() = read.Tile;
    InvalidateWholeTile();
    if (read.Failure)
        throw *read.Failure;
}
