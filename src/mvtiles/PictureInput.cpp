// The reading rules from a command's options, and a picture file read through them.
#include "mvtiles/PictureInput.h"

#include "mvtiles/PictureOptions.h"
#include "mvtiles/Warnings.h"

#include <charconv>

// Translates command-line options into the rules for reading a picture, then reads the file by
// those rules. A command adds WithPictureInputOptions to its own options, passes the parsed line
// to PictureRulesOf, and hands the rules to ReadPicture. Contradictory options throw usage errors
// while the rules are built, before the picture is opened.
const TOptionSpec PadOption{"--pad", TOptionSpec::OptionalNumber, "C", 0, 3, {}};

namespace {

const std::vector<TOptionSpec> PictureInputOptions = {
    {"--transparent", TOptionSpec::Number, "C", 0, 3, {}},
    {"--nearest", TOptionSpec::Flag, "", 0, 0, {}},
    {"--indices", TOptionSpec::Flag, "", 0, 0, {}},
    {"--crop", TOptionSpec::Word, "WxH+X+Y", 0, 0, {}},
    {"--format", TOptionSpec::Word, "F", 0, 0, {"bsave"}},
};

// Accepts plain decimal digits only. from_chars stops at the first other character, so the end
// check refuses "8+8", and a value too large for int comes back as an error. The sign test is
// needed because from_chars would take "-0" as 0.
std::optional<int> Digits(std::string_view text)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty() ||
        text.front() == '-' || text.front() == '+')
        return std::nullopt;
    return value;
}

// ImageMagick's geometry, "WxH+X+Y" or "WxH" at the top left, as the rules' crop; false for any
// other text.
bool TakeGeometry(const std::string& text, TPictureRules& rules)
{
    const auto times = text.find('x');
    const auto plus = text.find('+');
    const auto second = plus == std::string::npos ? plus : text.find('+', plus + 1);
    if (times == std::string::npos || (plus != std::string::npos && second == std::string::npos))
        return false;
    const std::string_view all(text);
    const auto width = Digits(all.substr(0, times));
    // "32x32+8+8" has times 2, plus 5 and second 7, so the height is the two characters from 3.
    // Without a plus, plus is npos and the length stays huge, which substr cuts at the end of the
    // text.
    const auto height = Digits(all.substr(times + 1, plus - times - 1));
    const auto left =
        plus == std::string::npos ? 0 : Digits(all.substr(plus + 1, second - plus - 1));
    const auto top = plus == std::string::npos ? 0 : Digits(all.substr(second + 1));
    // The rules are changed only after every part has passed; text that is refused leaves them as
    // they were.
    if (!width || !height || !left || !top || *width == 0 || *height == 0)
        return false;
    rules.CropCorner = TPoint{*left, *top};
    rules.CropWidth = *width;
    rules.CropHeight = *height;
    return true;
}

} // namespace

std::vector<TOptionSpec> WithPictureInputOptions(std::vector<TOptionSpec> options)
{
    options = WithPaletteOptions(std::move(options));
    options.insert(options.end(), PictureInputOptions.begin(), PictureInputOptions.end());
    return options;
}

TPictureRules PictureRulesOf(const TCommandLine& line)
{
    TPictureRules rules;
    if (const auto crop = line.Word("--crop"); crop && !TakeGeometry(*crop, rules))
        throw EUsageError("--crop " + *crop, "the rectangle must be WxH+X+Y, its width and height "
                                             "above 0 and its corner at X, Y (as 32x32+8+8)");
    rules.Transparent = line.Number("--transparent");
    // A bare --pad has no number and means colour 0; without the flag, Pad is left unset.
    if (line.Flag("--pad"))
        rules.Pad = line.Number("--pad").value_or(0);
    // True asks for the reading checks: a background equal to another palette colour is refused,
    // since its pixels could mean either number.
    rules.Palette = PaletteOf(line, true);
    rules.Nearest = line.Flag("--nearest");
    rules.Indices = line.Flag("--indices");
    rules.Screen = line.Word("--format") == "bsave";
    if (rules.Indices)
        for (const char* option : {"--nearest", "--palette", "--bright", "--background"})
            if (line.Flag(option))
                throw EUsageError(option, "--indices reads palette numbers, not colours, so it "
                                          "takes no " +
                                              std::string(option));
    return rules;
}

TReadPicture ReadPicture(const std::string& fileName, const TPictureShape& shape,
                         const TPictureRules& rules)
{
    const std::string name = InputName(fileName);
    TInput in(fileName);
    // Asking for one byte over the limit tells a file of exactly MaxPictureBytes, which is
    // accepted, from a longer one, without reading all of the latter.
    const std::vector<std::uint8_t> bytes = in.Read(MaxPictureBytes + 1);
    if (bytes.size() > MaxPictureBytes)
        throw EInputError(name, "more than 256 MiB, far beyond any picture of tiles");
    TReadPicture read = AcceptedOrInputError(ReadPictureBytes(bytes, shape, rules), fileName);
    for (const std::string& warning : read.Warnings)
        Warn(name, warning);
    return read;
}
