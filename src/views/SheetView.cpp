// The sheet, the preview, tile selection, the Tile toggle and the colour panels.
#include "ui/Mainunit.h"

void TMain::pbAllPaint(TObject*) {}
void TMain::pbPreviewPaint(TObject*) {}
void TMain::pbAllMouseDown(TObject*, TMouseButton, TShiftState, int, int) {}
void TMain::SelectTile(SmallInt) {}
void TMain::sbTileClick(TObject*) {}
void TMain::plBlackMouseDown(TObject*, TMouseButton, TShiftState, int, int) {}
void TMain::plCyanMouseDown(TObject*, TMouseButton, TShiftState, int, int) {}
void TMain::plMagentaMouseDown(TObject*, TMouseButton, TShiftState, int, int) {}
void TMain::plWhiteMouseDown(TObject*, TMouseButton, TShiftState, int, int) {}
