// mvtiles slice and map: a picture cut into the bank's tiles and a map of their numbers, and a
// map drawn with the bank's tiles.
#include "mvtiles/BankInPlace.h"
#include "mvtiles/CommandFamilies.h"
#include "mvtiles/CommandFiles.h"
#include "mvtiles/CommandLine.h"
#include "mvtiles/PictureInput.h"
#include "mvtiles/PictureOptions.h"
#include "mvtiles/PngConvert.h"
#include "mvtiles/SourceText.h"

#include <algorithm>
#include <array>

namespace {

// The largest map picture read or drawn: 256 x 256 cells.
constexpr int MaxMapPixels = 4096;
const TPictureShape MapShape{MaxMapPixels, MaxMapPixels, "a map of 256 x 256 cells",
                            TilesSizeError};

// The tile numbers of a picture's cells, row by row, and the bank with the new tiles in it.
struct TSliced
{
    TBank Bank;
    std::vector<std::uint8_t> Map;
};

// Puts each cell's tile into the bank: a tile already there (the first equal one) keeps its
// number, a new one takes the next free slot from `first` on: all black and not yet in the
// map. An error says how many new tiles there are against the free slots.
class TSlicer
{
public:
    TSlicer(const TBank& bank, int first) : bank(bank), first(first) {}

    std::optional<std::string> Place(const std::vector<TTile>& cells)
    {
        std::vector<TTile> unplaced;
        for (const TTile& cell : cells) {
            const int number = Find(cell);
            if (number >= 0) {
                map.push_back(static_cast<std::uint8_t>(number));
            } else if (std::find(unplaced.begin(), unplaced.end(), cell) == unplaced.end()) {
                unplaced.push_back(cell);
            }
        }
        if (unplaced.empty())
            return std::nullopt;
        const int placed = placedCount;
        return "the picture has " + std::to_string(placed + unplaced.size()) +
               " new tiles, but only " + std::to_string(placed) +
               (placed == 1 ? " slot is" : " slots are") + " free from tile " +
               std::to_string(first) + " on; nothing was written";
    }

    TSliced Result() const { return TSliced{bank, map}; }

private:
    // The cell's tile number, placing it in a free slot if it is new; -1 when none is left.
    int Find(const TTile& cell)
    {
        for (int n = 0; n < TileCount; ++n)
            if (bank[n] == cell)
                return Use(n);
        for (; next < TileCount; ++next) {
            if (bank[next] == TTile{} && !used[static_cast<std::size_t>(next)]) {
                bank[next] = cell;
                ++placedCount;
                return Use(next);
            }
        }
        return -1;
    }

    int Use(int n)
    {
        used[static_cast<std::size_t>(n)] = true;
        return n;
    }

    TBank bank;
    int first;
    int next = first;
    int placedCount = 0;
    std::array<bool, TileCount> used{};
    std::vector<std::uint8_t> map;
};

int AfterLastTileInUse(const TBank& bank)
{
    for (int n = TileCount - 1; n >= 0; --n)
        if (bank[n] != TTile{})
            return n + 1;
    return 0;
}

std::vector<std::uint8_t> MapSource(const TSliced& sliced, const TTileGrid& grid,
                                    const std::string& pictureName, const std::string& bankName,
                                    const std::string& mapName)
{
    const std::string ident = IdentifierFrom(mapName, "map");
    const std::string text =
        "/* " + CommentText(InputName(pictureName)) + " cut into the tiles of " +
        CommentText(bankName) + ": " + std::to_string(grid.Columns) + " x " +
        std::to_string(grid.Rows) + " cells, row by row */\n#define " + ident + "_WIDTH " +
        std::to_string(grid.Columns) + "\n#define " + ident + "_HEIGHT " +
        std::to_string(grid.Rows) + "\nconst unsigned char " + ident + "[" +
        std::to_string(sliced.Map.size()) + "] = {\n" +
        ByteLines(sliced.Map, static_cast<std::size_t>(grid.Columns), TSourceFormat::C, true) +
        "};\n";
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

} // namespace

int Slice(const TArguments& args, std::ostream& out)
{
    const TCommandLine line(
        args, 1, "slice",
        WithPictureInputOptions({{"--first", TOptionSpec::Number, "N", 0, TileCount - 1, {}},
                                 {"--map-format", TOptionSpec::Word, "F", 0, 0, {"raw", "c"}},
                                 PadOption}));
    line.ExpectFiles({"PICTURE", "BANK", "MAP"});
    const std::string& pictureName = line.File(0);
    const std::string& bankName = line.File(1);
    const std::string& mapName = line.File(2);
    if (bankName == "-")
        throw UsageError("-", "BANK is read and written, so it must be a file");
    const TBankToRewrite bank = ReadBankToRewrite(bankName, "slice", true);
    const TTileGrid grid = ReadPictureArgument(line, MapShape, PictureToTiles);

    TSlicer slicer(bank.Bank, line.Number("--first").value_or(AfterLastTileInUse(bank.Bank)));
    if (auto error = slicer.Place(grid.Cells))
        throw InputError(bankName, *error);
    const TSliced sliced = slicer.Result();
    const bool source = line.Word("--map-format").value_or("raw") == "c";
    // The map first: should the bank's write then fail, the bank is still the one it maps.
    WriteOutput(mapName,
                source ? MapSource(sliced, grid, pictureName, bankName, mapName) : sliced.Map, out);
    // The bank keeps its length, and grows to hold every tile the map names.
    const int named =
        sliced.Map.empty() ? 0 : *std::max_element(sliced.Map.begin(), sliced.Map.end()) + 1;
    WriteBankRecords(bankName, sliced.Bank, std::max(bank.Records, named), out);
    return 0;
}

int DrawMap(const TArguments& args, std::ostream& out)
{
    const TCommandLine line(
        args, 1, "map",
        WithPaletteOptions({{"--width", TOptionSpec::Number, "W", 1, MaxMapPixels / TileSize, {}},
                            ScaleOption,
                            GridOption,
                            PictureOutputFormat}));
    line.ExpectFiles({"MAP", "BANK", "PNG"});
    const bool screen = line.Word("--format") == "bsave";
    if (screen)
        CheckScreenOutput(line);
    const auto width = line.Number("--width");
    if (!width)
        throw UsageError("map", "needs --width W, the map's cells a row");
    const int scale = line.Number("--scale").value_or(1);
    const std::string mapName = InputName(line.File(0));
    const std::size_t maxCells = MaxMapPixels / TileSize * (MaxMapPixels / TileSize);
    const std::vector<std::uint8_t> map = TInput(line.File(0)).Read(maxCells + 1);
    if (map.size() > maxCells)
        throw InputError(mapName, "more than " + std::to_string(maxCells) +
                                      " cells, beyond a map of 256 x 256");
    if (map.empty() || map.size() % static_cast<std::size_t>(*width) != 0)
        throw InputError(mapName, std::to_string(map.size()) + " bytes are not whole rows of " +
                                      std::to_string(*width) + " cells");
    const TBank bank = LoadBank(line.File(1));
    TTileGrid grid{*width, static_cast<int>(map.size() / static_cast<std::size_t>(*width)), {}};
    if (std::max(grid.Columns, grid.Rows) * TileSize * scale > MaxMapPixels)
        throw InputError(mapName, std::to_string(grid.Columns) + " x " + std::to_string(grid.Rows) +
                                      " cells at scale " + std::to_string(scale) +
                                      " are larger than " + std::to_string(MaxMapPixels) + " x " +
                                      std::to_string(MaxMapPixels) + " pixels");
    for (std::size_t i = 0; i < map.size(); ++i) {
        if (map[i] >= TileCount)
            throw InputError(mapName, "cell (" + std::to_string(i % *width) + ", " +
                                          std::to_string(i / *width) + ") holds tile " +
                                          std::to_string(map[i]) + "; the bank has tiles 0 to 127");
        grid.Cells.push_back(bank[map[i]]);
    }
    WriteOutput(
        line.File(2),
        screen ? GridToScreenFile(grid, mapName)
               : EncodePng(GridToImage(grid, scale, line.Flag("--grid"), PaletteToWrite(line))),
        out);
    return 0;
}
