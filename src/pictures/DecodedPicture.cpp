// The size check every decoder makes before it takes memory for pixels.
#include "pictures/DecodedPicture.h"

#include <string>

std::optional<TRefusal> PictureSizeRefusal(const char* format, long width, long height,
                                           const TPictureLimits& limits)
{
    const std::string size = std::to_string(width) + " x " + std::to_string(height);
    // Must come first: a zero or negative side would pass the limit test below, and PixelCount
    // would cast a negative one to a huge size.
    if (width <= 0 || height <= 0)
        return TRefusal{"damaged " + std::string(format) + " picture: its header gives a size of " +
                        size};
    // Each side is held to its own inclusive limit: with 320 x 200, a 320 x 200 picture passes and
    // 321 x 1 is refused.
    if (width > limits.MaxWidth || height > limits.MaxHeight)
        return TRefusal{"picture is " + size + ", larger than " + limits.What + " (" +
                        std::to_string(limits.MaxWidth) + " x " + std::to_string(limits.MaxHeight) +
                        ")"};
    return std::nullopt;
}

// Frame starts as the whole picture; DecodeGif then narrows it to the first frame and sizes
// Indices by that frame, not by Width and Height.
TDecodedPicture WholePicture(int width, int height, TPixelForm form)
{
    TDecodedPicture picture;
    picture.Width = width;
    picture.Height = height;
    picture.Frame = RectAt(0, 0, width, height);
    picture.Form = form;
    return picture;
}
