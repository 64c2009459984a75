// Labels paint each caption from a picture made once per text: what shows must be exactly what a
// plain Qt label with the same settings paints over the same window.
#include "EditorFixture.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMainWindow>

namespace {

// A plain label like the window's, on a plain widget of the window's palette.
QImage PlainLabelPicture(const TControl& model, const std::string& text)
{
    QWidget parent;
    parent.setPalette(model.Owner().Client()->palette());
    parent.resize(model.Width(), model.Height());
    auto* label = new QLabel(&parent);
    const auto* shown = static_cast<const QLabel*>(model.Widget());
    label->setFont(shown->font());
    label->setPalette(shown->palette());
    label->setAlignment(shown->alignment());
    label->setFrameStyle(shown->frameStyle());
    label->setLineWidth(shown->lineWidth());
    // A panel shows its own colour; a label shows the window's.
    label->setAutoFillBackground(shown->palette().color(QPalette::Window) !=
                                 model.Owner().Client()->palette().color(QPalette::Window));
    label->setGeometry(0, 0, model.Width(), model.Height());
    label->setText(QString::fromStdString(text));
    return parent.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QImage ShownPicture(TMain& main, const TControl& label)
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

TEST_F(ShownEditorTest, PanelCaptionsLookAsAPlainPanelPaintsThem)
{
    TMain& main = Editor();
    const std::pair<SmallInt, SmallInt> colours[] = {{3, 0}, {2, 2}, {0, 1}, {3, 0}};
    for (const auto& [l, r] : colours) {
        main.LColor = l;
        main.RColor = r;
        main.UpdateColorPanels();
        for (TPanel* panel : {main.plBlack, main.plCyan, main.plMagenta, main.plWhite}) {
            const QImage shown = ShownPicture(main, *panel);
            const QImage plain = PlainLabelPicture(*panel, panel->Caption());
            EXPECT_TRUE(shown == plain) << panel->Name << " with '" << panel->Caption() << "'";
        }
    }
}
