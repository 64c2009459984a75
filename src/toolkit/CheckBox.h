#pragma once

#include "toolkit/Control.h"

// A check box that takes the focus only by a click (not a tab stop).
class TCheckBox : public TControl
{
public:
    TCheckBox(TForm& owner, const std::string& name, TRect bounds, const std::string& caption,
              bool checked);
    bool Checked() const;
    void SetChecked(bool value);
    std::string Caption() const;
};
