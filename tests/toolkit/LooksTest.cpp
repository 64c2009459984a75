// Labels, panels, speed buttons and bevels paint pictures of their looks, each made once: what
// shows must be exactly what a plain Qt widget with the same settings paints over the window.
#include "EditorFixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QCommonStyle>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QPainter>
#include <QStyleOptionButton>
#include <QToolButton>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <unistd.h>

namespace {

// A plain widget made by `make` on a plain widget of the window's palette and font, as it
// paints.
template <class Make> QImage PlainPicture(const TControl& model, Make make)
{
    QWidget parent;
    parent.setPalette(model.Owner().Client()->palette());
    parent.setFont(model.Owner().Client()->font());
    parent.resize(model.Width(), model.Height());
    QWidget* plain = make(&parent);
    plain->setPalette(model.Widget()->palette());
    plain->setGeometry(0, 0, model.Width(), model.Height());
    return parent.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// A plain label like the window's, with the same text.
QImage PlainLabelPicture(const TControl& model, const std::string& text)
{
    const auto* shown = static_cast<const QLabel*>(model.Widget());
    return PlainPicture(model, [&](QWidget* parent) {
        auto* label = new QLabel(parent);
        label->setAlignment(shown->alignment());
        label->setFrameStyle(shown->frameStyle());
        label->setLineWidth(shown->lineWidth());
        // A panel shows its own colour; a label shows the window's.
        label->setAutoFillBackground(shown->palette().color(QPalette::Window) !=
                                     parent->palette().color(QPalette::Window));
        label->setFont(shown->font());
        label->setText(QString::fromStdString(text));
        return label;
    });
}

// A plain tool button with the speed button's text, settings, state and palette, in the font
// it takes from the window as any plain button does.
QImage PlainButtonPicture(const TSpeedButton& model)
{
    const auto* shown = static_cast<const QToolButton*>(model.Widget());
    return PlainPicture(model, [shown](QWidget* parent) {
        auto* b = new QToolButton(parent);
        b->setCheckable(true);
        b->setFocusPolicy(shown->focusPolicy());
        b->setToolButtonStyle(shown->toolButtonStyle());
        b->setText(shown->text());
        b->setChecked(shown->isChecked());
        return b;
    });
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

TEST_F(ShownEditorTest, SpeedButtonsLookAsPlainToolButtonsPaintThem)
{
    TMain& main = Editor();
    TSpeedButton* const buttons[] = {main.sbTile,   main.sbPaint, main.sbFill,
                                     main.sbChange, main.sbMove,  main.sbBrush};
    // Each button up and down, and back: a picture shown again must still be the right one.
    for (TSpeedButton* pressed : {main.sbFill, main.sbBrush, main.sbPaint}) {
        pressed->SetDown(true);
        main.sbTile->SetDown(pressed == main.sbFill);
        for (TSpeedButton* button : buttons) {
            const QImage plain = PlainButtonPicture(*button);
            EXPECT_TRUE(ShownPicture(main, *button) == plain)
                << button->Name << (button->Down() ? " down" : " up");
        }
    }
}

// A remembered look must not outlive what it was painted with: a new font of the window
// reaches the button at once.
TEST_F(ShownEditorTest, ASpeedButtonShowsANewFontAtOnce)
{
    TMain& main = Editor();
    ShownPicture(main, *main.sbPaint);
    QFont bigger = main.Client()->font();
    bigger.setPixelSize(16);
    main.Client()->setFont(bigger);
    const QImage plain = PlainButtonPicture(*main.sbPaint);
    EXPECT_TRUE(ShownPicture(main, *main.sbPaint) == plain);
}

namespace {

// A style that draws the next frame of an animation at each paint: a mark turning from green to
// red and back in the button's corner.
class BlinkingStyle : public QCommonStyle
{
public:
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                            QPainter* painter, const QWidget* widget) const override
    {
        QCommonStyle::drawComplexControl(control, option, painter, widget);
        painter->fillRect(QRect(2, 2, 3, 3), ++frames % 2 ? Qt::red : Qt::green);
    }
    mutable int frames = 0;
};

} // namespace

// A style other than Qt's own may animate a button: each paint must show its frame of the moment,
// never a remembered one.
TEST_F(ShownEditorTest, ASpeedButtonUnderAnotherStyleShowsEachFrame)
{
    TMain& main = Editor();
    BlinkingStyle blinking;
    main.sbFill->Widget()->setStyle(&blinking);
    const QImage first = ShownPicture(main, *main.sbFill);
    const QImage second = ShownPicture(main, *main.sbFill);
    main.sbFill->Widget()->setStyle(nullptr);
    ASSERT_GE(blinking.frames, 2);
    EXPECT_NE(first.pixel(3, 3), second.pixel(3, 3));
    EXPECT_EQ(second.pixel(3, 3),
              (blinking.frames % 2 ? QColor(Qt::red) : QColor(Qt::green)).rgb());
}

TEST_F(ShownEditorTest, BevelsLookAsPlainFramesPaintThem)
{
    TMain& main = Editor();
    for (TBevel* bevel : {main.Bevel1, main.Bevel2, main.Bevel3}) {
        const auto* shown = static_cast<const QFrame*>(bevel->Widget());
        const QImage plain = PlainPicture(*bevel, [&](QWidget* parent) {
            auto* frame = new QFrame(parent);
            frame->setFrameStyle(shown->frameStyle());
            frame->setLineWidth(shown->lineWidth());
            return frame;
        });
        // Inside the frame the window shows the box the bevel frames.
        const QImage seen = ShownPicture(main, *bevel);
        ASSERT_EQ(seen.size(), plain.size());
        int differing = 0;
        for (int y = 0; y < seen.height(); ++y)
            for (int x = 0; x < seen.width(); ++x)
                if (x == 0 || y == 0 || x == seen.width() - 1 || y == seen.height() - 1)
                    differing += seen.pixel(x, y) != plain.pixel(x, y);
        EXPECT_EQ(differing, 0) << bevel->Name;
        EXPECT_NE(plain.pixel(0, 0), plain.pixel(seen.width() - 1, seen.height() - 1))
            << "a sunken frame has a dark and a light side";
    }
}

namespace {

// The device rectangle of the pixels that differ between the two pictures.
QRect Differing(const QImage& a, const QImage& b)
{
    QRect ink;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                ink |= QRect(x, y, 1, 1);
    return ink;
}

// Where `control` paints its caption: what changes when the caption goes.
QRect CaptionInk(const TControl& control)
{
    auto* button = static_cast<QAbstractButton*>(control.Widget());
    const QString caption = button->text();
    const QImage with = button->grab().toImage();
    button->setText("");
    const QImage without = button->grab().toImage();
    button->setText(caption);
    return Differing(with, without);
}

// The size of the caption's ink drawn in the control's font, at this scale, with room to spare.
QSize WholeCaptionInk(const TControl& control, qreal scale)
{
    const auto* button = static_cast<const QAbstractButton*>(control.Widget());
    QImage blank(QSize(200, 60) * scale, QImage::Format_RGB32);
    blank.setDevicePixelRatio(scale);
    blank.fill(Qt::white);
    QImage text = blank;
    QPainter painter(&text);
    painter.setFont(button->font());
    painter.drawText(20, 40, button->text());
    painter.end();
    return Differing(text, blank).size();
}

} // namespace

// Each caption shows whole, inside its control and a logical pixel clear of every edge (a
// button's frame is that pixel), and the check box's caption clear of its box, at the scale
// this program runs at (QT_SCALE_FACTOR; the next test runs it at 2 and 3).
TEST_F(ShownEditorTest, CaptionsFitTheirControls)
{
    TMain& main = Editor();
    const char* asked = std::getenv("QT_SCALE_FACTOR");
    const int scale = asked ? std::atoi(asked) : 1;
    ASSERT_EQ(main.Client()->devicePixelRatioF(), scale);
    const TControl* const captioned[] = {main.sbTile, main.sbPaint, main.sbFill,   main.sbChange,
                                         main.sbMove, main.sbBrush, main.cbBgBrush};
    for (const TControl* control : captioned) {
        const QRect ink = CaptionInk(*control);
        const QSize whole = WholeCaptionInk(*control, scale);
        const QRect inside(scale, scale, (control->Width() - 2) * scale,
                           (control->Height() - 2) * scale);
        std::ostringstream seen;
        seen << control->Name << " at scale " << scale << ": ink at " << ink.x() << "," << ink.y()
             << " " << ink.width() << "x" << ink.height() << " of " << whole.width() << "x"
             << whole.height();
        // Glyphs land on other fractions of a pixel in the control: a pixel either way.
        EXPECT_LE(std::abs(ink.width() - whole.width()), 1) << seen.str();
        EXPECT_LE(std::abs(ink.height() - whole.height()), 1) << seen.str();
        EXPECT_TRUE(inside.contains(ink)) << seen.str();
    }
    auto* box = static_cast<QCheckBox*>(main.cbBgBrush->Widget());
    QStyleOptionButton option;
    option.initFrom(box);
    const QRect indicator =
        box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
    EXPECT_GT(CaptionInk(*main.cbBgBrush).left(), (indicator.right() + 1) * scale);
}

TEST(CaptionsAtScales, FitAtScalesTwoAndThree)
{
    char self[PATH_MAX] = {};
    ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
    for (int scale : {2, 3}) {
        const std::string command = "QT_SCALE_FACTOR=" + std::to_string(scale) + " '" + self +
                                    "' --gtest_filter=ShownEditorTest.CaptionsFitTheirControls" +
                                    " >/dev/null 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0)
            << "captions do not fit at scale " << scale << "; run: " << command;
    }
}
