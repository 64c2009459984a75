// Choosing the decoder for a picture's format, and the CGA's screens as colour numbers.
#include "pictures/PictureDecoder.h"

#include "pictures/BmpDecoder.h"
#include "pictures/BsaveScreen.h"
#include "pictures/GifDecoder.h"
#include "pictures/LbmDecoder.h"
#include "pictures/PcxDecoder.h"
#include "pictures/PngDecoder.h"

namespace {

// The screen's colour numbers, with warnings for the rows a short dump lacks and the bytes that
// were not read.
TReadResult<TDecodedPicture> ScreenPicture(const std::vector<std::uint8_t>& bytes, TScreenBytes how,
                                           const TPictureLimits& limits)
{
    // The screen's size is fixed, so this check needs nothing from the bytes: limits too small for
    // a whole screen refuse the dump before ReadScreen runs.
    if (auto refusal = PictureSizeRefusal("BSAVE", ScreenWidth, ScreenHeight, limits))
        return *refusal;
    auto read = ReadScreen(bytes, how);
    if (auto* refusal = std::get_if<TRefusal>(&read))
        return *refusal;
    // A reference into `read`, not a copy, so the numbers can be moved out below. Only Numbers is
    // given up by that move; the counts used in the warnings are still read from `screen` after
    // it.
    TScreen& screen = std::get<TScreen>(read);
    TDecodedPicture picture = WholePicture(ScreenWidth, ScreenHeight, TPixelForm::Numbers);
    picture.Indices = std::move(screen.Numbers);
    // A short dump still gives a picture of the full height, so the missing rows are told in a
    // warning and not by a refusal. The checks here are independent, and one picture may collect
    // several warnings.
    if (screen.MissingRows > 0)
        picture.Warnings.push_back(std::to_string(screen.MissingRows) + " of the screen's " +
                                   std::to_string(ScreenHeight) +
                                   " rows are missing and were read as colour 0");
    if (screen.Tail == TScreenTail::Other)
        picture.Warnings.push_back("the " + std::to_string(screen.TailBytes) +
                                   " bytes past the screen's " + std::to_string(ScreenMemoryBytes) +
                                   " were not read");
    if (screen.IgnoredAfterData > 0)
        picture.Warnings.push_back(std::to_string(screen.IgnoredAfterData) + " bytes after the " +
                                   std::to_string(screen.DataBytes) +
                                   " that its BSAVE header gives were ignored");
    return picture;
}

} // namespace

// The bytes are not matched against `format` again here: the caller's value alone picks the
// decoder. Both sorts of refusal, a decoder's own and the one for an unknown format, come back the
// same way.
TReadResult<TDecodedPicture> DecodePicture(const std::vector<std::uint8_t>& bytes,
                                           TPictureFormat format, const TPictureLimits& limits)
{
    switch (format) {
    case TPictureFormat::Png:
        return DecodePng(bytes, limits);
    case TPictureFormat::Bsave:
        return ScreenPicture(bytes, TScreenBytes::BsaveFile, limits);
    case TPictureFormat::Pcx:
        return DecodePcx(bytes, limits);
    case TPictureFormat::Lbm:
        return DecodeLbm(bytes, limits);
    case TPictureFormat::Bmp:
        return DecodeBmp(bytes, limits);
    case TPictureFormat::Gif:
        return DecodeGif(bytes, limits);
    default:
        return TRefusal{"not a picture mvtiles reads (PNG, BMP, GIF, PCX, LBM or a BSAVE screen; "
                        "a screen dump without a header needs --format bsave)"};
    }
}

// Goes round DecodePicture, since memory without a header has no signature that could give a
// format.
TReadResult<TDecodedPicture> DecodeScreenMemory(const std::vector<std::uint8_t>& bytes,
                                                const TPictureLimits& limits)
{
    return ScreenPicture(bytes, TScreenBytes::ScreenMemory, limits);
}
