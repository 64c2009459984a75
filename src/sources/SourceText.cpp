// Identifiers, safe comments and byte lines for C and assembler output.
#include "sources/SourceText.h"

#include "sources/ReservedNames.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace {

// Makes text that can be placed in generated C or assembler: names, comments and lines of data.
// IdentifierFrom cleans a file's name and falls back step by step until WhyUnusable, which asks
// WhyReserved, has no objection. CommentText and ByteLines work on their own and keep no state.
bool IsWordChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

std::string ByteText(std::uint8_t b, TSourceFormat format)
{
    char text[8];
    if (format == TSourceFormat::C)
        std::snprintf(text, sizeof text, "0x%02x", b);
    else
        std::snprintf(text, sizeof text, "0%02Xh", b);
    return text;
}

} // namespace

bool IsIdentifier(const std::string& word)
{
    // The limit of 128 holds even where the locale counts higher bytes as letters.
    const auto ascii = [](char c) { return static_cast<unsigned char>(c) < 128 && IsWordChar(c); };
    return !word.empty() && !std::isdigit(static_cast<unsigned char>(word[0])) &&
           std::all_of(word.begin(), word.end(), ascii);
}

std::optional<std::string> WhyUnusable(const std::string& identifier)
{
    if (const auto why = WhyReserved(identifier))
        return identifier + " is " + *why;
    // A constant named after the array may fall under one of C's kept prefixes (SIG_, LC_...).
    for (const char* suffix : {"_TILES", "_SPRITES", "_mask", "_WIDTH", "_HEIGHT"})
        if (const auto why = WhyReserved(identifier + suffix))
            return identifier + suffix + " is " + *why;
    return std::nullopt;
}

std::string IdentifierFrom(const std::string& fileName, const std::string& fallback)
{
    if (fileName == "-")
        return fallback;
    std::string base = fileName.substr(fileName.rfind('/') + 1);
    // The first dot counts, so "tiles.v2.bin" gives "tiles". A dot in front is kept and becomes
    // "_" below: ".tiles" gives "_tiles".
    const auto dot = base.find('.');
    if (dot != std::string::npos && dot > 0)
        base.erase(dot);
    std::string word;
    for (const char c : base)
        word += IsWordChar(c) && static_cast<unsigned char>(c) < 128 ? c : '_';
    // Also true of an empty word, as from a name ending in "/".
    if (std::all_of(word.begin(), word.end(), [](char c) { return c == '_'; }))
        return fallback;
    if (!WhyUnusable(word) && IsIdentifier(word))
        return word;
    // With the fallback "art", "1up" becomes "art_1up". The fallback itself is returned unchecked,
    // so it must already be usable.
    const std::string prefixed = fallback + "_" + word;
    return WhyUnusable(prefixed) ? fallback : prefixed;
}

std::string CommentText(const std::string& text)
{
    std::string safe;
    for (const char c : text) {
        const bool control = static_cast<unsigned char>(c) < 32 || c == 127;
        // "*/" would end a C comment and "/*" start one inside it.
        const char before = safe.empty() ? ' ' : safe.back();
        if ((before == '*' && c == '/') || (before == '/' && c == '*'))
            safe += ' ';
        safe += control ? '?' : c;
    }
    return safe;
}

std::string ByteLines(const std::vector<std::uint8_t>& bytes, std::size_t perLine,
                      TSourceFormat format)
{
    std::string text;
    // perLine must be at least 1, or `at` would never advance. Ten bytes at 8 a line give lines of
    // 8 and 2.
    for (std::size_t at = 0; at < bytes.size(); at += perLine) {
        text += format == TSourceFormat::C ? "    " : "    db ";
        const std::size_t end = std::min(bytes.size(), at + perLine);
        for (std::size_t i = at; i < end; ++i) {
            text += ByteText(bytes[i], format);
            // C lines all end in a comma, which an initializer allows even after its last element;
            // a db line must not.
            if (i + 1 < end || format == TSourceFormat::C)
                text += i + 1 < end ? ", " : ",";
        }
        text += "\n";
    }
    return text;
}
