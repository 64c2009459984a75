// Conversions between the layer's plain types and Qt's; included by the layer's sources only.
#pragma once

#include "core/Image.h"
#include "toolkit/Canvas.h"
#include "toolkit/Types.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>
#include <cmath>
#include <limits>
#include <string>

inline QString ToQt(const std::string& s)
{
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

inline std::string FromQt(const QString& s)
{
    return s.toStdString();
}

// The font asked for, or the nearest family the system has at the same pixel size.
inline QFont FontFor(const TFontSpec& wanted)
{
    QFont font;
    QStringList families{ToQt(wanted.Name)};
    if (wanted.Name == "Times New Roman") {
        font.setStyleHint(QFont::Serif);
        families << "DejaVu Serif"
                 << "serif";
    } else if (wanted.Name == "Fixedsys") {
        font.setStyleHint(QFont::Monospace);
        families << "DejaVu Sans Mono"
                 << "monospace";
    } else {
        families << "DejaVu Sans"
                 << "sans-serif";
    }
    font.setFamilies(families);
    font.setPixelSize(wanted.PixelSize);
    return font;
}

inline QColor ToQColor(TColor c)
{
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

inline QRect ToQRect(const TRect& r)
{
    return QRect(r.Left, r.Top, r.Width(), r.Height());
}

inline TRect FromQRect(const QRect& r)
{
    return TRect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

// Pointer coordinates travel as 16-bit signed values: clamp, never wrap.
inline int ClampTo16(double v)
{
    if (v < std::numeric_limits<short>::min())
        return std::numeric_limits<short>::min();
    if (v > std::numeric_limits<short>::max())
        return std::numeric_limits<short>::max();
    return static_cast<int>(std::floor(v));
}

inline QImage ImageToQt(const TRgbImage& image)
{
    QImage q(image.Width, image.Height, QImage::Format_RGB32);
    for (int y = 0; y < image.Height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(q.scanLine(y));
        for (int x = 0; x < image.Width; ++x)
            row[x] = ToArgb(image.At(x, y));
    }
    return q;
}
