// Choosing the decoder for a picture's format, and the CGA's screens as colour numbers.
#include "pictures/PictureDecoder.h"

#include "pictures/BsaveScreen.h"
#include "pictures/LbmDecoder.h"
#include "pictures/PcxDecoder.h"
#include "pictures/PictureLibrary.h"
#include "pictures/PngDecoder.h"

namespace {

TMvPictureFormat ModuleFormat(TPictureFormat format)
{
    switch (format) {
    case TPictureFormat::Bmp:
        return MvBmp;
    case TPictureFormat::Gif:
        return MvGif;
    case TPictureFormat::Pcx:
        return MvPcx;
    default:
        return MvLbm;
    }
}

TReadResult<TDecodedPicture> DecodeWithModule(const std::vector<std::uint8_t>& bytes,
                                              TPictureFormat format, const TPictureLimits& limits)
{
    const TPictureHeader header = ReadPictureHeader(bytes);
    if (!header.Problem.empty())
        return TRefusal{header.Problem};
    if (auto refusal =
            PictureSizeRefusal(PictureFormatName(format), header.Width, header.Height, limits))
        return *refusal;
    auto decoded = DecodeWithPictureModule(bytes, ModuleFormat(format));
    if (auto* error = std::get_if<std::string>(&decoded))
        return TRefusal{*error};
    const TRgbaPicture& rgba = std::get<TRgbaPicture>(decoded);
    const TPictureArea& area = header.Decoded;
    if (rgba.Width != area.Width || rgba.Height != area.Height)
        return TRefusal{"damaged " + std::string(PictureFormatName(format)) +
                        " picture: it decodes to " + std::to_string(rgba.Width) + " x " +
                        std::to_string(rgba.Height) + ", not the " + std::to_string(area.Width) +
                        " x " + std::to_string(area.Height) + " of its header"};
    TDecodedPicture picture = WholePicture(header.Width, header.Height, TPixelForm::Colors);
    picture.Frame = area;
    picture.Frames = header.Frames;
    picture.Colors.resize(PixelCount(area.Width, area.Height));
    for (std::size_t i = 0; i < picture.Colors.size(); ++i) {
        const std::uint8_t* p = rgba.Rgba.data() + i * 4;
        picture.Colors[i] = TRgba{p[0], p[1], p[2], p[3]};
    }
    return picture;
}

// The screen's colour numbers, with warnings for the rows a short dump lacks and the bytes that
// were not read.
TReadResult<TDecodedPicture> ScreenPicture(const std::vector<std::uint8_t>& bytes,
                                           TScreenBytes how, const TPictureLimits& limits)
{
    if (auto refusal = PictureSizeRefusal("BSAVE", ScreenWidth, ScreenHeight, limits))
        return *refusal;
    auto read = ReadScreen(bytes, how);
    if (auto* refusal = std::get_if<TRefusal>(&read))
        return *refusal;
    TScreen& screen = std::get<TScreen>(read);
    TDecodedPicture picture = WholePicture(ScreenWidth, ScreenHeight, TPixelForm::Numbers);
    picture.Indices = std::move(screen.Numbers);
    if (screen.MissingRows > 0)
        picture.Warnings.push_back(std::to_string(screen.MissingRows) + " of the screen's " +
                                   std::to_string(ScreenHeight) +
                                   " rows are missing and were read as colour 0");
    if (screen.Tail == TScreenTail::Other)
        picture.Warnings.push_back("the " + std::to_string(screen.TailBytes) +
                                   " bytes past the screen's " +
                                   std::to_string(ScreenMemoryBytes) + " were not read");
    if (screen.IgnoredAfterData > 0)
        picture.Warnings.push_back(std::to_string(screen.IgnoredAfterData) + " bytes after the " +
                                   std::to_string(screen.DataBytes) +
                                   " that its BSAVE header gives were ignored");
    return picture;
}

} // namespace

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
    case TPictureFormat::Gif:
        return DecodeWithModule(bytes, format, limits);
    default:
        return TRefusal{"not a picture mvtiles reads (PNG, BMP, GIF, PCX, LBM or a BSAVE screen; "
                        "a screen dump without a header needs --format bsave)"};
    }
}

TReadResult<TDecodedPicture> DecodeScreenMemory(const std::vector<std::uint8_t>& bytes,
                                                const TPictureLimits& limits)
{
    return ScreenPicture(bytes, TScreenBytes::ScreenMemory, limits);
}
