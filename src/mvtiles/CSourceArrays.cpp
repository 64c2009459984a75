// C arrays with their { } lists: tokens (comments and preprocessor lines left out), each
// declaration's type words and sizes, and the list read into bytes as C lays them out.
#include "mvtiles/SourceArrays.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <optional>
#include <unordered_set>

namespace {

// Finds the arrays with brace lists in C source and works out the bytes each would hold.
// TTokenizer cuts the text into tokens that are views into it, so the text must outlive them.
// CArrays looks for the tokens "] = {" and steps back to the array's name, and TDeclarationReader
// then reads the sizes, the element type and the list. The list is first read into a tree of
// TInitList and then laid out by Lay, because padding depends on the declared sizes. Errors travel
// back as values and end up in the array they belong to, so one bad list does not hide the others.
struct TToken
{
    enum TKind
    {
        Word,
        Number,
        Punct,
        Quoted
    };
    TKind Kind;
    std::string_view Text;
    int Line;
};

bool IsWordStart(char c)
{
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}

bool IsWordChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

class TTokenizer
{
public:
    explicit TTokenizer(std::string_view text) : text(text) {}

    std::vector<TToken> All()
    {
        std::vector<TToken> tokens;
        while (SkipSpaceAndComments())
            tokens.push_back(Next());
        return tokens;
    }

private:
    // Moves past blanks, comments and preprocessor lines; false at the end.
    bool SkipSpaceAndComments()
    {
        while (at < text.size()) {
            const char c = text[at];
            if (c == '\n') {
                ++line;
                ++at;
                // Only a newline sets this and only a token clears it, so a # is still taken for a
                // preprocessor line after blanks or a comment.
                lineStart = true;
            } else if (std::isspace(static_cast<unsigned char>(c))) {
                ++at;
            } else if (text.substr(at, 2) == "/*") {
                const auto end = text.find("*/", at + 2);
                const std::size_t stop = end == std::string_view::npos ? text.size() : end + 2;
                // Newlines within the comment are counted here because the position jumps over
                // them, and later messages would otherwise name the wrong line.
                line += static_cast<int>(std::count(text.begin() + at, text.begin() + stop, '\n'));
                at = stop;
            } else if (text.substr(at, 2) == "//" || (c == '#' && lineStart)) {
                SkipLine();
            } else {
                return true;
            }
        }
        return false;
    }

    // To the end of the line, and on past any line that ends in a backslash.
    void SkipLine()
    {
        // Stops on the newline without passing it, so that the caller counts it and marks the
        // start of a line.
        while (at < text.size() && text[at] != '\n') {
            // Steps over the backslash here and the newline below, counting the line, so a macro
            // of several lines is skipped whole.
            if (text[at] == '\\' && at + 1 < text.size() && text[at + 1] == '\n') {
                ++line;
                ++at;
            }
            ++at;
        }
    }

    TToken Next()
    {
        lineStart = false;
        const std::size_t start = at;
        const char c = text[at];
        TToken::TKind kind = TToken::Punct;
        if (IsWordStart(c)) {
            kind = TToken::Word;
            while (at < text.size() && IsWordChar(text[at]))
                ++at;
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            kind = TToken::Number;
            // Takes letters and dots along, so 0x1Bu and 1.5 are one token each; IntegerValue then
            // decides whether it is a number that can be used.
            while (at < text.size() && (IsWordChar(text[at]) || text[at] == '.'))
                ++at;
        } else if (c == '"' || c == '\'') {
            kind = TToken::Quoted;
            ++at;
            // A backslash takes the next character with it, so an escaped quote does not end the
            // text.
            while (at < text.size() && text[at] != c && text[at] != '\n')
                at += text[at] == '\\' ? 2 : 1;
            // Passes the closing quote. The min is needed because a backslash as the last
            // character moves the position beyond the end.
            at = std::min(at + 1, text.size());
        } else {
            ++at;
        }
        return TToken{kind, text.substr(start, at - start), line};
    }

    std::string_view text;
    std::size_t at = 0;
    int line = 1;
    bool lineStart = true;
};

bool Is(const TToken& token, char punct)
{
    return token.Kind == TToken::Punct && token.Text.size() == 1 && token.Text[0] == punct;
}

// A C integer constant: 0x hex, 0b binary, 0 octal or decimal, with u and l suffixes.
std::optional<long long> IntegerValue(std::string_view text)
{
    // Suffixes go first, so 0xFFul is read as FF in base 16. None of these letters is a
    // hexadecimal digit, so no digit is lost.
    while (!text.empty() && std::strchr("uUlL", text.back()) != nullptr)
        text.remove_suffix(1);
    int base = 10;
    // The prefixes need a digit after them, and a lone 0 stays decimal with the value 0. With a
    // leading zero the rest is octal: 017 gives 15, and 08 is refused because 8 is no octal digit.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        base = 16, text.remove_prefix(2);
    else if (text.size() > 2 && text[0] == '0' && (text[1] == 'b' || text[1] == 'B'))
        base = 2, text.remove_prefix(2);
    else if (text.size() > 1 && text[0] == '0')
        base = 8, text.remove_prefix(1);
    if (text.empty())
        return std::nullopt;
    long long value = 0;
    for (const char c : text) {
        const int digit = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                          : std::isxdigit(static_cast<unsigned char>(c))
                              ? std::tolower(static_cast<unsigned char>(c)) - 'a' + 10
                              : 99;
        if (digit >= base)
            return std::nullopt;
        value = value * base + digit;
        if (value > 1 << 30)
            return value; // far beyond any size or byte; stops before an overflow
    }
    return value;
}

// What a declaration's words say of its elements, with storage and qualifiers left out.
std::string ElementType(const std::vector<std::string_view>& words)
{
    static const std::unordered_set<std::string_view> notTheType = {
        "static", "const", "volatile", "extern", "register", "auto",  "far",   "near",
        "huge",   "_far",  "__far",    "_near",  "__near",   "_huge", "__huge"};
    // The remaining words are joined by single spaces in the order written, so "static const
    // unsigned char" gives "unsigned char", the spelling IsByteType compares with.
    std::string type;
    for (const std::string_view word : words)
        if (!notTheType.count(word))
            type += (type.empty() ? "" : " ") + std::string(word);
    return type;
}

// Matches the whole spelling, including case. A pointer type such as "char *" is not in the set,
// so an array of pointers is not taken for bytes.
bool IsByteType(const std::string& type)
{
    static const std::unordered_set<std::string_view> bytes = {"char",
                                                               "signed char",
                                                               "unsigned char",
                                                               "uint8_t",
                                                               "int8_t",
                                                               "u_int8_t",
                                                               "uint_least8_t",
                                                               "int_least8_t",
                                                               "uint_fast8_t",
                                                               "int_fast8_t",
                                                               "BYTE",
                                                               "UBYTE",
                                                               "byte",
                                                               "ubyte",
                                                               "u8",
                                                               "s8",
                                                               "U8",
                                                               "S8",
                                                               "uint8",
                                                               "int8",
                                                               "UINT8",
                                                               "INT8",
                                                               "Uint8",
                                                               "Sint8",
                                                               "uchar",
                                                               "UCHAR",
                                                               "u_char"};
    return bytes.count(type) > 0;
}

// A { } list: numbers, or lists within it.
struct TInitList
{
    // One list may use Values or Lists but not both; ReadList accepts a mixture and Lay refuses
    // it.
    std::vector<long long> Values;
    std::vector<TInitList> Lists;
    // The line of the opening brace, for messages about the list as a whole.
    int Line = 0;
};

// Bounds the recursion of ReadList, and with it that of Lay, which walks the same tree.
constexpr int MaxListDepth = 8;

class TDeclarationReader
{
public:
    // Keeps a reference to the tokens, which must outlive the reader. The typedefs are gathered
    // first, so that Read can look up each array's type in them.
    explicit TDeclarationReader(const std::vector<TToken>& tokens) : tokens(tokens)
    {
        FindByteTypedefs();
    }

    // The array declared by `name [..]... = {`, its name at `name` and '=' at `equals`.
    TFoundArray Read(std::size_t name, std::size_t equals)
    {
        std::vector<std::optional<long long>> sizes;
        // Each round takes one bracket group, so "[2][N]" gives the sizes 2 and nullopt, outermost
        // first, the order Lay and Capacity count levels in.
        for (std::size_t open = name + 1; open < equals;) {
            const std::size_t after = SkipGroup(open);
            sizes.push_back(SizeOf(open, after));
            open = after;
        }
        TFoundArray found;
        found.Name = std::string(tokens[name].Text);
        found.Type = ElementType(TypeWords(name));
        // The type must be spelled as a known byte type or be one of the names this source defines
        // for one.
        found.OfBytes = IsByteType(found.Type) || byteTypedefs.count(found.Type) > 0;
        found.Bytes = BytesOf(equals + 1, sizes);
        return found;
    }

private:
    // The size in "[ N ]" from `open` to just before `after`; nullopt for "[]" or an expression.
    std::optional<long long> SizeOf(std::size_t open, std::size_t after) const
    {
        // Exactly three tokens: the bracket, one number and the closing bracket. "[4 * 2]" has
        // more and counts as unknown.
        if (after == open + 3 && tokens[open + 1].Kind == TToken::Number)
            return IntegerValue(tokens[open + 1].Text);
        return std::nullopt;
    }

    // The declaration's words before its first declarator, from the statement's start: past
    // other declarators and their lists ("a[2] = {1, 2}, b[2] = ..."), not past a block.
    std::vector<std::string_view> TypeWords(std::size_t name) const
    {
        std::size_t start = name;
        int depth = 0;
        while (start > 0) {
            const TToken& t = tokens[start - 1];
            // At depth 0 an opening bracket encloses the declaration, so the statement begins
            // after it.
            if (depth == 0 && (Is(t, ';') || Is(t, '{') || Is(t, '(') || Is(t, '[')))
                break;
            // A closing brace followed by a comma ends the list of an earlier declarator and is
            // walked through; any other ends a block or function before this statement.
            if (depth == 0 && Is(t, '}') && !Is(tokens[start], ','))
                break;
            // Walking backwards, a closing bracket enters a group and an opening one leaves it.
            depth += Is(t, '}') || Is(t, ')') || Is(t, ']');
            depth -= Is(t, '{') || Is(t, '(') || Is(t, '[');
            --start;
        }
        std::vector<std::string_view> words;
        std::size_t i = start;
        // Stops at the name or at the first token that is no word. In "char a[2] = {1, 2}, b[2]",
        // read for b, it stops at the first "[" with "char" and "a" gathered, and the "a" is
        // dropped below.
        for (; i < name && tokens[i].Kind == TToken::Word; ++i) {
            // An attribute's parentheses ("__attribute__((aligned(2)))") are passed over.
            if (i + 1 < name && Is(tokens[i + 1], '('))
                i = SkipGroup(i + 1) - 1;
            else
                words.push_back(tokens[i].Text);
        }
        if (i < name && Is(tokens[i], '*'))
            words.push_back("*"); // an array of pointers
        else if (i < name && !words.empty())
            words.pop_back(); // the first declarator's name, before a later one's
        return words;
    }

    // The index after the group opened at `open`.
    std::size_t SkipGroup(std::size_t open) const
    {
        // The three kinds of bracket share one depth, so groups within groups are passed whole. At
        // least one token is always passed, which keeps the callers' loops moving, and an unclosed
        // group ends with the tokens.
        int depth = 0;
        std::size_t at = open;
        do {
            depth += Is(tokens[at], '(') || Is(tokens[at], '{') || Is(tokens[at], '[');
            depth -= Is(tokens[at], ')') || Is(tokens[at], '}') || Is(tokens[at], ']');
            ++at;
        } while (depth > 0 && at < tokens.size());
        return at;
    }

    std::variant<std::vector<std::uint8_t>, TSourceError>
    BytesOf(std::size_t open, const std::vector<std::optional<long long>>& sizes)
    {
        // The count covers one array with all its nested lists, so it starts again for each.
        valueCount = 0;
        std::size_t at = open;
        TInitList list;
        if (auto error = ReadList(at, 1, list))
            return *error;
        std::vector<std::uint8_t> bytes;
        if (auto error = Lay(list, sizes, 0, bytes))
            return *error;
        return bytes;
    }

    // On entry the position is at the opening brace, on success just past the matching closing
    // one. A nested call therefore leaves its caller at the comma or brace that follows.
    std::optional<TSourceError> ReadList(std::size_t& at, int depth, TInitList& list)
    {
        list.Line = tokens[at].Line;
        if (depth > MaxListDepth)
            return TSourceError{AtLine(list.Line) + "lists nested deeper than " +
                                std::to_string(MaxListDepth)};
        ++at; // the '{'
        while (at < tokens.size() && !Is(tokens[at], '}')) {
            if (Is(tokens[at], '{')) {
                // The nested list is filled in place; the reference stays valid because nothing is
                // added to this vector until the call returns.
                list.Lists.emplace_back();
                if (auto error = ReadList(at, depth + 1, list.Lists.back()))
                    return error;
            } else if (auto error = ReadValue(at, list)) {
                return error;
            }
            // A comma may be followed directly by the closing brace, so "{1, 2,}" is read as C
            // reads it, while "{1 2}" is refused at the 2.
            if (at < tokens.size() && Is(tokens[at], ','))
                ++at;
            else if (at < tokens.size() && !Is(tokens[at], '}'))
                return TSourceError{AtLine(tokens[at].Line) + std::string(tokens[at].Text) +
                                    " where a comma or } should be"};
        }
        // The tokens ran out, so the message names the line where the list was opened.
        if (at == tokens.size())
            return TSourceError{AtLine(list.Line) + "the { list is never closed"};
        ++at; // the '}'
        return std::nullopt;
    }

    std::optional<TSourceError> ReadValue(std::size_t& at, TInitList& list)
    {
        // The tokenizer makes the sign a token of its own, so -1 is two tokens and the number
        // follows one place later.
        const bool negative = Is(tokens[at], '-');
        const std::size_t sign = negative || Is(tokens[at], '+') ? 1 : 0;
        if (at + sign >= tokens.size() || tokens[at + sign].Kind != TToken::Number)
            return NotANumber(tokens[at]);
        const TToken& number = tokens[at + sign];
        const auto value = IntegerValue(number.Text);
        if (!value)
            return NotANumber(number);
        const long long signedValue = negative ? -*value : *value;
        // The range joins that of signed and unsigned bytes, as the element type is not consulted
        // here; Lay later stores -1 as 255.
        if (signedValue < -128 || signedValue > 255)
            return TSourceError{AtLine(number.Line) + (negative ? "-" : "") +
                                std::string(number.Text) + " is beyond a byte (-128 to 255)"};
        // Checked before the value is stored, so the tree cannot grow past the limit however the
        // numbers are spread over lists.
        if (++valueCount > MaxArrayBytes)
            return TSourceError{AtLine(number.Line) + "more than " + std::to_string(MaxArrayBytes) +
                                " numbers, more than a bank holds"};
        list.Values.push_back(signedValue);
        at += sign + 1;
        return std::nullopt;
    }

    static TSourceError NotANumber(const TToken& token)
    {
        return TSourceError{AtLine(token.Line) + std::string(token.Text) +
                            " is not a number (only plain numbers are read)"};
    }

    // The bytes C makes of the list for an array of these sizes (unknown ones taken from the
    // list), each part padded with zeros to its size.
    static std::optional<TSourceError> Lay(const TInitList& list,
                                           const std::vector<std::optional<long long>>& sizes,
                                           std::size_t level, std::vector<std::uint8_t>& bytes)
    {
        if (!list.Values.empty() && !list.Lists.empty())
            return TSourceError{AtLine(list.Line) + "numbers and { } lists mixed in one list"};
        // Each level of lists uses up one size, so a list within a list needs a further one: "a[4]
        // = {{1}, {2}}" is refused.
        if (!list.Lists.empty() && level + 1 >= sizes.size())
            return TSourceError{AtLine(list.Line) + "more levels of { } lists than sizes"};
        // Compared with the limit before anything is laid, so that a huge declared size is never
        // passed to resize.
        const auto capacity = Capacity(sizes, level);
        if (capacity && *capacity > static_cast<long long>(MaxArrayBytes))
            return TSourceError{AtLine(list.Line) + "more than " + std::to_string(MaxArrayBytes) +
                                " bytes, more than a bank"};
        const std::size_t start = bytes.size();
        for (const long long v : list.Values)
            bytes.push_back(static_cast<std::uint8_t>(v & 0xFF));
        std::optional<std::size_t> partSize;
        for (const TInitList& part : list.Lists) {
            // For "a[2][4] = {{1, 2}, {3}}" the parts become 1 2 0 0 and 3 0 0 0: each call pads
            // its part to the 4 bytes of level 1, so the next one starts at the right place.
            const std::size_t partStart = bytes.size();
            if (auto error = Lay(part, sizes, level + 1, bytes))
                return error;
            const std::size_t laid = bytes.size() - partStart;
            // When an inner size is not a plain number, the parts themselves have to show it. With
            // "[N]" the lists {1, 2} and {3, 4} agree on 2, but {1, 2} and {3} leave the padding
            // of the second unknown.
            if (!Capacity(sizes, level + 1) && partSize && laid != *partSize)
                return TSourceError{AtLine(part.Line) +
                                    "lists of different lengths and no number for their size"};
            partSize = laid;
            // Padding can make far more bytes than there are numbers, so the count kept in
            // ReadValue is not enough and the total is checked after each part.
            if (bytes.size() > MaxArrayBytes)
                return TSourceError{AtLine(part.Line) + "more than " +
                                    std::to_string(MaxArrayBytes) + " bytes, more than a bank"};
        }
        if (capacity) {
            // Counts only what this list added, since the vector already holds the parts before
            // it. A flat list for "[2][2]" is measured against all 4 bytes, so {1, 2, 3} fits and
            // gets one zero.
            if (bytes.size() - start > static_cast<std::size_t>(*capacity))
                return TSourceError{AtLine(list.Line) + "more numbers than the size declared"};
            bytes.resize(start + static_cast<std::size_t>(*capacity), 0);
        }
        return std::nullopt;
    }

    // How many bytes the sizes from `level` on make; nullopt when one is not a number.
    static std::optional<long long> Capacity(const std::vector<std::optional<long long>>& sizes,
                                             std::size_t level)
    {
        // Sizes 2, 3, 4 give 24 from level 0 and 12 from level 1. Past the last size the product
        // of nothing is 1, one element.
        long long product = 1;
        for (std::size_t i = level; i < sizes.size(); ++i) {
            if (!sizes[i])
                return std::nullopt;
            constexpr long long far = 1LL << 40; // beyond any bank; no overflow on the way
            // Dividing first avoids the overflow that multiplying first could cause; a size of
            // zero is let through without the division.
            if (*sizes[i] != 0 && product > far / *sizes[i])
                return far;
            product *= *sizes[i];
        }
        return product;
    }

    // The file's own names for a byte: "typedef unsigned char PIXELS;".
    void FindByteTypedefs()
    {
        // A single pass in source order is enough for chains: after "typedef unsigned char A;" the
        // name A is known when "typedef A B;" is reached.
        for (std::size_t i = 0; i < tokens.size(); ++i) {
            if (tokens[i].Kind != TToken::Word || tokens[i].Text != "typedef")
                continue;
            std::vector<std::string_view> words;
            std::size_t at = i + 1;
            for (; at < tokens.size() && tokens[at].Kind == TToken::Word; ++at)
                words.push_back(tokens[at].Text);
            // At least a type and a name are needed, and the words must run straight to the
            // semicolon. That passes over typedefs of pointers, arrays, structs with a body and
            // functions.
            if (words.size() < 2 || at == tokens.size() || !Is(tokens[at], ';'))
                continue;
            const std::string_view name = words.back();
            words.pop_back();
            const std::string type = ElementType(words);
            if (IsByteType(type) || byteTypedefs.count(type))
                byteTypedefs.insert(std::string(name));
        }
    }

    const std::vector<TToken>& tokens;
    std::unordered_set<std::string> byteTypedefs;
    // Numbers read so far for the current array, over all of its nested lists.
    std::size_t valueCount = 0;
};

} // namespace

std::vector<TFoundArray> CArrays(std::string_view text)
{
    const std::vector<TToken> tokens = TTokenizer(text).All();
    // One reader serves all the arrays, so the typedefs are searched for only once.
    TDeclarationReader reader(tokens);
    std::vector<TFoundArray> arrays;
    // The bounds leave a token on either side of the "=", which the test below looks at.
    for (std::size_t i = 1; i + 1 < tokens.size(); ++i) {
        if (!Is(tokens[i], '=') || !Is(tokens[i + 1], '{') || !Is(tokens[i - 1], ']'))
            continue;
        std::size_t name = i - 1;
        // Each round steps back over one bracket group: from the last "]" of "a[2][3]" it goes to
        // the "]" after the 2, and then to the a.
        while (name > 0 && Is(tokens[name], ']')) {
            while (name > 0 && !Is(tokens[name], '['))
                --name;
            if (name > 0)
                --name;
        }
        // Something other than a word before the brackets, such as the ")" of "(*p)[2]" or the "{"
        // before a designator, is not an array's name and is passed over.
        if (tokens[name].Kind == TToken::Word && Is(tokens[name + 1], '['))
            arrays.push_back(reader.Read(name, i));
    }
    return arrays;
}
