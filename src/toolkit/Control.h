// A control on a form, and the events the controls report.
#pragma once

#include "toolkit/Types.h"

#include <functional>
#include <string>

class QWidget;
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
