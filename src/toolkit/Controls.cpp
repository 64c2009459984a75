// The controls, each over a small Qt widget that forwards its events through the dispatcher; the
// paint box has a file of its own (PaintBox.cpp).
#include "toolkit/Controls.h"

#include "toolkit/Application.h"
#include "toolkit/ControlEvents.h"
#include "toolkit/Form.h"
#include "toolkit/LookPictures.h"
#include "toolkit/QtBridge.h"

#include <QCheckBox>
#include <QFrame>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QRegion>
#include <QResizeEvent>
#include <QStyle>
#include <QStyleOptionToolButton>
#include <QToolButton>
#include <QWidget>
#include <algorithm>

namespace {

void SetTextColor(QWidget* w, TColor c)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, ToQColor(c));
    pal.setColor(QPalette::ButtonText, ToQColor(c));
    pal.setColor(QPalette::Text, ToQColor(c));
    w->setPalette(pal);
}

// The colour a control stands on: its parent's background.
QColor ParentBackground(const QWidget& w)
{
    return w.parentWidget()->palette().color(QPalette::Window);
}

// Starts a painter on a picture as Qt starts one on the widget itself: its font and its pen.
void LikeOnTheWidget(QPainter& painter, const QWidget& w)
{
    painter.setFont(w.font());
    painter.setPen(QPen(w.palette().brush(w.foregroundRole()), 1));
}

} // namespace

// ---- TControl

TControl::TControl(TForm& owner, QWidget* widget, const std::string& name, TRect bounds)
    : owner(owner), widget(widget), bounds(bounds)
{
    Name = name;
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
    owner.RepaintPasses().Note(bounds);
    widget->update();
}

TPoint TControl::ScreenToClient(TPoint screen) const
{
    const QPoint p = widget->mapFromGlobal(QPoint(screen.X, screen.Y));
    return TPoint{p.x(), p.y()};
}

// ---- TSpeedButton

namespace {

class SpeedButtonWidget : public QToolButton
{
public:
    SpeedButtonWidget(TSpeedButton& button, QWidget* parent) : QToolButton(parent), button(button)
    {
        setCheckable(true);
        setFocusPolicy(Qt::NoFocus);
        setToolButtonStyle(Qt::ToolButtonTextOnly);
    }

protected:
    // Every button reports its mouse-down; only the left one presses the button.
    void mousePressEvent(QMouseEvent* e) override
    {
        FireMouse(button.OnMouseDown, &button, e);
        if (e->button() == Qt::LeftButton)
            QToolButton::mousePressEvent(e);
    }
    // Qt asks this before it reports a click: apply the group's rule instead of a plain toggle.
    void nextCheckState() override
    {
        if (button.GroupIndex() == 0)
            return;
        button.SetDown(button.AllowAllUp() ? !button.Down() : true);
    }

    // The look the style would paint, shown from its picture. Qt's own styles paint a button
    // from its state alone; another style may animate it, and a picture would keep one frame.
    void paintEvent(QPaintEvent* event) override
    {
        const QString styleName = style()->name();
        if (styleName != "fusion" && styleName != "windows") {
            QToolButton::paintEvent(event);
            return;
        }
        QStyleOptionToolButton option;
        initStyleOption(&option);
        const TLook look{static_cast<int>(option.state),
                         static_cast<int>(option.activeSubControls) |
                             static_cast<int>(option.features) << 16,
                         size(),
                         devicePixelRatioF(),
                         palette().cacheKey(),
                         option.text};
        looks.Show(*this, look, ParentBackground(*this), [&](QPainter& painter) {
            LikeOnTheWidget(painter, *this);
            style()->drawComplexControl(QStyle::CC_ToolButton, &option, &painter, this);
        });
    }

    void changeEvent(QEvent* event) override
    {
        QToolButton::changeEvent(event);
        if (TLookPictures::MakesStale(*event))
            looks.Forget();
    }

private:
    TSpeedButton& button;
    TLookPictures looks;
};

} // namespace

TSpeedButton::TSpeedButton(TForm& owner, const std::string& name, TRect bounds,
                           const std::string& caption, int groupIndex, bool allowAllUp, bool down)
    : TControl(owner, new SpeedButtonWidget(*this, owner.Client()), name, bounds),
      groupIndex(groupIndex), allowAllUp(allowAllUp), down(down)
{
    auto* w = static_cast<QToolButton*>(Widget());
    w->setText(ToQt(caption));
    QObject::connect(w, &QAbstractButton::clicked, [this] { Fire(OnClick, this); });
    owner.RegisterButton(this);
    ShowDown();
}

void TSpeedButton::SetDown(bool value)
{
    if (value && groupIndex != 0) {
        for (TSpeedButton* other : Owner().GroupButtons(groupIndex)) {
            if (other != this && other->down) {
                other->down = false;
                other->ShowDown();
            }
        }
    }
    down = value;
    ShowDown();
}

void TSpeedButton::ShowDown()
{
    static_cast<QToolButton*>(Widget())->setChecked(down);
}

std::string TSpeedButton::Caption() const
{
    return FromQt(static_cast<QToolButton*>(Widget())->text());
}

void TSpeedButton::Click()
{
    static_cast<QToolButton*>(Widget())->click();
}

// ---- TPanel and TLabel

namespace {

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

class PanelWidget : public RememberedLabel
{
public:
    PanelWidget(TPanel& panel, QWidget* parent) : RememberedLabel(parent, true), panel(panel)
    {
        setFrameStyle(QFrame::Panel | QFrame::Sunken);
        setLineWidth(1);
        setAlignment(Qt::AlignCenter);
        setFocusPolicy(Qt::NoFocus);
    }

    void ShowText(const std::string& text)
    {
        setText(ToQt(text));
        Remember();
    }

protected:
    void mousePressEvent(QMouseEvent* e) override { FireMouse(panel.OnMouseDown, &panel, e); }

private:
    TPanel& panel;
};

// A label whose caption may change on every pointer move. Its size is fixed, so a new text never
// asks the parent for a layout, and short ASCII captions are written into one of two reused
// buffers: the label holds one while the other is free, so neither needs a new allocation.
class LabelWidget : public RememberedLabel
{
public:
    explicit LabelWidget(QWidget* parent) : RememberedLabel(parent, false)
    {
        for (QString& buffer : buffers)
            buffer.reserve(BufferChars);
    }

    // Shows `text`; `remember`: makes its picture now, else the caller has it made later.
    void ShowText(const std::string& text, bool remember)
    {
        QString& buffer = buffers[next];
        if (!FitsBuffer(text, buffer)) {
            setText(ToQt(text));
        } else {
            buffer.resize(static_cast<qsizetype>(text.size()));
            QChar* out = buffer.data();
            for (char c : text)
                *out++ = QLatin1Char(c);
            setText(buffer);
            next ^= 1;
        }
        if (remember)
            Remember();
    }

private:
    static constexpr qsizetype BufferChars = 32;

    static bool FitsBuffer(const std::string& text, const QString& buffer)
    {
        if (!buffer.isDetached() || static_cast<qsizetype>(text.size()) > buffer.capacity())
            return false;
        return std::all_of(text.begin(), text.end(),
                           [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    }

    QString buffers[2];
    int next = 0;
};

} // namespace

TPanel::TPanel(TForm& owner, const std::string& name, TRect bounds, TColor color, TFontSpec font)
    : TControl(owner, new PanelWidget(*this, owner.Client()), name, bounds), color(color),
      fontColor(font.Color)
{
    MakeWindowed();
    QWidget* w = Widget();
    w->setFont(FontFor(font));
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, ToQColor(color));
    w->setPalette(pal);
    SetTextColor(w, font.Color);
}

void TPanel::SetCaption(const std::string& text)
{
    caption = text;
    static_cast<PanelWidget*>(Widget())->ShowText(text);
}

TLabel::TLabel(TForm& owner, const std::string& name, TRect bounds, const std::string& text,
               TFontSpec font)
    : TControl(owner, new LabelWidget(owner.Client()), name, bounds)
{
    auto* w = static_cast<LabelWidget*>(Widget());
    w->setFixedSize(bounds.Width(), bounds.Height());
    w->setFont(FontFor(font));
    w->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    SetTextColor(w, font.Color);
    SetCaption(text);
}

void TLabel::SetCaption(const std::string& text)
{
    // An unchanged caption would only repaint the same text.
    if (text == caption)
        return;
    caption = text;
    if (!Owner().RepaintPasses().HoldsCaption(*this, BoundsRect()))
        ShowHeldCaption();
}

void TLabel::ShowHeldCaption()
{
    const bool later = Owner().RepaintPasses().DefersPicture(*this);
    static_cast<LabelWidget*>(Widget())->ShowText(caption, !later);
}

void TLabel::RememberCaption()
{
    static_cast<LabelWidget*>(Widget())->Remember();
}

// ---- TCheckBox

TCheckBox::TCheckBox(TForm& owner, const std::string& name, TRect bounds,
                     const std::string& caption, bool checked)
    : TControl(owner, new QCheckBox(owner.Client()), name, bounds)
{
    MakeWindowed();
    auto* w = static_cast<QCheckBox*>(Widget());
    w->setText(ToQt(caption));
    w->setFocusPolicy(Qt::ClickFocus);
    w->setChecked(checked);
}

bool TCheckBox::Checked() const
{
    return static_cast<QCheckBox*>(Widget())->isChecked();
}

void TCheckBox::SetChecked(bool value)
{
    static_cast<QCheckBox*>(Widget())->setChecked(value);
}

std::string TCheckBox::Caption() const
{
    return FromQt(static_cast<QCheckBox*>(Widget())->text());
}

// ---- TBevel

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
