// The base of every control: a Qt widget placed on the form's client area.
#include "toolkit/Control.h"

#include "toolkit/Form.h"
#include "toolkit/QtBridge.h"

#include <QPoint>
#include <QWidget>

// Ties a named control to one Qt widget at a fixed rectangle and passes hints, repaints and
// coordinate mapping through to it.
TControl::TControl(TForm& owner, QWidget* widget, const std::string& name, TRect bounds)
    : owner(owner), widget(widget), bounds(bounds)
{
    Name = name;
    // Runs before the derived constructor's body, so Windowed() is still false here even for a
    // check box.
    owner.RegisterControl(this);
    widget->setObjectName(ToQt(name));
    widget->setGeometry(ToQRect(bounds));
    widget->show();
}

TControl::~TControl() = default;

void TControl::SetHint(const std::string& text)
{
    hint = text;
    widget->setToolTip(ToQt(text));
}

void TControl::Invalidate()
{
    if (owner.InvalidationObserver)
        owner.InvalidationObserver(Name, bounds);
    owner.RepaintPasses().CountInComingPass(bounds);
    // Qt merges repeated update() calls, so several before the next paint give one paintEvent.
    widget->update();
}

TPoint TControl::ScreenToClient(TPoint screen) const
{
    const QPoint p = widget->mapFromGlobal(QPoint(screen.X, screen.Y));
    return TPoint{p.x(), p.y()};
}
