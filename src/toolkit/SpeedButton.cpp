// The speed button over a Qt tool button, shown from the pictures of its looks.
#include "toolkit/SpeedButton.h"

#include "toolkit/Application.h"
#include "toolkit/ControlEvents.h"
#include "toolkit/Form.h"
#include "toolkit/LookPictures.h"
#include "toolkit/QtBridge.h"
#include "toolkit/WidgetPainting.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionToolButton>
#include <QToolButton>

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
