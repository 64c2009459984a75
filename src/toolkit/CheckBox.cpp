// The check box over Qt's own.
#include "toolkit/CheckBox.h"

#include "toolkit/Form.h"
#include "toolkit/QtBridge.h"

#include <QCheckBox>

// Keeps no copy of the tick or caption: both live in the QCheckBox made here on the form's client
// area, so Checked() also reflects the user's clicks.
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
    // The cast holds because the constructor gave TControl a QCheckBox as its widget.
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
