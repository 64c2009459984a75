// The live Shift test shared by the canvas press and the fills.
#pragma once

#include "toolkit/Input.h"

// True while the keyboard reports Shift down now, whatever the current event's modifiers say.
inline bool ShiftHeld()
{
    return (GetKeyState(VK_SHIFT) & 0xF000) == 0xF000;
}
