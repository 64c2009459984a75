// The paint box: an image of its own that OnPaint draws into, shown a dirty rectangle at a time,
// and the mouse with the releases that a box or menu took.
#include "toolkit/PaintBox.h"

#include "toolkit/Application.h"
#include "toolkit/ControlEvents.h"
#include "toolkit/Form.h"
#include "toolkit/QtBridge.h"

#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <optional>

struct TPaintBox::Impl
{
    QImage image;
    int scale = 1;
    std::optional<TCanvas> canvas;
};

namespace {

// While the program handles a pointer event of a box, the repaint passes know the box and where
// the pointer is on it.
class PointerInput
{
public:
    PointerInput(TPaintBox& box, QPointF at) : passes(box.Owner().RepaintPasses())
    {
        const QPoint p = at.toPoint();
        passes.BeginPointerInput(box.BoundsRect(), TPoint{box.Left() + p.x(), box.Top() + p.y()});
    }
    ~PointerInput() { passes.EndPointerInput(); }
    PointerInput(const PointerInput&) = delete;
    PointerInput& operator=(const PointerInput&) = delete;

private:
    TRepaintPasses& passes;
};

class PaintBoxWidget : public QWidget
{
public:
    PaintBoxWidget(TPaintBox& box, QWidget* parent) : QWidget(parent), box(box)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setMouseTracking(true);
    }

protected:
    void paintEvent(QPaintEvent* e) override
    {
        TPaintBox::Impl& impl = box.Internal();
        const int scale = std::max(1, static_cast<int>(std::lround(devicePixelRatioF())));
        if (scale != impl.scale) {
            impl.scale = scale;
            impl.image = QImage(width() * scale, height() * scale, QImage::Format_RGB32);
            impl.image.fill(Qt::black);
            impl.image.setDevicePixelRatio(scale);
        }
        box.PaintClipped(FromQRect(e->rect()));
        const QRect r = e->rect();
        QPainter painter(this);
        painter.drawImage(
            r, impl.image,
            QRect(r.x() * scale, r.y() * scale, r.width() * scale, r.height() * scale));
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        const PointerInput input(box, e->position());
        held |= e->button();
        FireMouse(box.OnMouseDown, &box, e);
    }
    // A button already let go of when a box opened is not released a second time.
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        if (!(held & e->button()))
            return;
        const PointerInput input(box, e->position());
        held &= ~e->button();
        FireMouse(box.OnMouseUp, &box, e);
    }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        // A menu that dropped down mid-drag took the release; the first move after shows it.
        if (held & ~e->buttons())
            LetGoOfHeldButtons();
        const PointerInput input(box, e->position());
        Fire(box.OnMouseMove, &box, ShiftOf(e), ClampTo16(e->position().x()),
             ClampTo16(e->position().y()));
    }
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::WindowBlocked)
            LetGoOfHeldButtons();
        return QWidget::event(e);
    }

private:
    // A modal box or a menu takes the mouse, and with it the releases: the control reports one
    // release itself, as the old system cancelled a capture, so that no drag outlives the box.
    void LetGoOfHeldButtons()
    {
        if (held == Qt::NoButton)
            return;
        const Qt::MouseButton button = held & Qt::LeftButton    ? Qt::LeftButton
                                       : held & Qt::RightButton ? Qt::RightButton
                                                                : Qt::MiddleButton;
        held = Qt::NoButton;
        const QPoint at = mapFromGlobal(QCursor::pos());
        const PointerInput input(box, at);
        Fire(box.OnMouseUp, &box, ButtonOf(button),
             ShiftOf(QGuiApplication::keyboardModifiers(), Qt::NoButton), ClampTo16(at.x()),
             ClampTo16(at.y()));
    }

    TPaintBox& box;
    Qt::MouseButtons held; // pressed on this control and not yet released
};

} // namespace

TPaintBox::TPaintBox(TForm& owner, const std::string& name, TRect bounds)
    : TControl(owner, new PaintBoxWidget(*this, owner.Client()), name, bounds),
      impl(std::make_unique<Impl>())
{
    impl->image = QImage(bounds.Width(), bounds.Height(), QImage::Format_RGB32);
    impl->image.fill(Qt::black);
}

TPaintBox::~TPaintBox() = default;

TCanvas& TPaintBox::Canvas()
{
    return *impl->canvas;
}

void TPaintBox::PaintClipped(const TRect& clip)
{
    QImage& img = impl->image;
    impl->canvas.emplace(reinterpret_cast<std::uint32_t*>(img.bits()),
                         static_cast<int>(img.bytesPerLine() / 4), Width(), Height(), impl->scale,
                         clip);
    Fire(OnPaint, this);
    impl->canvas.reset();
}

TColor TPaintBox::PixelAt(int x, int y) const
{
    return FromArgb(impl->image.pixel(x * impl->scale, y * impl->scale));
}

const QImage& TPaintBox::Image() const
{
    return impl->image;
}
