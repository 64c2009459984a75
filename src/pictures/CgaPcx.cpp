// Unpacking the CGA's two-bit PCX, and telling whether a PCX header holds colours.
#include "pictures/CgaPcx.h"

#include <algorithm>

namespace {

constexpr std::size_t HeaderBytes = 128;
constexpr std::size_t PaletteAt = 16;
constexpr std::size_t PaletteEnd = 64;
// The version byte of files that, by the format's own rule, carry no palette.
constexpr std::uint8_t VersionWithoutPalette = 3;

int Word(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    return bytes[at] | bytes[at + 1] << 8;
}

// The background colour in the top four bits of the palette's first byte, the palette bits in
// the top three of its fourth, and every other byte zero.
bool HeaderInCgaForm(const std::vector<std::uint8_t>& bytes)
{
    if ((bytes[PaletteAt] & 0x0F) != 0 || bytes[PaletteAt + 1] != 0 || bytes[PaletteAt + 2] != 0 ||
        (bytes[PaletteAt + 3] & 0x1F) != 0)
        return false;
    for (std::size_t i = PaletteAt + 4; i < PaletteEnd; ++i)
        if (bytes[i] != 0)
            return false;
    return true;
}

// The header's colours, unless they cannot be the picture's: no palette by the version or by
// the CGA form, or two entries the pixels use given one colour.
std::optional<std::array<TColor, 4>> HeaderColors(const std::vector<std::uint8_t>& bytes,
                                                  const std::vector<std::uint8_t>& entries)
{
    if (bytes[1] == VersionWithoutPalette || HeaderInCgaForm(bytes))
        return std::nullopt;
    std::array<TColor, 4> colors{};
    for (std::size_t i = 0; i < colors.size(); ++i) {
        const std::size_t at = PaletteAt + 3 * i;
        colors[i] = RGBColor(bytes[at], bytes[at + 1], bytes[at + 2]);
    }
    std::array<bool, 4> used{};
    for (const std::uint8_t entry : entries)
        used[entry] = true;
    for (std::size_t a = 0; a < colors.size(); ++a)
        for (std::size_t b = a + 1; b < colors.size(); ++b)
            if (used[a] && used[b] && colors[a] == colors[b])
                return std::nullopt;
    return colors;
}

class TRowReader
{
public:
    explicit TRowReader(const std::vector<std::uint8_t>& bytes) : bytes(bytes), coded(bytes[2] == 1)
    {}

    // The next row's bytes; false when the file ends first.
    bool Read(std::vector<std::uint8_t>& line)
    {
        for (std::size_t i = 0; i < line.size();) {
            if (at >= bytes.size())
                return false;
            std::uint8_t value = bytes[at++];
            std::size_t count = 1;
            if (coded && value >= 0xC0) {
                if (at >= bytes.size())
                    return false;
                count = value - 0xC0u;
                value = bytes[at++];
            }
            // A run may go on past the end of the line; the rest of it is dropped.
            for (; count > 0 && i < line.size(); --count)
                line[i++] = value;
        }
        return true;
    }

private:
    const std::vector<std::uint8_t>& bytes;
    bool coded;
    std::size_t at = HeaderBytes;
};

} // namespace

bool IsCgaPcx(const std::vector<std::uint8_t>& bytes)
{
    return bytes.size() > 65 && bytes[3] == 2 && bytes[65] == 1;
}

bool PcxHeaderHoldsColors(const std::vector<std::uint8_t>& bytes)
{
    if (bytes.size() < HeaderBytes || bytes[1] == VersionWithoutPalette)
        return false;
    const std::size_t entries = std::size_t{1} << std::min<unsigned>(bytes[65], 4);
    for (std::size_t i = 1; i < entries; ++i)
        if (!std::equal(bytes.begin() + PaletteAt, bytes.begin() + PaletteAt + 3,
                        bytes.begin() + static_cast<std::ptrdiff_t>(PaletteAt + 3 * i)))
            return true;
    return false;
}

std::optional<std::vector<std::uint8_t>> PcxInBlackAndWhite(const std::vector<std::uint8_t>& bytes)
{
    if (bytes.size() < HeaderBytes || bytes[3] != 1 || bytes[65] != 1 ||
        PcxHeaderHoldsColors(bytes))
        return std::nullopt;
    std::vector<std::uint8_t> blackAndWhite = bytes;
    std::fill_n(blackAndWhite.begin() + PaletteAt, 3, 0x00);
    std::fill_n(blackAndWhite.begin() + PaletteAt + 3, 3, 0xFF);
    return blackAndWhite;
}

std::variant<TCgaPcx, std::string> ReadCgaPcx(const std::vector<std::uint8_t>& bytes)
{
    if (bytes.size() < HeaderBytes)
        return std::string("damaged PCX picture: its header is cut short");
    TCgaPcx picture;
    picture.Width = Word(bytes, 8) - Word(bytes, 4) + 1;
    picture.Height = Word(bytes, 10) - Word(bytes, 6) + 1;
    const std::size_t lineBytes = static_cast<std::size_t>(Word(bytes, 66));
    if (picture.Width <= 0 || picture.Height <= 0 ||
        lineBytes * 4 < static_cast<std::size_t>(picture.Width))
        return std::string("damaged PCX picture: its header gives no possible size");
    const auto width = static_cast<std::size_t>(picture.Width);
    picture.Entries.resize(width * static_cast<std::size_t>(picture.Height));
    std::vector<std::uint8_t> line(lineBytes);
    TRowReader rows(bytes);
    for (int y = 0; y < picture.Height; ++y) {
        if (!rows.Read(line))
            return "damaged PCX picture: its pixels end after " + std::to_string(y) + " of " +
                   std::to_string(picture.Height) + " rows";
        std::uint8_t* out = picture.Entries.data() + static_cast<std::size_t>(y) * width;
        for (std::size_t x = 0; x < width; ++x)
            out[x] = static_cast<std::uint8_t>(line[x / 4] >> (6 - 2 * (x % 4)) & 3);
    }
    picture.Colors = HeaderColors(bytes, picture.Entries);
    return picture;
}
