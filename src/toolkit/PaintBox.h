#pragma once

#include "toolkit/Canvas.h"
#include "toolkit/Control.h"

#include <memory>

class QImage;

// A windowless drawing surface: OnPaint draws into its own image, which is then shown.
class TPaintBox : public TControl
{
public:
    TPaintBox(TForm& owner, const std::string& name, TRect bounds);
    ~TPaintBox() override;

    TNotifyEvent OnPaint;
    TMouseEvent OnMouseDown;
    TMouseMoveEvent OnMouseMove;
    TMouseEvent OnMouseUp;

    // The canvas of the paint in progress; only valid inside OnPaint.
    TCanvas& Canvas();
    // Runs OnPaint on the backing image with this clip rectangle, without touching the screen.
    void PaintClipped(const TRect& clip);
    // Colour of a logical pixel of the backing image, as last painted.
    TColor PixelAt(int x, int y) const;
    const QImage& Image() const;

    struct Impl;
    Impl& Internal() { return *impl; }

private:
    std::unique_ptr<Impl> impl;
};
