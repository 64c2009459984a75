// C tokens: words, numbers, quoted text and punctuation, one at a time.
#include "sources/CSourceTokens.h"

#include "sources/SourceSpelling.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

bool IsWordStart(char c)
{
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}

bool IsWordChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

bool Opens(const TCToken& t)
{
    return t.Is('(') || t.Is('[') || t.Is('{');
}

bool Closes(const TCToken& t)
{
    return t.Is(')') || t.Is(']') || t.Is('}');
}

} // namespace

TCTokens::TCTokens(std::string_view text) : text(text)
{
    current = SkipSpaceAndComments() ? Next() : TCToken{TCToken::End, {}, line};
}

TCToken TCTokens::Take()
{
    const TCToken taken = current;
    if (!AtEnd())
        current = SkipSpaceAndComments() ? Next() : TCToken{TCToken::End, {}, line};
    return taken;
}

void TCTokens::SkipGroup()
{
    int depth = 0;
    do {
        depth += Opens(current);
        depth -= Closes(current);
        Take();
    } while (depth > 0 && !AtEnd());
}

bool TCTokens::SkipSpaceAndComments()
{
    while (at < text.size()) {
        const char c = text[at];
        if (c == '\n') {
            ++line;
            ++at;
            lineStart = true;
        } else if (std::isspace(static_cast<unsigned char>(c))) {
            ++at;
        } else if (text.substr(at, 2) == "/*") {
            const auto end = text.find("*/", at + 2);
            const std::size_t stop = end == std::string_view::npos ? text.size() : end + 2;
            line += static_cast<int>(std::count(text.begin() + static_cast<std::ptrdiff_t>(at),
                                                text.begin() + static_cast<std::ptrdiff_t>(stop),
                                                '\n'));
            at = stop;
        } else if (c == '#' && lineStart) {
            const std::size_t start = at;
            SkipLine();
            ReadDirective(text.substr(start + 1, at - start - 1));
        } else if (text.substr(at, 2) == "//") {
            SkipLine();
        } else {
            return true;
        }
    }
    return false;
}

void TCTokens::SkipLine()
{
    while (at < text.size() && text[at] != '\n') {
        if (text[at] == '\\' && at + 1 < text.size() && text[at + 1] == '\n') {
            ++line;
            ++at;
        }
        ++at;
    }
}

namespace {

// Past blanks, a backslash that continues the line among them.
void SkipBlanks(std::string_view& rest)
{
    while (!rest.empty() &&
           (std::isspace(static_cast<unsigned char>(rest.front())) || rest.substr(0, 2) == "\\\n"))
        rest.remove_prefix(rest.front() == '\\' ? 2 : 1);
}

// The next word or number of a directive, past blanks; empty at its end.
std::string_view NextPart(std::string_view& rest)
{
    SkipBlanks(rest);
    std::size_t n = 0;
    while (n < rest.size() && IsWordChar(rest[n]))
        ++n;
    const std::string_view part = rest.substr(0, n);
    rest.remove_prefix(n);
    return part;
}

// Whether nothing but blanks and a comment is left.
bool OnlyBlanksOrComment(std::string_view rest)
{
    SkipBlanks(rest);
    return rest.empty() || rest.substr(0, 2) == "//" ||
           (rest.substr(0, 2) == "/*" && rest.find("*/") == rest.size() - 2);
}

} // namespace

void TCTokens::ReadDirective(std::string_view rest)
{
    const std::string_view keyword = NextPart(rest);
    const std::string_view name = NextPart(rest);
    if (name.empty() || !IsWordStart(name.front()))
        return;
    defined.erase(name);
    if (keyword != "define")
        return;
    const std::string_view number = NextPart(rest);
    if (number.empty() || !std::isdigit(static_cast<unsigned char>(number.front())) ||
        !OnlyBlanksOrComment(rest))
        return;
    if (const auto value = IntegerValue(number))
        defined[name] = *value;
}

std::optional<long long> TCTokens::Defined(std::string_view name) const
{
    const auto found = defined.find(name);
    return found == defined.end() ? std::nullopt : std::optional<long long>(found->second);
}

TCToken TCTokens::Next()
{
    lineStart = false;
    const std::size_t start = at;
    const int startLine = line;
    const char c = text[at];
    TCToken::TKind kind = TCToken::Punct;
    if (IsWordStart(c)) {
        kind = TCToken::Word;
        while (at < text.size() && IsWordChar(text[at]))
            ++at;
    } else if (std::isdigit(static_cast<unsigned char>(c))) {
        kind = TCToken::Number;
        while (at < text.size() && (IsWordChar(text[at]) || text[at] == '.'))
            ++at;
    } else if (c == '"' || c == '\'') {
        kind = TCToken::Quoted;
        ++at;
        while (at < text.size() && text[at] != c && text[at] != '\n') {
            // A backslash at a line's end continues the string on the next line.
            if (text[at] == '\\' && at + 1 < text.size() && text[at + 1] == '\n')
                ++line;
            at += text[at] == '\\' ? 2 : 1;
        }
        at = std::min(at + 1, text.size());
    } else {
        ++at;
    }
    return TCToken{kind, text.substr(start, at - start), startLine};
}

std::optional<long long> IntegerValue(std::string_view text)
{
    while (!text.empty() && std::strchr("uUlL", text.back()) != nullptr)
        text.remove_suffix(1);
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        base = 16, text.remove_prefix(2);
    else if (text.size() > 2 && text[0] == '0' && (text[1] == 'b' || text[1] == 'B'))
        base = 2, text.remove_prefix(2);
    else if (text.size() > 1 && text[0] == '0')
        base = 8, text.remove_prefix(1);
    return DigitsValue(text, base);
}
