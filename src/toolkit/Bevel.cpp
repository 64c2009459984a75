// The bevel: a sunken frame shown from the picture of its look, one edge at a time.
#include "toolkit/Bevel.h"

#include "toolkit/Form.h"
#include "toolkit/LookPictures.h"
#include "toolkit/WidgetPainting.h"

#include <QEvent>
#include <QFrame>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QRect>
#include <QRectF>

namespace {

class BevelWidget : public QFrame
{
public:
    explicit BevelWidget(QWidget* parent) : QFrame(parent)
    {
        setFrameStyle(QFrame::Panel | QFrame::Sunken);
        setLineWidth(1);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    // The frame the style would paint, shown from its picture one edge at a time: the box inside
    // makes the area to paint a ring, and Qt fills a ring line by line on its thread pool, where
    // one edge is a plain rectangle.
    void paintEvent(QPaintEvent*) override
    {
        const qreal ratio = devicePixelRatioF();
        const TLook look{isActiveWindow() ? 1 : 0, frameStyle(), size(), ratio,
                         palette().cacheKey(),     QString()};
        const QPixmap& picture =
            looks.Picture(look, ParentBackground(*this), [this](QPainter& painter) {
                LikeOnTheWidget(painter, *this);
                drawFrame(&painter);
            });
        const int w = width(), h = height();
        QPainter painter(this);
        for (const QRect& edge : {QRect(0, 0, w, 1), QRect(0, h - 1, w, 1), QRect(0, 1, 1, h - 2),
                                  QRect(w - 1, 1, 1, h - 2)}) {
            painter.setClipRect(edge);
            painter.drawPixmap(edge, picture,
                               QRectF(edge.x() * ratio, edge.y() * ratio, edge.width() * ratio,
                                      edge.height() * ratio));
        }
    }

    void changeEvent(QEvent* event) override
    {
        QFrame::changeEvent(event);
        if (TLookPictures::MakesStale(*event))
            looks.Forget();
    }

private:
    TLookPictures looks;
};

} // namespace

TBevel::TBevel(TForm& owner, const std::string& name, TRect bounds)
    : TControl(owner, new BevelWidget(owner.Client()), name, bounds)
{
    // A bevel draws nothing inside its frame. Under every other control, the box it frames
    // covers that inside, so a repaint of the box alone never paints the bevel as well.
    Widget()->lower();
}
