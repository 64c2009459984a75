// The label, whose caption the repaint passes may hold for their next pass.
#include "toolkit/Label.h"

#include "toolkit/Form.h"
#include "toolkit/QtBridge.h"
#include "toolkit/RememberedLabel.h"
#include "toolkit/RepaintPasses.h"
#include "toolkit/WidgetPainting.h"

#include <QChar>
#include <QString>
#include <algorithm>

namespace {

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
    if (!Owner().RepaintPasses().HoldsCaption(*this))
        ShowHeldCaption();
}

void TLabel::ShowHeldCaption()
{
    const bool later = Owner().RepaintPasses().DefersPicture(*this);
    static_cast<LabelWidget*>(Widget())->ShowText(caption, !later);
}

void TLabel::MakeCaptionPicture()
{
    static_cast<LabelWidget*>(Widget())->Remember();
}
