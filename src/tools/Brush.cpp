// Brush capture, clearing and stamping.
#include "ui/Mainunit.h"

void TMain::sbBrushMouseDown(TObject*, TMouseButton, TShiftState, int, int) {}
