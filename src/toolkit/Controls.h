// The controls of a form: paint box, speed button, panel, label, check box, bevel.
#pragma once

#include "toolkit/Canvas.h"
#include "toolkit/Types.h"

#include <functional>
#include <memory>
#include <string>

class QWidget;
class QImage;
class TForm;

using TNotifyEvent = std::function<void(TObject* Sender)>;
using TMouseEvent =
    std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;

// A control placed on a form's client area at a fixed rectangle.
class TControl : public TObject
{
public:
    ~TControl() override;
    int Left() const { return bounds.Left; }
    int Top() const { return bounds.Top; }
    int Width() const { return bounds.Width(); }
    int Height() const { return bounds.Height(); }
    TRect BoundsRect() const { return bounds; }
    void SetHint(const std::string& hint);
    const std::string& Hint() const { return hint; }
    // Marks the whole control for repainting; the paint happens later from the event loop.
    void Invalidate();
    TPoint ScreenToClient(TPoint screen) const;
    QWidget* Widget() const { return widget; }
    TForm& Owner() const { return owner; }
    // A control with a window of its own (panel, check box): a rectangle marked on the form does
    // not repaint it, as the window system keeps child windows out of their parent's repaints.
    bool Windowed() const { return windowed; }

protected:
    TControl(TForm& owner, QWidget* widget, const std::string& name, TRect bounds);
    void MakeWindowed() { windowed = true; }

private:
    TForm& owner;
    QWidget* widget;
    TRect bounds;
    std::string hint;
    bool windowed = false;
};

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

// A lowered frame; it takes no input.
class TBevel : public TControl
{
public:
    TBevel(TForm& owner, const std::string& name, TRect bounds);
};
