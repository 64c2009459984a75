#pragma once

#include "toolkit/Control.h"

// A tool or toggle button. In a group (GroupIndex > 0) at most one button is down; without
// AllowAllUp exactly one. It goes down and clicks for the left mouse button only.
class TSpeedButton : public TControl
{
public:
    TSpeedButton(TForm& owner, const std::string& name, TRect bounds, const std::string& caption,
                 int groupIndex, bool allowAllUp, bool down);

    TNotifyEvent OnClick;
    TMouseEvent OnMouseDown;

    bool Down() const { return down; }
    // Putting a grouped button down raises the other buttons of its group.
    void SetDown(bool value);
    int GroupIndex() const { return groupIndex; }
    bool AllowAllUp() const { return allowAllUp; }
    std::string Caption() const;
    // What a left click does: the group rule, then OnClick.
    void Click();

private:
    void ShowDown();
    const int groupIndex;
    const bool allowAllUp;
    bool down = false;
};
