/*
 * Shows a caption on a coloured, framed widget and reports mouse presses; the colours are fixed at
 * construction, while the caption starts empty until set.
 */
#pragma once

#include "toolkit/Control.h"

class TPanel : public TControl
{
public:
    TPanel(TForm& owner, const std::string& name, TRect bounds, TColor color, TFontSpec font);
    TMouseEvent OnMouseDown;
    void SetCaption(const std::string& caption);
    const std::string& Caption() const { return caption; }
    TColor Color() const { return color; }
    TColor FontColor() const { return fontColor; }

private:
    std::string caption;
    TColor color;
    TColor fontColor;
};
