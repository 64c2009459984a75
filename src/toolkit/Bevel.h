#pragma once

#include "toolkit/Control.h"

// A lowered frame; it takes no input.
class TBevel : public TControl
{
public:
    TBevel(TForm& owner, const std::string& name, TRect bounds);
};
