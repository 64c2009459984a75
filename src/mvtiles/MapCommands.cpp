// mvtiles slice and map: a picture cut into the tiles of one bank or several and a map of their
// numbers, and a map drawn with the banks' tiles.
#include "core/Counts.h"
#include "maps/MapCells.h"
#include "maps/TileAssignment.h"
#include "mvtiles/BankInPlace.h"
#include "mvtiles/CommandFamilies.h"
#include "mvtiles/CommandFiles.h"
#include "mvtiles/CommandLine.h"
#include "mvtiles/PictureInput.h"
#include "mvtiles/PictureOptions.h"
#include "mvtiles/PictureReaders.h"
#include "mvtiles/Warnings.h"
#include "pictures/TileDrawing.h"
#include "sources/SourceText.h"

#include <algorithm>

namespace {

// The most cells a side of a map read or drawn.
constexpr int MaxMapSide = MaxMapPixels / TileSize;

// Further banks, whose tiles a map numbers on from 128; as many as cells of two bytes number.
const TOptionSpec BankOption{"--bank", TOptionSpec::Word, "BANK", 0, 0, {}, true};
// 65536 / 128 = 512 banks: the last tile of the last one is 511 * 128 + 127 = 65535, the largest
// number two bytes hold.
constexpr std::size_t MaxBanks = 0x10000 / TileCount;

// --cell 1|2, the bytes of a cell.
const TOptionSpec CellOption{"--cell", TOptionSpec::Number, "N", 1, 2, {}};

// Slice and DrawMap both ask here, so a map written without --cell is read back with the same size
// of cell.
int CellBytesOf(const TCommandLine& line)
{
    return line.Number("--cell").value_or(1);
}

// BANK, then each --bank in the order given.
std::vector<std::string> BankNames(const TCommandLine& line)
{
    // BANK is the second file of both slice and map, so one function serves both; it relies on
    // ExpectFiles having checked the count. The position in the result is the bank's number k in
    // 128 k + t, so the order must not change.
    std::vector<std::string> names = {line.File(1)};
    for (const std::string& name : line.Words("--bank"))
        names.push_back(name);
    // BANK counts towards the limit: 512 uses of --bank make 513 names and are refused, and the
    // message takes one off to tell how often the option was given.
    if (names.size() > MaxBanks)
        throw EUsageError("--bank", "given " + std::to_string(names.size() - 1) +
                                        " times; a map numbers the tiles of at most " +
                                        std::to_string(MaxBanks) + " banks");
    return names;
}

// "bank.cga", "a.cga and b.cga", "a.cga, b.cga and c.cga".
std::string NameList(const std::vector<std::string>& names)
{
    std::string list;
    // The first name gets nothing before it, even when it is also the last; otherwise the last
    // gets " and " and those between a comma.
    for (std::size_t i = 0; i < names.size(); ++i)
        list += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + InputName(names[i]);
    return list;
}

// "cell (3, 0) holds tile 140", and for a further bank " (tile 12 of b2.cga" + aside + ")".
std::string CellText(std::size_t cell, int columns, int number,
                     const std::vector<std::string>& banks, const std::string& aside = "")
{
    // Cells run row by row, so with 16 columns cell 19 is (19 % 16, 19 / 16) = (3, 1), column
    // first, both from 0.
    const auto width = static_cast<std::size_t>(columns);
    std::string text = "cell (" + std::to_string(cell % width) + ", " +
                       std::to_string(cell / width) + ") holds tile " + std::to_string(number);
    // Tile 140 is tile 140 % 128 = 12 of bank 140 / 128 = 1. The second test guards the index:
    // MapTiles also describes numbers past the last bank given, and those get no bank name.
    if (number >= TileCount && static_cast<std::size_t>(number / TileCount) < banks.size())
        text += " (tile " + std::to_string(number % TileCount) + " of " +
                InputName(banks[static_cast<std::size_t>(number / TileCount)]) + aside + ")";
    return text;
}

// slice writes the map and every bank, so no two of them may be one file.
void CheckOwnFiles(const std::string& mapName, const std::vector<std::string>& banks)
{
    // The banks go in first and the map last, so that in the loop an index below banks.size()
    // means a bank. A map written to standard output is no file and cannot clash.
    std::vector<std::string> outputs = banks;
    if (mapName != "-")
        outputs.push_back(mapName);
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        if (i < banks.size() && outputs[i] == "-")
            throw EUsageError("-", "BANK is read and written, so it must be a file");
        // Each name is compared with those before it, so a pair is met once and the later name is
        // blamed. NameOneFile is asked rather than comparing the text, as two spellings can lead
        // to one file.
        for (std::size_t j = 0; j < i; ++j)
            if (NameOneFile(outputs[j], outputs[i]))
                throw EUsageError(outputs[i], (outputs[i] == outputs[j]
                                                   ? "given twice"
                                                   : "names the same file as " + outputs[j]) +
                                                  "; slice writes the map and each bank, so "
                                                  "each must be a file of its own");
    }
}

// `banks` counts BANK itself, so with one bank the hint reads --bank BANK2 and with two --bank
// BANK3. Slice throws this before its first write, which is what makes "nothing was written" true.
std::string ShortfallText(const TShortfall& shortfall, int first, std::size_t banks)
{
    const int free = shortfall.FreeSlots;
    return "the picture has " + std::to_string(shortfall.NewTiles) + " new tiles, but only " +
           CountOf(free, "slot", "slots") + (free == 1 ? " is" : " are") + " free from tile " +
           std::to_string(first) + " on" +
           (banks > 1 ? " (and in the further banks after their last tiles in use)" : "") +
           "; nothing was written (--bank BANK" + std::to_string(banks + 1) + " takes the rest)";
}

// Refuses a map of one byte a cell that needs a number over 255, naming the first such cell.
// Two bytes hold the numbers of MaxBanks banks.
void CheckOneByteCells(const std::vector<int>& map, int columns,
                       const std::vector<std::string>& banks, const std::string& mapName)
{
    // Two banks end at 128 + 127 = 255, so only a third or later bank can bring a number that
    // fails here: its tile 0 is 256.
    const auto over = std::find_if(map.begin(), map.end(), [](int n) { return n > 0xFF; });
    if (over == map.end())
        return;
    throw EInputError(
        OutputName(mapName),
        CellText(static_cast<std::size_t>(over - map.begin()), columns, *over, banks) +
            ", more than the 255 a cell of one byte holds; --cell 2 gives each cell "
            "two bytes; nothing was written");
}

// Builds the map as C text: a comment, IDENT_WIDTH and IDENT_HEIGHT, and one array. A map of 3 x 2
// cells gives 3, 2 and an array of 6. The size of a cell only chooses between unsigned char and
// unsigned short; the numbers are written as text, so byte order plays no part.
std::vector<std::uint8_t> MapSource(const std::vector<int>& map, int cellBytes,
                                    const TTileGrid& grid, const std::string& pictureName,
                                    const std::vector<std::string>& banks,
                                    const std::string& mapName)
{
    const std::string ident = IdentifierFrom(mapName, "map");
    const std::string numbering =
        banks.size() > 1 ? "; tile t of bank k (the first is 0) is 128 k + t" : "";
    const std::string text =
        "/* " + CommentText(InputName(pictureName)) + " cut into the tiles of " +
        CommentText(NameList(banks)) + ": " + std::to_string(grid.Columns) + " x " +
        std::to_string(grid.Rows) + " cells, row by row" + numbering + " */\n#define " + ident +
        "_WIDTH " + std::to_string(grid.Columns) + "\n#define " + ident + "_HEIGHT " +
        std::to_string(grid.Rows) + "\nconst unsigned " + (cellBytes == 2 ? "short " : "char ") +
        ident + "[" + std::to_string(map.size()) + "] = {\n" +
        CellLines(map, static_cast<std::size_t>(grid.Columns)) + "};\n";
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

// Writes the banks back, each keeping its length and growing to hold every tile the map names.
void WriteBanks(const std::vector<std::string>& names, const std::vector<TBankToRewrite>& read,
                const std::vector<TBank>& banks, const std::vector<int>& map, std::ostream& out)
{
    // For each bank, how many tiles from its start the map needs; 0 for a bank it does not use.
    std::vector<int> named(names.size(), 0);
    for (const int number : map) {
        // Number 140 belongs to bank 1 as its tile 12, so that bank needs at least 13 records. The
        // index holds because the numbers were given out over these same banks.
        int& records = named[static_cast<std::size_t>(number / TileCount)];
        records = std::max(records, number % TileCount + 1);
    }
    // The larger count wins: a file of 10 records whose tile 12 is named grows to 13, while one of
    // 128 stays at 128. Every bank is written, including those the map does not name.
    for (std::size_t k = 0; k < names.size(); ++k)
        WriteBankRecords(names[k], banks[k], std::max(read[k].Records, named[k]), out);
}

} // namespace

// Checks the names, reads the banks and the picture, and gives out tile numbers in memory; the
// files are written only after all that has succeeded. Keep new checks above the first
// WriteOutput, since several messages promise that nothing was written.
int Slice(const TArguments& args, std::ostream& out)
{
    const TCommandLine line(
        args, 1, "slice",
        WithPictureInputOptions({{"--first", TOptionSpec::Number, "N", 0, TileCount - 1, {}},
                                 {"--map-format", TOptionSpec::Word, "F", 0, 0, {"raw", "c"}},
                                 PadOption,
                                 BankOption,
                                 CellOption}));
    line.ExpectFiles({"PICTURE", "BANK", "MAP"});
    const std::string& pictureName = line.File(0);
    const std::string& mapName = line.File(2);
    const std::vector<std::string> bankNames = BankNames(line);
    CheckOwnFiles(mapName, bankNames);
    // Two lists in step with bankNames: `read` remembers how many records each file had, for
    // writing it back, and `banks` holds the tiles alone, as TTileAssignment takes them.
    std::vector<TBankToRewrite> read;
    std::vector<TBank> banks;
    for (const std::string& name : bankNames) {
        read.push_back(ReadBankToRewrite(name, "slice", true));
        banks.push_back(read.back().Bank);
    }
    const TTileGrid grid = ReadPictureArgument(line, MapShape, PictureToTiles);

    // Without --first the search for free slots starts from what the first bank holds; the range
    // of --first also keeps the start inside that bank.
    const int first = line.Number("--first").value_or(AfterLastTileInUse(banks[0]));
    TTileAssignment assignment(banks, first);
    // A result here means the new tiles did not all fit. The assignment is then given up whole,
    // with no part of it written.
    if (const auto shortfall = assignment.Place(grid.Cells))
        throw EInputError(bankNames[0], ShortfallText(*shortfall, first, banks.size()));
    const std::vector<int>& map = assignment.Map();
    const int cellBytes = CellBytesOf(line);
    if (cellBytes == 1)
        CheckOneByteCells(map, grid.Columns, bankNames, mapName);
    // Every output is looked at before the first is written, so that a refusal writes none.
    CheckWritable(mapName);
    for (const std::string& name : bankNames)
        CheckWritable(name);
    // The option's list of choices lets only raw and c through, so whatever is not c is raw.
    const bool source = line.Word("--map-format").value_or("raw") == "c";
    // The map first: a failure to write it leaves every bank as it was.
    WriteOutput(mapName,
                source ? MapSource(map, cellBytes, grid, pictureName, bankNames, mapName)
                       : PackCells(map, cellBytes),
                out);
    WriteBanks(bankNames, read, assignment.Banks(), map, out);
    return 0;
}

namespace {

// The map's cell numbers, in whole rows of `width` cells.
std::vector<int> ReadMapCells(const std::string& name, int width, int cellBytes)
{
    const std::string mapName = InputName(name);
    // 256 x 256 = 65536 cells in all. Only the total is limited here; a narrow map with very many
    // rows passes and is refused by DrawMap's check of the picture's size.
    const std::size_t maxCells = MaxMapSide * MaxMapSide;
    const auto cellSize = static_cast<std::size_t>(cellBytes);
    // One byte over the limit is asked for, so that a file too long can be told from one exactly
    // full without reading the rest of it.
    const std::vector<std::uint8_t> bytes = TInput(name).Read(maxCells * cellSize + 1);
    if (bytes.size() > maxCells * cellSize)
        throw EInputError(mapName, "more than " + std::to_string(maxCells) +
                                       " cells, beyond a map of 256 x 256");
    const std::size_t rowBytes = static_cast<std::size_t>(width) * cellSize;
    // An empty file needs its own test, as 0 leaves no remainder. With --width 20 and cells of 2
    // bytes a row is 40 bytes, so 100 bytes are refused and 120 make 3 rows. What passes has at
    // least one row and no half cell.
    if (bytes.empty() || bytes.size() % rowBytes != 0)
        throw EInputError(mapName, CountOf(bytes.size(), "byte", "bytes") +
                                       (bytes.size() == 1 ? " is" : " are") +
                                       " not whole rows of " + CountOf(width, "cell", "cells") +
                                       (cellBytes == 2 ? " of 2 bytes" : ""));
    return UnpackCells(bytes, cellBytes);
}

// The tiles of the map's cells; a cell past the tiles of the banks is refused, and one past a
// bank file's tiles (drawn black, as the bank reads) is told in one warning for the first.
std::vector<TTile> MapTiles(const std::vector<int>& cells, int width,
                            const std::vector<std::string>& names,
                            const std::vector<TReadBank>& banks, const std::string& mapName)
{
    // One past the highest number the banks give: 256 for two banks. The check against it comes
    // first in the loop because the index into `banks` below depends on it.
    const int numbers = static_cast<int>(banks.size()) * TileCount;
    std::vector<TTile> tiles;
    bool warned = false;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const int number = cells[i];
        if (number >= numbers)
            throw EInputError(mapName, CellText(i, width, number, names) + "; the " +
                                           (banks.size() == 1 ? "bank has" : "banks have") +
                                           " tiles 0 to " + std::to_string(numbers - 1) +
                                           (banks.size() == 1 ? " (further banks' tiles, from "
                                                                "128 on, need --bank)"
                                                              : ""));
        const TReadBank& bank = banks[static_cast<std::size_t>(number / TileCount)];
        const int tile = number % TileCount;
        // bank.Tiles is what the file really held, so in a file of 40 tiles number 40 is the first
        // past the end. The cell is still drawn; only the first such cell is told of, or a map of
        // the wrong bank could bring thousands of lines.
        if (tile >= bank.Tiles && !warned) {
            const std::string past = ", past the " + CountOf(bank.Tiles, "tile", "tiles");
            // For a further bank CellText already names the file in brackets, so the count goes
            // inside them as the aside; for the first bank it has no brackets, and the name is
            // added here.
            Warn(mapName,
                 (number < TileCount
                      ? CellText(i, width, number, names) + past + " of " + InputName(names[0])
                      : CellText(i, width, number, names, past + " it holds")) +
                     "; such cells are drawn black");
            warned = true;
        }
        tiles.push_back(bank.Bank[tile]);
    }
    return tiles;
}

} // namespace

// Reads the whole map and the banks, checks that the picture stays within MaxMapPixels, and only
// then builds it, so every refusal comes before the output is touched.
int DrawMap(const TArguments& args, std::ostream& out)
{
    const TCommandLine line(
        args, 1, "map",
        WithPaletteOptions({{"--width", TOptionSpec::Number, "W", 1, MaxMapSide, {}},
                            ScaleOption,
                            GridOption,
                            PictureOutputFormat,
                            BankOption,
                            CellOption}));
    line.ExpectFiles({"MAP", "BANK", "PNG"});
    // An option not given compares unequal to any word, so leaving out --format means a PNG.
    const bool screen = line.Word("--format") == "bsave";
    if (screen)
        CheckScreenOutput(line);
    // A raw map holds no width of its own, and an option's rule cannot say that it is required, so
    // its absence is caught here.
    const auto width = line.Number("--width");
    if (!width)
        throw EUsageError("map", "needs --width W, the map's cells a row");
    const int scale = line.Number("--scale").value_or(1);
    const std::string mapName = InputName(line.File(0));
    const std::vector<int> cells = ReadMapCells(line.File(0), *width, CellBytesOf(line));
    const std::vector<std::string> names = BankNames(line);
    std::vector<TReadBank> banks;
    for (const std::string& name : names)
        banks.push_back(ReadBank(name));
    // The division is exact, because ReadMapCells refused partial rows. The cells stay empty until
    // the size has been checked.
    TTileGrid grid{*width, static_cast<int>(cells.size() / static_cast<std::size_t>(*width)), {}};
    // The longer side decides: 128 cells * 16 pixels at scale 2 is 4096 and just fits, while scale
    // 3 gives 6144 and is refused. This comes before the tiles are gathered and the image is made,
    // so an oversized one is never built.
    if (std::max(grid.Columns, grid.Rows) * TileSize * scale > MaxMapPixels)
        throw EInputError(mapName, std::to_string(grid.Columns) + " x " +
                                       std::to_string(grid.Rows) + " cells at scale " +
                                       std::to_string(scale) + " are larger than " +
                                       std::to_string(MaxMapPixels) + " x " +
                                       std::to_string(MaxMapPixels) + " pixels");
    grid.Cells = MapTiles(cells, *width, names, banks, mapName);
    // The scale, the grid and the palette reach only the PNG; the screen file is made from the
    // tiles alone.
    WriteOutput(
        line.File(2),
        screen ? GridToScreenFile(grid, mapName)
               : EncodePng(GridToImage(grid, scale, line.Flag("--grid"), PaletteToWrite(line))),
        out);
    return 0;
}
