// Text for a game's sources: identifiers, comments that outside names cannot break out of, and
// byte arrays in C and in assembler.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Whether the word is an identifier by its letters: an ASCII letter or "_" first, then
// letters, digits and "_".
bool IsIdentifier(const std::string& word);
// Why the identifier cannot name a source's array, or the constants and arrays named after it
// (IDENT_TILES, IDENT_SPRITES, IDENT_mask, IDENT_WIDTH, IDENT_HEIGHT), in C and in assembler;
// nullopt when it can.
std::optional<std::string> WhyUnusable(const std::string& identifier);
// An identifier made from a file's name without its folder and extension, behind the prefix
// `fallback` + "_" when it is unusable as it is; `fallback` when none can be made (standard
// input, a name of symbols only).
std::string IdentifierFrom(const std::string& fileName, const std::string& fallback);

// The text with what could end or nest a comment (a newline, "*/", "/*") or confuse a reader
// (any control character) broken up or replaced, so a file's name can stand in a comment of
// either language.
std::string CommentText(const std::string& text);

enum class TSourceFormat
{
    C,
    Asm
};

// The bytes as array lines, `perLine` a line: "    0x1b, 0x00," in C, "    db 01Bh, 000h" in
// assembler (a form NASM and MASM both take).
std::string ByteLines(const std::vector<std::uint8_t>& bytes, std::size_t perLine,
                      TSourceFormat format);
