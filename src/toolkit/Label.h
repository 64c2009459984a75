#pragma once

#include "toolkit/Control.h"

class TLabel : public TControl
{
public:
    TLabel(TForm& owner, const std::string& name, TRect bounds, const std::string& caption,
           TFontSpec font);
    void SetCaption(const std::string& caption);
    const std::string& Caption() const { return caption; }
    // Shows a caption that waited for its repaint pass.
    void ShowHeldCaption();
    // Makes the picture of the caption shown, when the repaint passes put it off.
    void RememberCaption();

private:
    std::string caption;
};
