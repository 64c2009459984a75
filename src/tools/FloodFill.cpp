// The Fill tool: plain and source flood fills.
#include "ui/Mainunit.h"

void TMain::FillAt(SmallInt, SmallInt) {}
