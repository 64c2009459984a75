// Blank pictures of a size, filled with one colour or palette entry.
#include "core/Image.h"

TRgbImage MakeImage(int width, int height, TColor fill)
{
    TRgbImage image;
    image.Width = width;
    image.Height = height;
    image.Pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), fill);
    return image;
}

TIndexedImage MakeIndexedImage(int width, int height, std::vector<TColor> colors, std::uint8_t fill)
{
    TIndexedImage image;
    image.Width = width;
    image.Height = height;
    image.Colors = std::move(colors);
    image.Pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), fill);
    return image;
}
