// The panel: a sunken frame with a centred caption, over a remembered label.
#include "toolkit/Panel.h"

#include "toolkit/ControlEvents.h"
#include "toolkit/Form.h"
#include "toolkit/QtBridge.h"
#include "toolkit/RememberedLabel.h"
#include "toolkit/WidgetPainting.h"

#include <QFrame>
#include <QMouseEvent>
#include <QPalette>

namespace {

// Repeated captions are drawn from stored pictures, so a panel switching between a few texts lays
// each out once until its font, palette or pixel ratio changes.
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
        // Must follow setText, since the picture is stored under the current text. While the panel
        // is hidden this does nothing, and the show event makes the picture instead.
        Remember();
    }

protected:
    void mousePressEvent(QMouseEvent* e) override { FireMouse(panel.OnMouseDown, &panel, e); }

private:
    TPanel& panel;
};

} // namespace

// The widget is built before the panel's own members, so its constructor may only store the
// reference.
TPanel::TPanel(TForm& owner, const std::string& name, TRect bounds, TColor color, TFontSpec font)
    : TControl(owner, new PanelWidget(*this, owner.Client()), name, bounds), color(color),
      fontColor(font.Color)
{
    MakeWindowed();
    QWidget* w = Widget();
    w->setFont(FontFor(font));
    QPalette pal = w->palette();
    // The label fills its background from the Window role, so the panel's colour has to go there.
    pal.setColor(QPalette::Window, ToQColor(color));
    w->setPalette(pal);
    SetTextColor(w, font.Color);
}

void TPanel::SetCaption(const std::string& text)
{
    caption = text;
    static_cast<PanelWidget*>(Widget())->ShowText(text);
}
