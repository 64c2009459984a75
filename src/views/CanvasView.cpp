// The zoomed canvas with its overlays, the repaint regions and hover tracking.
#include "ui/Mainunit.h"

void TMain::pbTilePaint(TObject*) {}
void TMain::InvalidateTileRect(SmallInt, SmallInt, SmallInt, SmallInt) {}
void TMain::InvalidateFootprint() {}
void TMain::InvalidateCursorCell() {}
void TMain::Timer1Timer(TObject*) {}
