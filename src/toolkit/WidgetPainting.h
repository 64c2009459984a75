// Colours and painters as the control files set them up; for the layer's own control files.
#pragma once

#include "toolkit/QtBridge.h"
#include "toolkit/Types.h"

#include <QColor>
#include <QPainter>
#include <QPalette>
#include <QPen>
#include <QWidget>

inline void SetTextColor(QWidget* w, TColor c)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, ToQColor(c));
    pal.setColor(QPalette::ButtonText, ToQColor(c));
    pal.setColor(QPalette::Text, ToQColor(c));
    w->setPalette(pal);
}

// The colour a control stands on: its parent's background.
inline QColor ParentBackground(const QWidget& w)
{
    return w.parentWidget()->palette().color(QPalette::Window);
}

// Starts a painter on a picture as Qt starts one on the widget itself: its font and its pen.
inline void LikeOnTheWidget(QPainter& painter, const QWidget& w)
{
    painter.setFont(w.font());
    painter.setPen(QPen(w.palette().brush(w.foregroundRole()), 1));
}
