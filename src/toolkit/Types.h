// The window toolkit's plain types: fonts, mouse buttons, modifier keys, the sender of events.
#pragma once

#include "core/Types.h"

#include <string>

struct TFontSpec
{
    std::string Name; // family asked for; a missing one falls back to a like family
    int PixelSize = 13;
    TColor Color = clBlack;
};

enum class TMouseButton
{
    mbLeft,
    mbRight,
    mbMiddle
};

// Modifier keys of an event; the editor never reads them but the events carry them.
enum TShiftFlag : unsigned
{
    ssShift = 1,
    ssAlt = 2,
    ssCtrl = 4,
    ssLeft = 8,
    ssRight = 16,
    ssMiddle = 32
};
using TShiftState = unsigned;

// Root of everything that can be the Sender of an event.
class TObject
{
public:
    virtual ~TObject() = default;
    std::string Name;
};
