// mvtiles thumbnail: the bank's sheet as a file manager's thumbnail, no larger than SIZE x SIZE.
#include "core/Counts.h"
#include "files/TilesFormat.h"
#include "mvtiles/CommandFamilies.h"
#include "mvtiles/CommandFiles.h"
#include "mvtiles/CommandLine.h"
#include "pictures/TileDrawing.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// The largest thumbnail a file manager asks for is 1024; a little room above that.
constexpr int MaxThumbnailSize = 4096;

// The first bytes of the bank; a named file only when it is a regular one, so that a pipe or a
// device named like a bank never keeps a file manager waiting.
std::vector<std::uint8_t> ReadBankBytes(const std::string& name, std::size_t maxBytes)
{
    if (name == "-")
        return TInput(name).Read(maxBytes);
    TOpenResult opened = TFile::OpenRegular(name);
    if (!opened.File)
        throw EInputError(name, opened.Errno == ENXIO
                                    ? std::string("not a regular file")
                                    : std::string("cannot open: ") + std::strerror(opened.Errno));
    try {
        return opened.File->ReadAll(maxBytes);
    } catch (const EInOutError& e) {
        throw EInputError(name, "cannot read: " + SystemReason(e));
    }
}

// A file manager shows its own icon for anything the editor would not have written: a bank is
// 64 to 8192 bytes in whole tile records. No more than one byte past that is read.
TBank LoadSavedBank(const std::string& name)
{
    const std::vector<std::uint8_t> bytes = ReadBankBytes(name, TilesFileMaxBytes + 1);
    if (bytes.size() > TilesFileMaxBytes)
        throw EInputError(InputName(name), "not a tiles bank: more than 8192 bytes");
    if (bytes.empty() || bytes.size() % TileRecordBytes != 0)
        throw EInputError(InputName(name),
                          "not a tiles bank: " + CountOf(bytes.size(), "byte", "bytes") +
                              ", where the editor writes whole 64-byte tile "
                              "records");
    return BankFromBytes(bytes);
}

TRgbImage ToRgb(const TIndexedImage& image)
{
    TRgbImage rgb = MakeImage(image.Width, image.Height, 0);
    for (std::size_t i = 0; i < image.Pixels.size(); ++i)
        rgb.Pixels[i] = image.Colors[image.Pixels[i]];
    return rgb;
}

// The source pixels that fall into one target pixel when `from` pixels are squeezed into fewer:
// the first of them, and the share of the target each one makes (the shares sum to 1).
struct TSpan
{
    int First = 0;
    std::vector<double> Shares;
};

std::vector<TSpan> Spans(int from, int to)
{
    std::vector<TSpan> spans(static_cast<std::size_t>(to));
    const double width = static_cast<double>(from) / to;
    for (int t = 0; t < to; ++t) {
        const double begin = t * width, end = (t + 1) * width;
        TSpan& span = spans[static_cast<std::size_t>(t)];
        span.First = static_cast<int>(begin);
        for (int s = span.First; s < from && s < end; ++s)
            span.Shares.push_back((std::min<double>(end, s + 1) - std::max<double>(begin, s)) /
                                  width);
    }
    return spans;
}

// The picture squeezed to width x height, each pixel the mean of the area it covers.
TRgbImage ScaledDown(const TRgbImage& image, int width, int height)
{
    const std::vector<TSpan> across = Spans(image.Width, width);
    const std::vector<TSpan> down = Spans(image.Height, height);
    TRgbImage out = MakeImage(width, height, 0);
    for (int y = 0; y < height; ++y) {
        const TSpan& rows = down[static_cast<std::size_t>(y)];
        for (int x = 0; x < width; ++x) {
            const TSpan& columns = across[static_cast<std::size_t>(x)];
            double sum[3] = {};
            for (std::size_t j = 0; j < rows.Shares.size(); ++j)
                for (std::size_t i = 0; i < columns.Shares.size(); ++i) {
                    const double share = rows.Shares[j] * columns.Shares[i];
                    const TColor c = image.At(columns.First + static_cast<int>(i),
                                              rows.First + static_cast<int>(j));
                    for (int k = 0; k < 3; ++k)
                        sum[k] += share * ((c >> (8 * k)) & 0xFF);
                }
            const auto level = [&](int k) { return static_cast<unsigned>(std::lround(sum[k])); };
            out.Set(x, y, RGBColor(level(0), level(1), level(2)));
        }
    }
    return out;
}

// The sheet at the largest whole scale that fits SIZE x SIZE, or squeezed to SIZE wide when even
// scale 1 does not fit.
TRgbImage ThumbnailOf(const TBank& bank, int size)
{
    const int width = SheetWidthAt(1, false);
    const int height = SheetHeightAt(1, false);
    if (size >= width)
        return ToRgb(BankToImage(bank, size / width, false, EditorPalette()));
    const TRgbImage sheet = ToRgb(BankToImage(bank, 1, false, EditorPalette()));
    return ScaledDown(sheet, size, std::max(1, size * height / width));
}

} // namespace

int Thumbnail(const TArguments& args, std::ostream& out)
{
    const TCommandLine line(args, 1, "thumbnail", {});
    line.ExpectFiles({"TILES", "PNG", "SIZE"});
    const int size = NumberArgument("thumbnail", "SIZE", line.File(2), 1, MaxThumbnailSize);
    const TBank bank = LoadSavedBank(line.File(0));
    WriteOutput(line.File(1), EncodePng(ThumbnailOf(bank, size)), out);
    return 0;
}
