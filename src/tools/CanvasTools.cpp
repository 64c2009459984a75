// Canvas pointer handling, the tool dispatch and the Move tool's source.
#include "ui/Mainunit.h"

void TMain::pbTileMouseDown(TObject*, TMouseButton, TShiftState, int, int) {}
void TMain::pbTileMouseMove(TObject*, TShiftState, int, int) {}
void TMain::pbTileMouseUp(TObject*, TMouseButton, TShiftState, int, int) {}
void TMain::sbMoveMouseDown(TObject*, TMouseButton, TShiftState, int, int) {}
void TMain::sbMoveClick(TObject*) {}
void TMain::ApplyToolAt(SmallInt, SmallInt) {}
void TMain::SetPixelClipped(SmallInt, SmallInt, std::uint8_t) {}
