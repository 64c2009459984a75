// A label with the pictures of the texts it has shown; the panel and the label stand on it.
#pragma once

#include "toolkit/WidgetPainting.h"

#include <QColor>
#include <QEvent>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QPoint>
#include <QRegion>
#include <QShowEvent>
#include <QString>
#include <QWidget>

// A label that paints a picture of each text it has shown, made once by the label's own Qt
// painting: laying text out again on every repaint is the costliest part of a pointer move.
class RememberedLabel : public QLabel
{
public:
    // ownBackground: the label fills itself with its own colour, else it shows the window's.
    RememberedLabel(QWidget* parent, bool ownBackground)
        : QLabel(parent), ownBackground(ownBackground)
    {
        // Every paint covers the whole label with its background first.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

    // Makes the picture of the current text, outside any paint: Qt cannot render a widget while
    // that widget is being painted.
    void Remember()
    {
        if (!isVisible())
            return;
        const qreal ratio = devicePixelRatioF();
        if (ratio != pictureRatio || pictures.size() >= MaxPictures) {
            pictures.clear();
            pictureRatio = ratio;
        }
        if (pictures.contains(text()))
            return;
        QImage picture(size() * ratio, QImage::Format_RGB32);
        picture.setDevicePixelRatio(ratio);
        rendering = true;
        render(&picture, QPoint(), QRegion(), RenderFlags());
        rendering = false;
        pictures.insert(text(), QPixmap::fromImage(picture));
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        if (!rendering && devicePixelRatioF() == pictureRatio) {
            const auto found = pictures.constFind(text());
            if (found != pictures.constEnd()) {
                QPainter(this).drawPixmap(0, 0, *found);
                return;
            }
        }
        QPainter(this).fillRect(rect(), Background());
        QLabel::paintEvent(event);
    }

    void showEvent(QShowEvent* event) override
    {
        QLabel::showEvent(event);
        Remember();
    }

    // New fonts or colours make every picture stale.
    void changeEvent(QEvent* event) override
    {
        QLabel::changeEvent(event);
        if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange)
            pictures.clear();
    }

private:
    static constexpr qsizetype MaxPictures = 1024;

    QColor Background() const
    {
        return ownBackground ? palette().color(QPalette::Window) : ParentBackground(*this);
    }

    const bool ownBackground;
    QHash<QString, QPixmap> pictures;
    qreal pictureRatio = 0;
    bool rendering = false;
};
