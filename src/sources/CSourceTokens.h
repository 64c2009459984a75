// C source as a stream of tokens, with comments and preprocessor lines left out, read one at a
// time so that a source of any length costs no more than its text.
#pragma once

#include <optional>
#include <string_view>
#include <unordered_map>

struct TCToken
{
    enum TKind
    {
        Word,
        Number,
        Punct,
        Quoted,
        End
    };
    TKind Kind = End;
    std::string_view Text;
    int Line = 1;

    bool Is(char punct) const { return Kind == Punct && Text.size() == 1 && Text[0] == punct; }
};

class TCTokens
{
public:
    explicit TCTokens(std::string_view text);

    const TCToken& Peek() const { return current; }
    TCToken Take();
    bool AtEnd() const { return current.Kind == TCToken::End; }
    // Takes the group opened by the next token ("(", "[" or "{") up to its closing token, or
    // to the end of the text.
    void SkipGroup();
    // The number a "#define NAME NUMBER" line before the next token gave the name, if one did
    // (and no "#undef NAME" took it back).
    std::optional<long long> Defined(std::string_view name) const;

private:
    // Moves past blanks, comments and preprocessor lines; false at the end.
    bool SkipSpaceAndComments();
    // To the end of the line, and on past any line that ends in a backslash.
    void SkipLine();
    // Notes the name of a preprocessor line that defines a plain number, or forgets one that
    // it undefines.
    void ReadDirective(std::string_view directive);
    TCToken Next();

    std::string_view text;
    std::size_t at = 0;
    int line = 1;
    bool lineStart = true;
    TCToken current;
    std::unordered_map<std::string_view, long long> defined;
};

// A C integer constant: 0x hex, 0b binary, 0 octal or decimal, with u and l suffixes; values
// far past any integer read stop at a bound rather than overflow.
std::optional<long long> IntegerValue(std::string_view text);
