// The picture commands' shapes, and the judgement of a file by their readers.
#include "mvtiles/PictureReaders.h"

#include "pictures/BsaveScreen.h"
#include "pictures/TileDrawing.h"

namespace {

// A sheet, or a screen whose top left frompng takes it from.
std::optional<TRefusal> SheetOrScreenSizeError(int width, int height)
{
    // A whole screen passes before the sheet rule is asked; SheetPictureToBank cuts the sheet out
    // of it later.
    if (width == ScreenWidth && height == ScreenHeight)
        return std::nullopt;
    return SheetSizeError(width, height);
}

constexpr int MaxTileSide = TileSize * MaxScale;

// Why the command refuses the bytes, or nothing when it reads them.
template <class TCut>
std::optional<TRefusal> Refusal(const std::vector<std::uint8_t>& bytes, const TPictureShape& shape,
                                TCut cut, TPictureRules rules = {})
{
    const auto read = ReadPictureBytes(bytes, shape, rules);
    if (const auto* refusal = std::get_if<TRefusal>(&read))
        return *refusal;
    // The cut is the command's own conversion, run here only for its verdict; the tiles it yields
    // are dropped.
    const auto tiles = cut(std::get<TReadPicture>(read));
    if (const auto* refusal = std::get_if<TRefusal>(&tiles))
        return *refusal;
    return std::nullopt;
}

std::string Listed(const std::vector<std::string>& commands)
{
    std::string list = "mvtiles ";
    // Three names give "mvtiles frompng, tile frompng and slice"; two are joined by "and" alone.
    for (std::size_t i = 0; i < commands.size(); ++i)
        list += (i == 0 ? "" : i + 1 == commands.size() ? " and " : ", ") + commands[i];
    return list;
}

} // namespace

// The limits are those of a sheet with grid lines at the largest scale: 16 * (16 * 64 + 1) - 1 =
// 16399 wide and 8 * 1025 - 1 = 8199 high.
const TPictureShape SheetShape{SheetWidthAt(MaxScale, true), SheetHeightAt(MaxScale, true),
                               "a 64-times sheet", SheetOrScreenSizeError, SheetLayoutOf};
const TPictureShape TileShape{MaxTileSide, MaxTileSide, "a 64-times tile", TileSizeError};
const TPictureShape MapShape{MaxMapPixels, MaxMapPixels, "a map of 256 x 256 cells",
                             TilesSizeError};

TReadResult<TBank> SheetPictureToBank(const TReadPicture& picture)
{
    // Only an uncropped BSAVE screen still has to be cut down to its sheet; other pictures are
    // converted as they stand.
    if (picture.Format != TPictureFormat::Bsave || picture.Cropped)
        return PictureToBank(picture.Numbers);
    auto sheet = SheetOfScreen(picture.Numbers);
    if (auto* refusal = std::get_if<TRefusal>(&sheet))
        return *refusal;
    return PictureToBank(std::get<TNumberedPicture>(sheet));
}

std::string PictureReadersOf(const std::vector<std::uint8_t>& bytes)
{
    const auto frompng = Refusal(bytes, SheetShape, SheetPictureToBank);
    const auto tile = Refusal(bytes, TileShape, [](const TReadPicture& picture) {
        return PictureToTile(picture.Numbers);
    });
    const auto cutTiles = [](const TReadPicture& picture) {
        return PictureToTiles(picture.Numbers);
    };
    const auto slice = Refusal(bytes, MapShape, cutTiles);
    TPictureRules padded;
    padded.Pad = 0;
    // Padding is tried only after the plain reading fails, so padMends implies that slice holds a
    // refusal, and "slice" and "slice --pad" are never both listed.
    const bool padMends = slice && !Refusal(bytes, MapShape, cutTiles, padded);
    std::vector<std::string> readers;
    if (!frompng)
        readers.push_back("frompng");
    if (!tile)
        readers.push_back("tile frompng");
    if (!slice || padMends)
        readers.push_back(padMends ? "slice --pad" : "slice");
    // With no readers slice must hold a refusal, since an accepted picture would have added
    // "slice" to the list; slice->Message relies on that.
    if (readers.empty())
        return Listed({"frompng", "tile frompng", "slice"}) + " refuse it: " + slice->Message;
    const bool one = readers.size() == 1;
    std::string text = Listed(readers) + (one ? " reads it" : " read it");
    if (slice && !padMends)
        text += ", and slice refuses it: " + slice->Message;
    return text;
}
