// The Edit menu: the copy buffer and single-tile files.
#include "ui/Mainunit.h"

void TMain::mEditCopyClick(TObject*) {}
void TMain::mEditPasteClick(TObject*) {}
void TMain::mEditExportTileClick(TObject*) {}
void TMain::mEditImportTileClick(TObject*) {}
