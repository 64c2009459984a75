// mvtiles tosrc: the bank's bytes, or one tile's, as C or assembler source for a game.
#include "files/TilesFormat.h"
#include "mvtiles/CommandFamilies.h"
#include "mvtiles/CommandFiles.h"
#include "mvtiles/CommandLine.h"
#include "mvtiles/SourceText.h"

#include <algorithm>

namespace {

// The bytes as the editor saves them, or one tile's 64.
std::vector<std::uint8_t> SourceBytes(const TBank& bank, std::optional<int> tile)
{
    // The whole bank is packed even when one tile is wanted, so a single tile's bytes are the same
    // ones the full listing holds for it.
    TTilesImage image{};
    PackBank(bank, image);
    // Tile records lie one after another from byte 0, so with 64-byte records tile 3 covers bytes
    // 192 to 255.
    const std::size_t start = tile ? static_cast<std::size_t>(*tile) * TileRecordBytes : 0;
    const std::size_t count = tile ? TileRecordBytes : SavedByteCount(image);
    return std::vector<std::uint8_t>(image.begin() + static_cast<std::ptrdiff_t>(start),
                                     image.begin() + static_cast<std::ptrdiff_t>(start + count));
}

std::string Source(const std::vector<std::uint8_t>& bytes, const std::string& what,
                   const std::string& ident, TSourceFormat format)
{
    // The division is exact only for whole 64-byte records: 64 bytes give 1 tile and the singular
    // word, 128 give 2.
    const std::size_t tiles = bytes.size() / TileRecordBytes;
    const std::string comment = what + ": " + std::to_string(tiles) +
                                (tiles == 1 ? " tile" : " tiles") +
                                " of 64 bytes (16 rows of 4, four pixels a byte)";
    // Sixteen bytes a line put each tile on four lines. The last line already ends in a newline,
    // so the C branch can append its closing brace directly.
    const std::string lines = ByteLines(bytes, 16, format);
    // The array's length is written out in bytes while the _TILES constant counts tiles, so for
    // two tiles they read 128 and 2.
    if (format == TSourceFormat::C)
        return "/* " + comment + " */\n#define " + ident + "_TILES " + std::to_string(tiles) +
               "\nconst unsigned char " + ident + "[" + std::to_string(bytes.size()) + "] = {\n" +
               lines + "};\n";
    return "; " + comment + "\n" + ident + "_TILES equ " + std::to_string(tiles) + "\n" + ident +
           ":\n" + lines;
}

} // namespace

// Names and options are settled before the bank is loaded, and the whole text is built before
// WriteOutput is called, so an exception on the way leaves before this command writes anything.
int ToSource(const TArguments& args, std::ostream& out)
{
    const TCommandLine line(args, 1, "tosrc",
                            {{"--format", TOptionSpec::Word, "F", 0, 0, {"c", "asm"}},
                             {"--name", TOptionSpec::Word, "IDENT", 0, 0, {}},
                             {"--tile", TOptionSpec::Number, "N", 0, TileCount - 1, {}}});
    line.ExpectFiles({"BANK"}, {"OUT"});
    const std::string& bankName = line.File(0);
    const auto name = line.Word("--name");
    // A name given by the user is refused rather than repaired; only a name taken from the file is
    // altered to fit.
    if (name && !IsIdentifier(*name))
        throw UsageError("--name " + *name,
                         "IDENT must be a C identifier: a letter or _ first, then letters, "
                         "digits and _, and no keyword");
    const std::string ident = name ? *name : IdentifierFrom(bankName, "tiles");
    const auto tile = line.Number("--tile");
    // The option's word list admits just "c" and "asm", so whatever is not "c" here is assembler;
    // leaving the option out gives C.
    const auto format =
        line.Word("--format").value_or("c") == "c" ? TSourceFormat::C : TSourceFormat::Asm;
    // A file name can hold comment marks or newlines, so it is cleaned before it goes into the
    // heading. The tile suffix added next is plain words and digits and needs no cleaning.
    std::string what = CommentText(InputName(bankName));
    if (tile)
        what += ", tile " + std::to_string(*tile);
    const std::string text = Source(SourceBytes(LoadBank(bankName), tile), what, ident, format);
    WriteOutput(line.FileCount() > 1 ? line.File(1) : "-",
                std::vector<std::uint8_t>(text.begin(), text.end()), out);
    return 0;
}
