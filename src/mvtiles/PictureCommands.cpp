// mvtiles topng, frompng and tile: the bank and single tiles as pictures and back.
#include "mvtiles/CommandFamilies.h"
#include "mvtiles/CommandFiles.h"
#include "mvtiles/CommandLine.h"
#include "mvtiles/PngConvert.h"

namespace {

const TOptionSpec ScaleOption{"--scale", TOptionSpec::Number, "N", 1, MaxScale, {}};
const TOptionSpec GridOption{"--grid", TOptionSpec::Flag, "", 0, 0, {}};

const TPictureLimit SheetLimit{SheetWidthAt(MaxScale, true), SheetHeightAt(MaxScale, true),
                               "a 64-times sheet"};
const TPictureLimit TileLimit{TileSize * MaxScale, TileSize* MaxScale, "a 64-times tile"};

// What a picture holds, or an input error naming the picture's file.
template <class T> T Decoded(std::variant<T, TPictureError> read, const std::string& name)
{
    if (auto* error = std::get_if<TPictureError>(&read))
        throw InputError(InputName(name), error->Message);
    return std::get<T>(std::move(read));
}

int TileToPng(const TArguments& args, std::ostream& out)
{
    const TCommandLine line(args, 2, "tile topng", {ScaleOption});
    line.ExpectFiles({"MRV", "PNG"});
    const TTile tile = LoadTile(line.File(0));
    WriteOutput(line.File(1), EncodePng(TileToImage(tile, line.Number("--scale").value_or(1))),
                out);
    return 0;
}

int TileFromPng(const TArguments& args, std::ostream& out)
{
    const TCommandLine line(args, 2, "tile frompng", {});
    line.ExpectFiles({"PNG", "MRV"});
    SaveTile(line.File(1), Decoded(ImageToTile(LoadPicture(line.File(0), TileLimit)), line.File(0)),
             out);
    return 0;
}

} // namespace

int ToPng(const TArguments& args, std::ostream& out)
{
    const TCommandLine line(args, 1, "topng", {ScaleOption, GridOption});
    line.ExpectFiles({"TILES", "PNG"});
    const TBank bank = LoadBank(line.File(0));
    WriteOutput(
        line.File(1),
        EncodePng(BankToImage(bank, line.Number("--scale").value_or(1), line.Flag("--grid"))), out);
    return 0;
}

int FromPng(const TArguments& args, std::ostream& out)
{
    const TCommandLine line(args, 1, "frompng", {});
    line.ExpectFiles({"PNG", "TILES"});
    SaveBank(line.File(1),
             Decoded(ImageToBank(LoadPicture(line.File(0), SheetLimit)), line.File(0)), out);
    return 0;
}

int TileCommand(const TArguments& args, std::ostream& out)
{
    if (args.size() < 2)
        throw UsageError("tile", "needs topng or frompng");
    if (args[1] == "topng")
        return TileToPng(args, out);
    if (args[1] == "frompng")
        return TileFromPng(args, out);
    throw UsageError(args[1], "not a tile command: tile takes topng or frompng");
}
