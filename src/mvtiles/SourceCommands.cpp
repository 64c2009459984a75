// mvtiles tosrc and fromsrc: a bank's bytes as C or assembler source for a game, with masks,
// and the bytes of such an array read back into a bank.
#include "files/TilesFormat.h"
#include "mvtiles/BankInPlace.h"
#include "mvtiles/CommandFamilies.h"
#include "mvtiles/CommandFiles.h"
#include "mvtiles/CommandLine.h"
#include "mvtiles/SourceReader.h"
#include "mvtiles/SourceText.h"

#include <algorithm>

namespace {

enum class TOutputForm
{
    Header,      // C declarations, to include from any number of files
    Definitions, // the C arrays themselves, with the declarations
    Assembler
};

// The bytes tosrc writes: the file's own, in whole tile records (a bank's at most), or one
// tile's 64.
struct TSourceBytes
{
    std::vector<std::uint8_t> Bytes;
    bool Cut = false; // the file is longer than a bank
};

TSourceBytes BytesOfBank(const std::string& name, std::optional<int> tile)
{
    TSourceBytes read{TInput(name).Read(TilesFileMaxBytes + 1)};
    read.Cut = read.Bytes.size() > TilesFileMaxBytes;
    const std::size_t records = std::min<std::size_t>(
        TileCount, (read.Bytes.size() + TileRecordBytes - 1) / TileRecordBytes);
    if (records == 0 && !tile)
        throw InputError(InputName(name), "holds no tiles: the file is empty");
    read.Bytes.resize(records * TileRecordBytes, 0);
    if (tile) {
        std::vector<std::uint8_t> one(TileRecordBytes, 0);
        const std::size_t start = static_cast<std::size_t>(*tile) * TileRecordBytes;
        if (start < read.Bytes.size())
            std::copy_n(read.Bytes.begin() + static_cast<std::ptrdiff_t>(start), TileRecordBytes,
                        one.begin());
        read.Bytes = one;
        read.Cut = false;
    }
    return read;
}

// The AND mask of packed pixels: 11 where a pixel is `color`, 00 elsewhere.
std::vector<std::uint8_t> MaskOf(const std::vector<std::uint8_t>& bytes, int color)
{
    std::vector<std::uint8_t> mask;
    for (const std::uint8_t b : bytes) {
        std::uint8_t m = 0;
        for (int shift = 0; shift < 8; shift += 2)
            if (((b >> shift) & 3) == color)
                m = static_cast<std::uint8_t>(m | 3 << shift);
        mask.push_back(m);
    }
    return mask;
}

struct TSourceText
{
    std::string Comment; // one line, safe inside a comment of either language
    std::string Ident;
    std::vector<std::uint8_t> Bytes;
    std::optional<std::vector<std::uint8_t>> Mask;
};

std::string Declarations(const TSourceText& s, const std::string& size)
{
    const std::string guard = "MVTILES_" + s.Ident + "_H";
    std::string text = "#ifndef " + guard + "\n#define " + guard + "\n#define " + s.Ident +
                       "_TILES " + std::to_string(s.Bytes.size() / TileRecordBytes) +
                       "\nextern const unsigned char " + s.Ident + "[" + size + "];\n";
    if (s.Mask)
        text += "extern const unsigned char " + s.Ident + "_mask[" + size + "];\n";
    return text + "#endif\n";
}

std::string CText(const TSourceText& s, TOutputForm form)
{
    const std::string size = std::to_string(s.Bytes.size());
    std::string text = "/* " + s.Comment + " */\n" + Declarations(s, size);
    if (form == TOutputForm::Header)
        return text;
    // A guard of its own, so that the definitions may follow the header in one file.
    const std::string guard = "MVTILES_" + s.Ident + "_C";
    text += "#ifndef " + guard + "\n#define " + guard + "\nconst unsigned char " + s.Ident + "[" +
            size + "] = {\n" + ByteLines(s.Bytes, 16, TSourceFormat::C) + "};\n";
    if (s.Mask)
        text += "const unsigned char " + s.Ident + "_mask[" + size + "] = {\n" +
                ByteLines(*s.Mask, 16, TSourceFormat::C) + "};\n";
    return text + "#endif\n";
}

std::string AsmText(const TSourceText& s)
{
    std::string text = "; " + s.Comment + "\n" + s.Ident + "_TILES equ " +
                       std::to_string(s.Bytes.size() / TileRecordBytes) + "\n" + s.Ident + ":\n" +
                       ByteLines(s.Bytes, 16, TSourceFormat::Asm);
    if (s.Mask)
        text += s.Ident + "_mask:\n" + ByteLines(*s.Mask, 16, TSourceFormat::Asm);
    return text;
}

std::string Identifier(const TCommandLine& line, const std::string& bankName)
{
    const auto name = line.Word("--name");
    if (!name)
        return IdentifierFrom(bankName, "tiles");
    if (!IsIdentifier(*name))
        throw UsageError("--name " + *name,
                         "IDENT must be a C identifier: a letter or _ first, then letters, "
                         "digits and _");
    // A name given is the name the game's code uses, so it is refused rather than changed.
    if (const auto why = WhyUnusable(*name))
        throw UsageError("--name " + *name, *why +
                                                ", so the source would not build; choose "
                                                "another, such as tiles_" +
                                                *name);
    return *name;
}

TOutputForm FormOf(const TCommandLine& line)
{
    const std::string form = line.Word("--format").value_or("c");
    return form == "h"   ? TOutputForm::Header
           : form == "c" ? TOutputForm::Definitions
                         : TOutputForm::Assembler;
}

} // namespace

int ToSource(const TArguments& args, std::ostream& out)
{
    const TCommandLine line(args, 1, "tosrc",
                            {{"--format", TOptionSpec::Word, "F", 0, 0, {"c", "h", "asm"}},
                             {"--name", TOptionSpec::Word, "IDENT", 0, 0, {}},
                             {"--tile", TOptionSpec::Number, "N", 0, TileCount - 1, {}},
                             {"--mask", TOptionSpec::Number, "C", 0, 3, {}}});
    line.ExpectFiles({"BANK"}, {"OUT"});
    const std::string& bankName = line.File(0);
    const auto tile = line.Number("--tile");
    const auto maskColor = line.Number("--mask");
    TSourceText source{CommentText(InputName(bankName)), Identifier(line, bankName), {}, {}};
    const TSourceBytes read = BytesOfBank(bankName, tile);
    source.Bytes = read.Bytes;
    if (maskColor)
        source.Mask = MaskOf(source.Bytes, *maskColor);

    const std::size_t tiles = source.Bytes.size() / TileRecordBytes;
    if (tile)
        source.Comment += ", tile " + std::to_string(*tile);
    source.Comment += ": " + std::to_string(tiles) + (tiles == 1 ? " tile" : " tiles") +
                      " of 64 bytes (16 rows of 4, four pixels a byte)";
    if (read.Cut)
        source.Comment += ", the first 128 of a longer file";
    if (maskColor)
        source.Comment += "; " + source.Ident + "_mask: 11 where a pixel is colour " +
                          std::to_string(*maskColor) + ", 00 elsewhere";
    const TOutputForm form = FormOf(line);
    const std::string text = form == TOutputForm::Assembler ? AsmText(source) : CText(source, form);
    WriteOutput(line.FileCount() > 1 ? line.File(1) : "-",
                std::vector<std::uint8_t>(text.begin(), text.end()), out);
    return 0;
}

namespace {

// The most source text read: far beyond a bank written out in any form.
constexpr std::size_t MaxSourceBytes = std::size_t{16} << 20;

std::string SourceText(const std::string& name)
{
    const std::vector<std::uint8_t> bytes = TInput(name).Read(MaxSourceBytes + 1);
    if (bytes.size() > MaxSourceBytes)
        throw InputError(InputName(name), "more than 16 MiB, far beyond any source of tiles");
    return std::string(bytes.begin(), bytes.end());
}

// Puts `count` tiles of `rows` rows of 4 bytes into the bank's image from tile `first` on,
// black below the rows given.
void PlaceTiles(const std::vector<std::uint8_t>& bytes, int rows, int first, TBank& bank)
{
    TTilesImage image{};
    PackBank(bank, image);
    const std::size_t tileBytes = static_cast<std::size_t>(rows) * 4;
    const std::size_t count = bytes.size() / tileBytes;
    for (std::size_t t = 0; t < count; ++t) {
        auto record = image.begin() + static_cast<std::ptrdiff_t>((first + t) * TileRecordBytes);
        std::fill_n(record, TileRecordBytes, 0);
        std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(t * tileBytes), tileBytes, record);
    }
    UnpackBank(image, bank);
}

} // namespace

int FromSource(const TArguments& args, std::ostream& out)
{
    const TCommandLine line(args, 1, "fromsrc",
                            {{"--name", TOptionSpec::Word, "IDENT", 0, 0, {}},
                             {"--rows", TOptionSpec::Number, "N", 1, TileSize, {}},
                             {"--first", TOptionSpec::Number, "T", 0, TileCount - 1, {}}});
    line.ExpectFiles({"SOURCE", "BANK"});
    const std::string& sourceName = line.File(0);
    const std::string& bankName = line.File(1);
    if (bankName == "-")
        throw UsageError("-", "BANK is read and written, so it must be a file");
    TBankToRewrite bank = ReadBankToRewrite(bankName, "fromsrc", true);
    const TSourceArray array =
        Decoded(ReadSourceArray(SourceText(sourceName), line.Word("--name")), sourceName);

    const int rows = line.Number("--rows").value_or(TileSize);
    const int first = line.Number("--first").value_or(0);
    const std::size_t tileBytes = static_cast<std::size_t>(rows) * 4;
    const std::string what = array.Name.empty() ? "the data" : array.Name;
    const std::size_t size = array.Bytes.size();
    if (size == 0 || size % tileBytes != 0)
        throw InputError(InputName(sourceName), what + " holds " + std::to_string(size) +
                                                    " bytes, not whole tiles of " +
                                                    std::to_string(rows) + " rows of 4 bytes (" +
                                                    std::to_string(tileBytes) +
                                                    " each; --rows N sets the rows of a tile)");
    const int count = static_cast<int>(size / tileBytes);
    if (first + count > TileCount)
        throw InputError(InputName(sourceName),
                         what + " holds " + std::to_string(count) + " tiles, but only " +
                             std::to_string(TileCount - first) + " fit from tile " +
                             std::to_string(first) + " on; nothing was written");
    PlaceTiles(array.Bytes, rows, first, bank.Bank);
    WriteBankRecords(bankName, bank.Bank, std::max(bank.Records, first + count), out);
    return 0;
}
