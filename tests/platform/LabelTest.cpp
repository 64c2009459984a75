// Labels paint each caption from a picture made once per text: what shows must be exactly what a
// plain Qt label with the same settings paints over the same window.
#include "EditorFixture.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMainWindow>

namespace {

// A plain label like the window's, on a plain widget of the window's palette.
QImage PlainLabelPicture(const TLabel& model, const std::string& text)
{
    QWidget parent;
    parent.setPalette(model.Owner().Client()->palette());
    parent.resize(model.Width(), model.Height());
    auto* label = new QLabel(&parent);
    const auto* shown = static_cast<const QLabel*>(model.Widget());
    label->setFont(shown->font());
    label->setPalette(shown->palette());
    label->setAlignment(shown->alignment());
    label->setGeometry(0, 0, model.Width(), model.Height());
    label->setText(QString::fromStdString(text));
    return parent.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QImage ShownPicture(TMain& main, const TLabel& label)
{
    QApplication::processEvents();
    const QRect area(label.Left(), label.Top(), label.Width(), label.Height());
    return main.Client()->grab(area).toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

TEST_F(ShownEditorTest, LabelCaptionsLookAsAPlainLabelPaintsThem)
{
    TMain& main = Editor();
    for (const char* text : {"0, 0", "15, 15", "3, 12", "0, 0", "#0", "#127"}) {
        TLabel& label = std::string(text)[0] == '#' ? *main.lbTile : *main.lbPos;
        label.SetCaption(text);
        const QImage shown = ShownPicture(main, label);
        const QImage plain = PlainLabelPicture(label, text);
        ASSERT_EQ(shown.size(), plain.size());
        EXPECT_TRUE(shown == plain) << "caption " << text;
        if (shown != plain) {
            shown.save(QString("label-shown-%1.png").arg(label.Name.c_str()));
            plain.save(QString("label-plain-%1.png").arg(label.Name.c_str()));
        }
    }
}
