// mvtiles topng, frompng and tile: the bank and single tiles as pictures and back.
#include "mvtiles/CommandFamilies.h"
#include "mvtiles/CommandFiles.h"
#include "mvtiles/CommandLine.h"
#include "mvtiles/PictureInput.h"
#include "mvtiles/PictureOptions.h"
#include "mvtiles/PictureReaders.h"
#include "pictures/BsaveScreen.h"
#include "pictures/TileDrawing.h"

namespace {

// Turns tile banks and single tiles into PNG or BSAVE screen files, and reads pictures back into
// them. Each conversion parses its options, names the two files it expects, loads the first and
// writes the second; the result is fully built before the write call, so a refused input throws
// before that call is made. TileCommand chooses between the two single-tile conversions by its
// second word, while ToPng and FromPng handle whole banks.
int TileToPng(const TArguments& args, std::ostream& out)
{
    const TCommandLine line(args, 2, "tile topng", WithPaletteOptions({ScaleOption}));
    line.ExpectFiles({"MRV", "PNG"});
    const TTile tile = LoadTile(line.File(0));
    const int scale = line.Number("--scale").value_or(1);
    WriteOutput(line.File(1), EncodePng(TileToImage(tile, scale, PaletteToWrite(line))), out);
    return 0;
}

int TileFromPng(const TArguments& args, std::ostream& out)
{
    const TCommandLine line(args, 2, "tile frompng", WithPictureInputOptions({}));
    line.ExpectFiles({"PICTURE", "MRV"});
    SaveTile(line.File(1), ReadPictureArgument(line, TileShape, PictureToTile), out);
    return 0;
}

} // namespace

int ToPng(const TArguments& args, std::ostream& out)
{
    const TCommandLine line(args, 1, "topng",
                            WithPaletteOptions({ScaleOption, GridOption, PictureOutputFormat}));
    line.ExpectFiles({"TILES", "PNG"});
    const bool screen = line.Word("--format") == "bsave";
    // Options that bsave cannot use are refused before the bank is loaded, so a wrong command line
    // is reported ahead of a bad file.
    if (screen)
        CheckScreenOutput(line);
    const TBank bank = LoadBank(line.File(0));
    if (screen) {
        WriteOutput(line.File(1), GridToScreenFile(BankGrid(bank), line.File(1)), out);
        return 0;
    }
    const int scale = line.Number("--scale").value_or(1);
    WriteOutput(line.File(1),
                EncodePng(BankToImage(bank, scale, line.Flag("--grid"), PaletteToWrite(line))),
                out);
    return 0;
}

int FromPng(const TArguments& args, std::ostream& out)
{
    const TCommandLine line(args, 1, "frompng", WithPictureInputOptions({PadOption}));
    line.ExpectFiles({"PICTURE", "TILES"});
    // SheetPictureToBank takes the whole TReadPicture, not just its Numbers, so
    // ReadPictureArgument does not fit here.
    const TReadPicture picture = ReadPicture(line.File(0), SheetShape, PictureRulesOf(line));
    SaveBank(line.File(1), AcceptedOrInputError(SheetPictureToBank(picture), line.File(0)), out);
    return 0;
}

int TileCommand(const TArguments& args, std::ostream& out)
{
    // This must come before the comparisons: args[1] exists only when there are two words or more.
    if (args.size() < 2)
        throw EUsageError("tile", "needs topng or frompng");
    if (args[1] == "topng")
        return TileToPng(args, out);
    if (args[1] == "frompng")
        return TileFromPng(args, out);
    throw EUsageError(args[1], "not a tile command: tile takes topng or frompng");
}
