// mvtiles tosrc and fromsrc: a bank's tiles or sprites as C or assembler source for a game,
// with masks, and the bytes of such an array read back into a bank.
#include "core/Counts.h"
#include "files/TilesFormat.h"
#include "mvtiles/BankInPlace.h"
#include "mvtiles/CommandFamilies.h"
#include "mvtiles/CommandFiles.h"
#include "mvtiles/CommandLine.h"
#include "sources/SourceReader.h"
#include "sources/SourceSpelling.h"
#include "sources/SourceText.h"
#include "sources/SpriteGrid.h"

#include <algorithm>
#include <cctype>

namespace {

// FormOf chooses the form. CText writes both C forms and stops early for Header; AsmText writes
// the third.
enum class TOutputForm
{
    Header,      // C declarations, to include from any number of files
    Definitions, // the C arrays themselves, with the declarations
    Assembler
};

// The grid --sprite names, or nullopt for tiles.
std::optional<TSpriteGrid> SpriteOption(const TCommandLine& line)
{
    // A missing option is not an error, but a malformed one throws, so a grid returned here is one
    // that SpriteGridOf accepted.
    const auto text = line.Word("--sprite");
    if (!text)
        return std::nullopt;
    const auto grid = SpriteGridOf(*text);
    if (!grid)
        throw EUsageError("--sprite " + *text, "WxH must be a width that is a multiple of 4 from "
                                               "4 to 256, x, and a height from 1 to 128, such as "
                                               "32x21");
    return grid;
}

// The file's own bytes, in whole tile records (a bank's at most), and whether it is longer.
struct TBankBytes
{
    std::vector<std::uint8_t> Bytes;
    bool Cut = false;
};

TBankBytes BytesOfBank(const std::string& name)
{
    // One byte more than the largest file is asked for: getting it shows that the file is longer,
    // without reading the rest.
    TBankBytes read{TInput(name).Read(TilesFileMaxBytes + 1)};
    read.Cut = read.Bytes.size() > TilesFileMaxBytes;
    // The extra byte may count as a further record, hence the bound at TileCount. The resize then
    // leaves whole records, with zeros for bytes the last one lacks.
    const std::size_t records = std::min<std::size_t>(TileCount, RecordsHolding(read.Bytes.size()));
    read.Bytes.resize(records * TileRecordBytes, 0);
    return read;
}

// The AND mask of packed pixels: 11 where a pixel is `color`, 00 elsewhere.
std::vector<std::uint8_t> MaskOf(const std::vector<std::uint8_t>& bytes, int color)
{
    std::vector<std::uint8_t> mask;
    for (const std::uint8_t b : bytes) {
        std::uint8_t m = 0;
        // Each pair of bits is one pixel. For byte 0x1B (00 01 10 11) and colour 2, only the pair
        // at shift 2 matches, so the mask is 0x0C.
        for (int shift = 0; shift < 8; shift += 2)
            if (((b >> shift) & 3) == color)
                m = static_cast<std::uint8_t>(m | 3 << shift);
        mask.push_back(m);
    }
    return mask;
}

// ToSource fills in the comment, identifier and grid, TakeBytes adds the bytes and count, and
// TakeMask the mask. Both also extend the comment, so their order shows in the text.
struct TSourceText
{
    std::string Comment; // one line, safe inside a comment of either language
    std::string Ident;
    std::vector<std::uint8_t> Bytes;
    // Made byte for byte from Bytes, so it has the same length and the declarations can give one
    // size for both arrays.
    std::optional<std::vector<std::uint8_t>> Mask;
    std::optional<TSpriteGrid> Grid; // sprites, or tiles without it
    std::size_t Count = 0;           // tiles or sprites
};

// The constants beside the array: the count, and a sprite's size.
std::vector<std::pair<std::string, std::string>> Constants(const TSourceText& s)
{
    // These names are prefixed with the identifier, so sources of several banks can be used
    // together when their identifiers differ.
    if (!s.Grid)
        return {{s.Ident + "_TILES", std::to_string(s.Count)}};
    return {{s.Ident + "_SPRITES", std::to_string(s.Count)},
            {s.Ident + "_WIDTH", std::to_string(s.Grid->Width)},
            {s.Ident + "_HEIGHT", std::to_string(s.Grid->Height)}};
}

// Bytes a line: whole rows of a sprite, as many as fit in 16 (16 for tiles: four rows).
std::size_t BytesALine(const TSourceText& s)
{
    const std::size_t row = s.Grid ? s.Grid->RowBytes() : 4;
    // The integer division counts whole rows. Rows of 6 bytes give 16 / 6 * 6 = 12 a line; rows of
    // 32 give 0, and max then puts one full row on the line.
    return std::max(row, 16 / row * row);
}

std::string Declarations(const TSourceText& s, const std::string& size)
{
    // The guard carries the identifier, so headers of differently named banks do not shut each
    // other out.
    const std::string guard = "MVTILES_" + s.Ident + "_H";
    std::string text = "#ifndef " + guard + "\n#define " + guard + "\n";
    for (const auto& [name, value] : Constants(s))
        text += "#define " + name + " " + value + "\n";
    text += "extern const unsigned char " + s.Ident + "[" + size + "];\n";
    if (s.Mask)
        text += "extern const unsigned char " + s.Ident + "_mask[" + size + "];\n";
    return text + "#endif\n";
}

std::string CText(const TSourceText& s, TOutputForm form)
{
    const std::string size = std::to_string(s.Bytes.size());
    // The declarations come before the definitions in the Definitions form too. In C++ a const
    // array is local to its file unless an extern declaration went before, so other files could
    // not link to it without them.
    std::string text = "/* " + s.Comment + " */\n" + Declarations(s, size);
    if (form == TOutputForm::Header)
        return text;
    // A guard of its own, so that the definitions may follow the header in one file.
    const std::string guard = "MVTILES_" + s.Ident + "_C";
    text += "#ifndef " + guard + "\n#define " + guard + "\nconst unsigned char " + s.Ident + "[" +
            size + "] = {\n" + ByteLines(s.Bytes, BytesALine(s), TSourceFormat::C) + "};\n";
    if (s.Mask)
        text += "const unsigned char " + s.Ident + "_mask[" + size + "] = {\n" +
                ByteLines(*s.Mask, BytesALine(s), TSourceFormat::C) + "};\n";
    return text + "#endif\n";
}

std::string AsmText(const TSourceText& s)
{
    std::string text = "; " + s.Comment + "\n";
    // The constants C gets as #define become equ lines here, under the same names.
    for (const auto& [name, value] : Constants(s))
        text += name + " equ " + value + "\n";
    text += s.Ident + ":\n" + ByteLines(s.Bytes, BytesALine(s), TSourceFormat::Asm);
    if (s.Mask)
        text += s.Ident + "_mask:\n" + ByteLines(*s.Mask, BytesALine(s), TSourceFormat::Asm);
    return text;
}

std::string Identifier(const TCommandLine& line, const std::string& bankName)
{
    const auto name = line.Word("--name");
    if (!name)
        return IdentifierFrom(bankName, "tiles");
    // The form is checked before WhyUnusable, so the name suggested in the second message, tiles_
    // and the given one, is a well-formed identifier too.
    if (!IsIdentifier(*name))
        throw EUsageError("--name " + *name,
                          "IDENT must be a C identifier: a letter or _ first, then letters, "
                          "digits and _");
    // A name given is the name the game's code uses, so it is refused rather than changed.
    if (const auto why = WhyUnusable(*name))
        throw EUsageError("--name " + *name, *why +
                                                 ", so the source would not build; choose "
                                                 "another, such as tiles_" +
                                                 *name);
    return *name;
}

// --format, or else the output's extension in any case: .h the header, .asm, .inc and .nasm
// assembler, anything else (standard output too) the C definitions.
TOutputForm FormOf(const TCommandLine& line, const std::string& outName)
{
    std::string form = line.Word("--format").value_or("");
    if (form.empty()) {
        // Without a slash rfind gives npos, and npos + 1 is 0, so the whole name is kept. Cutting
        // the folders off first keeps a dot in a folder's name from being taken for the
        // extension's.
        const std::string base = outName.substr(outName.rfind('/') + 1);
        const auto dot = base.rfind('.');
        const std::string extension = Lowered(dot == std::string::npos ? "" : base.substr(dot + 1));
        // The extension counts only when --format is absent. "Tiles.INC" gives "inc" after
        // lowering, and so "asm"; a name without a dot gives "c".
        form = extension == "h"                                                  ? "h"
               : extension == "asm" || extension == "inc" || extension == "nasm" ? "asm"
                                                                                 : "c";
    }
    return form == "h"   ? TOutputForm::Header
           : form == "c" ? TOutputForm::Definitions
                         : TOutputForm::Assembler;
}

// The tiles the file holds (or the one asked for), or every sprite with a pixel in them.
void TakeBytes(const TCommandLine& line, TSourceText& source)
{
    const std::string& bankName = line.File(0);
    const auto tile = line.Number("--tile");
    TBankBytes read = BytesOfBank(bankName);
    // An empty file is refused only when no tile is named. With --tile the zeroed image below
    // supplies the bytes, so a tile beyond the file's end comes out as colour 0.
    if (read.Bytes.empty() && !tile)
        throw EInputError(InputName(bankName), "holds no tiles: the file is empty");
    const int records = static_cast<int>(read.Bytes.size()) / TileRecordBytes;
    // The image starts as zeros and BytesOfBank has limited the bytes to TileCount records, so a
    // short file fills its front and leaves the rest 0.
    TTilesImage image{};
    std::copy(read.Bytes.begin(), read.Bytes.end(), image.begin());
    // Tiles take the same path as sprites: without --sprite the default grid stands for the 16 x
    // 16 tiles, and SpriteBytes needs no second case.
    const TSpriteGrid grid = source.Grid.value_or(TSpriteGrid{});
    int first = 0;
    int count = records;
    if (tile) {
        first = *tile;
        count = 1;
        // The closing remark about a longer file describes a whole bank, so it is dropped when one
        // tile is written.
        read.Cut = false;
    } else if (source.Grid) {
        count = 0;
        // The loop does not stop at the first cell that fails: count ends one past the last cell
        // that passes, so failing cells before it are written as well. If cells 0, 1 and 32 were
        // the ones to pass, count would be 33.
        for (int k = 0; k < grid.Cells(); ++k)
            if (grid.FirstTile(k) < records)
                count = k + 1;
    }
    source.Bytes = SpriteBytes(image, grid, first, count, grid.Height);
    source.Count = static_cast<std::size_t>(count);
    const std::string what = source.Grid ? "sprite" : "tile";
    if (tile)
        source.Comment += ", tile " + std::to_string(*tile);
    source.Comment += ": " + CountOf(source.Count, what, what + "s") + " of ";
    if (source.Grid)
        source.Comment += std::to_string(grid.Width) + " x " + std::to_string(grid.Height) +
                          " pixels (" +
                          CountOf(static_cast<std::size_t>(grid.Height), "row", "rows") + " of " +
                          CountOf(grid.RowBytes(), "byte", "bytes") +
                          ", four pixels a byte), the cells of a grid laid on the 256 x 128 "
                          "sheet from its top left, in reading order";
    else
        source.Comment += "64 bytes (16 rows of 4, four pixels a byte)";
    if (read.Cut)
        source.Comment += ", the first 128 tiles of a longer file";
}

void TakeMask(const TCommandLine& line, TSourceText& source)
{
    const auto color = line.Number("--mask");
    // Checked before the early return below, as --clear alone would otherwise be ignored without a
    // word.
    if (line.Flag("--clear") && !color)
        throw EUsageError("--clear", "goes with --mask C: it writes the pixels of colour C as 0");
    if (!color)
        return;
    // The mask must be taken before --clear changes the bytes: once cleared, the pixels of colour
    // C could no longer be told from those of colour 0.
    source.Mask = MaskOf(source.Bytes, *color);
    source.Comment += "; " + source.Ident + "_mask: 11 where a pixel is colour " +
                      std::to_string(*color) + ", 00 elsewhere";
    if (line.Flag("--clear")) {
        // With colour 2, byte 0x1B and mask 0x0C, the byte becomes 0x13. Screen bytes ANDed with
        // the mask and then ORed with these bytes keep the background where the mask is 11 and
        // show the sprite elsewhere.
        for (std::size_t i = 0; i < source.Bytes.size(); ++i)
            source.Bytes[i] = static_cast<std::uint8_t>(source.Bytes[i] & ~(*source.Mask)[i]);
        source.Comment += ", and those pixels are 0 in " + source.Ident;
    }
}

} // namespace

int ToSource(const TArguments& args, std::ostream& out)
{
    const TCommandLine line(args, 1, "tosrc",
                            {{"--format", TOptionSpec::Word, "F", 0, 0, {"c", "h", "asm"}},
                             {"--name", TOptionSpec::Word, "IDENT", 0, 0, {}},
                             {"--tile", TOptionSpec::Number, "N", 0, TileCount - 1, {}},
                             {"--sprite", TOptionSpec::Word, "WxH", 0, 0, {}},
                             {"--mask", TOptionSpec::Number, "C", 0, 3, {}},
                             {"--clear", TOptionSpec::Flag, "", 0, 0, {}}});
    line.ExpectFiles({"BANK"}, {"OUT"});
    const std::string& bankName = line.File(0);
    // Without OUT the text goes to standard output, for which "-" stands; FormOf finds no
    // extension in it and falls back to C definitions.
    const std::string outName = line.FileCount() > 1 ? line.File(1) : "-";
    // Identifier and SpriteOption may throw, so mistakes in --name and --sprite are reported
    // before the bank is opened.
    TSourceText source{CommentText(InputName(bankName)),
                       Identifier(line, bankName),
                       {},
                       {},
                       SpriteOption(line),
                       0};
    if (source.Grid && line.Number("--tile"))
        throw EUsageError("--tile", "writes one 16 x 16 tile, so it does not go with --sprite");
    // TakeBytes has to run first, since TakeMask works on the bytes it stored.
    TakeBytes(line, source);
    TakeMask(line, source);
    const TOutputForm form = FormOf(line, outName);
    const std::string text = form == TOutputForm::Assembler ? AsmText(source) : CText(source, form);
    // The text is complete before the output is touched, so an error in any step above leaves an
    // existing file as it was.
    WriteOutput(outName, std::vector<std::uint8_t>(text.begin(), text.end()), out);
    return 0;
}

namespace {

// The most source text read: far beyond a bank written out in any form.
constexpr std::size_t MaxSourceBytes = std::size_t{16} << 20;

std::vector<std::uint8_t> SourceText(const std::string& name)
{
    // As with the bank, one byte beyond the limit is enough to show that the input is too large.
    std::vector<std::uint8_t> bytes = TInput(name).Read(MaxSourceBytes + 1);
    if (bytes.size() > MaxSourceBytes)
        throw EInputError(InputName(name), "more than 16 MiB, far beyond any source of tiles");
    return bytes;
}

// The words of a type's name, one space between each: "unsigned short".
std::string TypeWords(const std::string& text)
{
    // Names are brought to one spelling so that they can be compared as strings: "  unsigned
    // short " becomes "unsigned short", and blanks alone become an empty string.
    std::string words;
    for (std::size_t at = 0; at < text.size();) {
        const auto start = text.find_first_not_of(" \t", at);
        if (start == std::string::npos)
            break;
        // The last word has no blank after it, so find_first_of gives npos; min turns that into
        // the end of the text, which also ends the loop.
        const auto end = std::min(text.find_first_of(" \t", start), text.size());
        words += (words.empty() ? "" : " ") + text.substr(start, end - start);
        at = end;
    }
    return words;
}

// --type NAME=TYPE, as often as it is given.
std::vector<std::pair<std::string, std::string>> TypeOptions(const TCommandLine& line)
{
    std::vector<std::pair<std::string, std::string>> types;
    for (const std::string& text : line.Words("--type")) {
        const auto equals = text.find('=');
        // Without an = the whole text is taken as the name, just so that the test below can refuse
        // it.
        const std::string name = TypeWords(text.substr(0, std::min(equals, text.size())));
        // The parameter is unsigned char because isalnum is undefined for negative values, which a
        // plain char may have.
        const bool words = std::all_of(name.begin(), name.end(), [](unsigned char c) {
            return std::isalnum(c) || c == '_' || c == ' ';
        });
        // This has to come before the type is cut out: with equals at npos, equals + 1 would be 0
        // and the whole text would pass for the type.
        if (equals == std::string::npos || name.empty() || !words)
            throw EUsageError("--type " + text,
                              "NAME=TYPE must be the name a source uses, =, and the integer type "
                              "it stands for, such as U16=\"unsigned short\"");
        const std::string type = TypeWords(text.substr(equals + 1));
        if (const auto why = WhyNotAnIntegerType(type))
            throw EUsageError("--type " + text, *why);
        // Giving a name the same type again is accepted; only two different types for one name are
        // refused. Both sides have been through TypeWords, so spacing makes no difference.
        for (const auto& [given, as] : types)
            if (given == name && as != type)
                throw EUsageError("--type " + text,
                                  name + " is given twice, as " + as + " and " + type);
        types.emplace_back(name, type);
    }
    return types;
}

// --interleave N:I: integer I of every N, I counted from 0.
void TakeInterleave(const TCommandLine& line, TSourceReading& reading)
{
    const auto text = line.Word("--interleave");
    if (!text)
        return;
    const auto colon = text->find(':');
    // Only digits pass, so signs and blanks are refused, and at most three of them, which keeps
    // std::stoi from overflowing or throwing.
    const auto whole = [](const std::string& digits) {
        return !digits.empty() && digits.size() < 4 &&
               digits.find_first_not_of("0123456789") == std::string::npos;
    };
    if (colon != std::string::npos && whole(text->substr(0, colon)) &&
        whole(text->substr(colon + 1))) {
        reading.Every = std::stoi(text->substr(0, colon));
        reading.Keep = std::stoi(text->substr(colon + 1));
        if (reading.Every >= 1 && reading.Every <= MaxInterleave && reading.Keep < reading.Every)
            return;
    }
    throw EUsageError("--interleave " + *text,
                      "N:I must be N, a whole number from 1 to " + std::to_string(MaxInterleave) +
                          ", then : and I, from 0 to N - 1 (2:1 keeps the second of each pair)");
}

TSourceReading ReadingOf(const TCommandLine& line)
{
    // Settings whose options are not given keep the defaults of TSourceReading, except that Name
    // is explicitly left without a value when --name is absent.
    TSourceReading reading;
    reading.Name = line.Word("--name");
    reading.BigEndian = line.Flag("--big-endian");
    TakeInterleave(line, reading);
    reading.Types = TypeOptions(line);
    reading.FileName = line.File(0);
    return reading;
}

// The sprites the array holds, checked against the grid before anything is written.
int SpritesIn(const TSourceArray& array, const TSpriteGrid& grid, int rows, int first,
              const std::string& sourceName, bool tiles)
{
    const std::string what = array.Name.empty() ? "the data" : array.Name;
    const std::string noun = tiles ? "tile" : "sprite";
    // The rows may be fewer than the grid's height, so the size of a sprite in the array follows
    // from --rows: 32 x 21 takes 21 * 8 = 168 bytes, but 16 * 8 = 128 with --rows 16.
    const std::size_t spriteBytes = static_cast<std::size_t>(rows) * grid.RowBytes();
    const std::size_t size = array.Bytes.size();
    // Zero is tested by itself because an empty array would pass as a whole number of sprites.
    if (size == 0 || size % spriteBytes != 0)
        throw EInputError(
            InputName(sourceName),
            what + " holds " + CountOf(size, "byte", "bytes") + ", not whole " + noun + "s of " +
                CountOf(static_cast<std::size_t>(rows), "row", "rows") + " of " +
                CountOf(grid.RowBytes(), "byte", "bytes") + " (" + std::to_string(spriteBytes) +
                " each; --rows N sets the rows of a " + noun + ")");
    const auto count = static_cast<int>(size / spriteBytes);
    // Placing starts at `first`, so the cells before it do not count as room: ten tiles from tile
    // 120 would need 130 cells of 128, and the message says that only 8 fit.
    if (first + count > grid.Cells())
        throw EInputError(InputName(sourceName),
                          what + " holds " +
                              CountOf(static_cast<std::size_t>(count), noun, noun + "s") +
                              ", but only " + std::to_string(grid.Cells() - first) + " fit from " +
                              noun + " " + std::to_string(first) + " on" +
                              (tiles ? "" : " (a grid of " + std::to_string(grid.Cells()) + ")") +
                              "; nothing was written");
    return count;
}

} // namespace

int FromSource(const TArguments& args, std::ostream& out)
{
    // Repeats is set apart from the other fields; it lets --type be given several times, and
    // TypeOptions goes through them with Words.
    TOptionSpec type{"--type", TOptionSpec::Word, "NAME=TYPE", 0, 0, {}};
    type.Repeats = true;
    const TCommandLine line(args, 1, "fromsrc",
                            {{"--name", TOptionSpec::Word, "IDENT", 0, 0, {}},
                             {"--sprite", TOptionSpec::Word, "WxH", 0, 0, {}},
                             {"--rows", TOptionSpec::Word, "N", 0, 0, {}},
                             {"--first", TOptionSpec::Word, "T", 0, 0, {}},
                             {"--big-endian", TOptionSpec::Flag, "", 0, 0, {}},
                             {"--interleave", TOptionSpec::Word, "N:I", 0, 0, {}},
                             type});
    line.ExpectFiles({"SOURCE", "BANK"});
    const std::string& sourceName = line.File(0);
    const std::string& bankName = line.File(1);
    if (bankName == "-")
        throw EUsageError("-", "BANK is read and written, so it must be a file");
    const auto sprites = SpriteOption(line);
    const TSpriteGrid grid = sprites.value_or(TSpriteGrid{});
    // The upper limits of --rows and --first depend on the grid, which is known only once --sprite
    // is read. That is why both are declared as words above and turned into numbers here.
    const int rows = line.Word("--rows")
                         ? NumberArgument("--rows", "N", line.Word("--rows"), 1, grid.Height)
                         : grid.Height;
    const int first = line.Word("--first")
                          ? NumberArgument("--first", sprites ? "K" : "T", line.Word("--first"), 0,
                                           grid.Cells() - 1)
                          : 0;
    // The remaining options are checked before either file is read, so a usage error is reported
    // first.
    const TSourceReading reading = ReadingOf(line);
    TBankToRewrite bank = ReadBankToRewrite(bankName, "fromsrc", true);
    const std::vector<std::uint8_t> text = SourceText(sourceName);
    // The view points into `text`, so those bytes must stay in place while the source is being
    // read.
    const TSourceArray array = AcceptedOrInputError(
        ReadSourceArray(std::string_view(reinterpret_cast<const char*>(text.data()), text.size()),
                        reading),
        sourceName);

    // The count is checked before the bank is changed, as PlaceSprites is given no count of its
    // own and relies on the array fitting.
    const int count = SpritesIn(array, grid, rows, first, sourceName, !sprites);
    TTilesImage image{};
    // The present tiles are packed into the image first, so that pixels PlaceSprites does not
    // write are still there when the image is unpacked again.
    PackBank(bank.Bank, image);
    PlaceSprites(array.Bytes, grid, first, rows, image);
    UnpackBank(image, bank.Bank);
    // The file may grow but not shrink. With 10 records and tiles placed at 12 and 13, the last
    // tile asks for 14 records; tiles placed at 2 and 3 leave it at 10.
    int records = bank.Records;
    for (int k = first; k < first + count; ++k)
        records = std::max(records, grid.LastTile(k) + 1);
    // Writing is the last step, so a refusal anywhere above leaves the bank's file unchanged.
    WriteBankRecords(bankName, bank.Bank, records, out);
    return 0;
}
