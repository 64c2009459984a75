// Qt's mouse events as the controls report them; for the layer's own control files.
#pragma once

#include "toolkit/Application.h"
#include "toolkit/Control.h"
#include "toolkit/QtBridge.h"

#include <QMouseEvent>

inline TMouseButton ButtonOf(Qt::MouseButton b)
{
    switch (b) {
    case Qt::LeftButton:
        return TMouseButton::mbLeft;
    case Qt::RightButton:
        return TMouseButton::mbRight;
    default:
        return TMouseButton::mbMiddle;
    }
}

inline TShiftState ShiftOf(Qt::KeyboardModifiers mods, Qt::MouseButtons buttons)
{
    TShiftState s = 0;
    if (mods & Qt::ShiftModifier)
        s |= ssShift;
    if (mods & Qt::AltModifier)
        s |= ssAlt;
    if (mods & Qt::ControlModifier)
        s |= ssCtrl;
    if (buttons & Qt::LeftButton)
        s |= ssLeft;
    if (buttons & Qt::RightButton)
        s |= ssRight;
    if (buttons & Qt::MiddleButton)
        s |= ssMiddle;
    return s;
}

inline TShiftState ShiftOf(const QMouseEvent* e)
{
    return ShiftOf(e->modifiers(), e->buttons());
}

// Fires a mouse event with the event's position in the control's pixels.
inline void FireMouse(const TMouseEvent& event, TObject* sender, const QMouseEvent* e)
{
    Fire(event, sender, ButtonOf(e->button()), ShiftOf(e), ClampTo16(e->position().x()),
         ClampTo16(e->position().y()));
}
