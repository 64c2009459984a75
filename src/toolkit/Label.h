#pragma once

#include "toolkit/Control.h"
#include "toolkit/RepaintPasses.h"

// A label whose caption may change on every pointer move: the repaint passes may hold a new
// caption for their next pass, and put off the picture of it.
class TLabel : public TControl, private THeldCaption
{
public:
    TLabel(TForm& owner, const std::string& name, TRect bounds, const std::string& caption,
           TFontSpec font);
    void SetCaption(const std::string& caption);
    const std::string& Caption() const { return caption; }

private:
    TRect CaptionRect() const override { return BoundsRect(); }
    void ShowHeldCaption() override;
    void MakeCaptionPicture() override;

    std::string caption;
};
