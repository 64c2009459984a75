// PNG encoding and decoding over QImage.
#include "platform/ImageFile.h"

#include "platform/Canvas.h"
#include "platform/QtBridge.h"

#include <QBuffer>
#include <QImage>

// Converts between TRgbImage and PNG bytes, with QImage doing the encoding and decoding. Both
// directions pass through Format_RGB32, whose pixels are 32-bit words that ToArgb and FromArgb
// translate to and from TColor.
TRgbImage MakeImage(int width, int height, TColor fill)
{
    TRgbImage image;
    image.Width = width;
    image.Height = height;
    // Each side is widened before multiplying, so the product is not computed in int.
    image.Pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), fill);
    return image;
}

QImage ImageToQt(const TRgbImage& image)
{
    QImage q(image.Width, image.Height, QImage::Format_RGB32);
    for (int y = 0; y < image.Height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(q.scanLine(y));
        for (int x = 0; x < image.Width; ++x)
            row[x] = ToArgb(image.At(x, y));
    }
    return q;
}

std::vector<std::uint8_t> EncodePng(const TRgbImage& image)
{
    const QImage q = ImageToQt(image);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // QImage can save only to a device open for writing; the buffer appends to bytes.
    buffer.open(QIODevice::WriteOnly);
    q.save(&buffer, "PNG");
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

std::optional<TRgbImage> DecodePng(const std::vector<std::uint8_t>& bytes)
{
    QImage q;
    if (!q.loadFromData(bytes.data(), static_cast<int>(bytes.size()), "PNG"))
        return std::nullopt;
    // A PNG may load as palette, grey or another depth; the loop below reads 32-bit words, so the
    // format must be fixed first.
    q = q.convertToFormat(QImage::Format_RGB32);
    TRgbImage image = MakeImage(q.width(), q.height(), 0);
    for (int y = 0; y < q.height(); ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(q.constScanLine(y));
        for (int x = 0; x < q.width(); ++x)
            image.Set(x, y, FromArgb(row[x]));
    }
    return image;
}
