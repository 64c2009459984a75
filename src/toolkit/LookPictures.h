// Pictures of a control's looks, each painted once through Qt and then shown as it stands: a
// frame or a button painted through the style costs more than the whole canvas does.
#pragma once

#include <QColor>
#include <QEvent>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <QWidget>
#include <utility>
#include <vector>

// Everything a control's look depends on: two equal looks paint the same pixels.
struct TLook
{
    int State = 0;  // the style's state flags
    int Detail = 0; // whatever else of the control's own shows
    QSize Size;
    qreal Ratio = 1;
    qint64 Palette = 0; // QPalette::cacheKey()
    QString Text;
    bool operator==(const TLook&) const = default;
};

class TLookPictures
{
public:
    // Shows `look` on `widget`. A look not seen before is first painted by `paint(QPainter&)`
    // onto a picture filled with `background`, the colour the widget stands on.
    template <class Paint>
    void Show(QWidget& widget, const TLook& look, const QColor& background, Paint paint)
    {
        QPainter(&widget).drawPixmap(0, 0, Picture(look, background, paint));
    }

    // The picture of `look`, painted as for Show when it is new.
    template <class Paint>
    const QPixmap& Picture(const TLook& look, const QColor& background, Paint paint)
    {
        for (const auto& [known, picture] : pictures)
            if (known == look)
                return picture;
        if (pictures.size() >= MaxPictures)
            pictures.clear();
        QImage image(look.Size * look.Ratio, QImage::Format_RGB32);
        image.setDevicePixelRatio(look.Ratio);
        image.fill(background);
        {
            QPainter painter(&image);
            paint(painter);
        }
        pictures.emplace_back(look, QPixmap::fromImage(std::move(image)));
        return pictures.back().second;
    }

    // Drops every picture; for a change the look does not name, as a new font or style.
    void Forget() { pictures.clear(); }

    // Whether a change of the widget makes its pictures stale.
    static bool MakesStale(const QEvent& change)
    {
        return change.type() == QEvent::FontChange || change.type() == QEvent::StyleChange ||
               change.type() == QEvent::PaletteChange;
    }

private:
    // A control has a few looks (up, down, under the pointer...); more means they keep changing.
    static constexpr std::size_t MaxPictures = 16;

    std::vector<std::pair<TLook, QPixmap>> pictures;
};
