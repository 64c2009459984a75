// Assembler data lines: a label (NASM's "name:" or MASM's "name db ..."), then the lines of
// data that follow it until another label or a line of anything else.
#include "mvtiles/SourceArrays.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <unordered_set>

namespace {

// Collects the byte arrays of an assembler source, line by line. TAsmReader strips each line of
// its comment and blanks, then opens an array at a label, adds the values of the data lines after
// it, and closes it at the next label, at a line that is not data, or at the end of the text. The
// array being read is spread over current, bytes and error, which Close joins into one result and
// resets together. A problem in the source becomes the array's error text instead of its bytes, so
// the other arrays are still found.
std::string Lowered(std::string_view word)
{
    std::string lower(word);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

bool IsByteDirective(std::string_view word)
{
    static const std::unordered_set<std::string> bytes = {"db",   ".byte", "byte", "sbyte",
                                                          "defb", ".db",   "dc.b"};
    return bytes.count(Lowered(word)) > 0;
}

bool IsDataDirective(std::string_view word)
{
    static const std::unordered_set<std::string> others = {
        "dw",    "dd",    "dq",   "dt",    "do",    "dy",     "dz",     ".word",  ".short", ".long",
        ".int",  ".quad", "word", "sword", "dword", "sdword", "fword",  "qword",  "tbyte",  "real4",
        "real8", "defw",  "defs", "dc.w",  "dc.l",  ".dw",    ".2byte", ".4byte", ".8byte"};
    return IsByteDirective(word) || others.count(Lowered(word)) > 0;
}

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

// The line up to its comment (";", "#" or "//" outside quotes).
std::string_view WithoutComment(std::string_view line)
{
    // Holds the quote character that is open, or 0. Only the same character closes it, so a
    // semicolon or an apostrophe within double quotes does not end the line.
    char quote = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quote) {
            quote = c == quote ? 0 : quote;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == ';' || c == '#' || line.substr(i, 2) == "//") {
            return line.substr(0, i);
        }
    }
    return line;
}

// The colon ends the word too, so that "name:db 1" gives "name" and leaves ":db 1" for the caller
// to recognise as a label.
std::string_view FirstWord(std::string_view text)
{
    std::size_t end = 0;
    while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end])) &&
           text[end] != ':')
        ++end;
    return text.substr(0, end);
}

std::optional<long long> DigitsValue(std::string_view digits, int base)
{
    if (digits.empty() || digits.size() > 16)
        return std::nullopt;
    long long value = 0;
    for (const char c : digits) {
        const int lower = std::tolower(static_cast<unsigned char>(c));
        // 99 is above every base used here, so any other character fails the test below, as does
        // an 8 in an octal number.
        const int digit = std::isdigit(lower)              ? lower - '0'
                          : (lower >= 'a' && lower <= 'f') ? lower - 'a' + 10
                                                           : 99;
        if (digit >= base)
            return std::nullopt;
        value = value * base + digit;
    }
    return value;
}

// A number as the assemblers write one: 0x1B, $1B, 1Bh (a digit first), 11011b, 0b11011,
// 33q or 33o, and decimal.
std::optional<long long> AsmNumber(std::string_view text)
{
    const bool negative = !text.empty() && text[0] == '-';
    if (negative || (!text.empty() && text[0] == '+'))
        text.remove_prefix(1);
    if (text.empty())
        return std::nullopt;
    const char last = static_cast<char>(std::tolower(static_cast<unsigned char>(text.back())));
    const std::string_view body = text.substr(0, text.size() - 1);
    std::optional<long long> value;
    // The order decides the ambiguous spellings. The 0x prefix comes before the suffixes, or 0x1B
    // would be taken for binary by its final B; the h suffix comes before both readings of b, so
    // 0b1h is hexadecimal 0B1.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        value = DigitsValue(text.substr(2), 16);
    else if (text[0] == '$')
        value = DigitsValue(text.substr(1), 16);
    else if (!std::isdigit(static_cast<unsigned char>(text[0])))
        return std::nullopt;
    else if (last == 'h')
        value = DigitsValue(body, 16);
    else if (last == 'b')
        value = DigitsValue(body, 2);
    else if (last == 'q' || last == 'o')
        value = DigitsValue(body, 8);
    else if (text.size() > 2 && text[0] == '0' && (text[1] == 'b' || text[1] == 'B'))
        value = DigitsValue(text.substr(2), 2);
    else
        value = DigitsValue(last == 'd' ? body : text, 10);
    if (value && negative)
        *value = -*value;
    return value;
}

class TAsmReader
{
public:
    std::vector<TFoundArray> Read(std::string_view text)
    {
        int line = 0;
        // The bound is inclusive so that a last line without a newline is read like the others;
        // the loop ends once the position is one past the size. After a final newline this reads
        // one more empty line, which ReadLine ignores.
        for (std::size_t at = 0; at <= text.size();) {
            const auto end = std::min(text.find('\n', at), text.size());
            ReadLine(Trimmed(WithoutComment(text.substr(at, end - at))), ++line);
            at = end + 1;
        }
        // The last array has no following label to end it.
        Close();
        return std::move(arrays);
    }

private:
    void ReadLine(std::string_view text, int line)
    {
        if (text.empty())
            return;
        std::string_view word = FirstWord(text);
        std::string_view rest = Trimmed(text.substr(word.size()));
        const bool colon = !rest.empty() && rest[0] == ':';
        // Without a colon, a first word is a label only if it is no directive itself and a
        // directive follows it: "tiles db 1, 2" opens "tiles", while "db 1, 2" continues the
        // current array.
        if (colon || (!IsDataDirective(word) && IsDataDirective(FirstWord(rest)))) {
            Open(std::string(word));
            while (!rest.empty() && rest[0] == ':')
                rest.remove_prefix(1);
            text = Trimmed(rest);
            // A label alone on its line leaves the array open for the data lines below it.
            if (text.empty())
                return;
            word = FirstWord(text);
        }
        if (current && Lowered(word) == "times") {
            // A repeat would make bytes this reader does not count.
            error = TSourceError{AtLine(line) + "times is not read; write the bytes out"};
            return;
        }
        if (!IsDataDirective(word)) {
            Close(); // code, a constant, a section: not data
            return;
        }
        // Data with no label before it still becomes an array, with an empty name.
        if (!current)
            Open("");
        // One wider directive marks the whole array: db lines that follow under the same label are
        // not read either, because OfBytes stays false until the next Open.
        if (!IsByteDirective(word)) {
            current->OfBytes = false;
            current->Type = Lowered(word);
        }
        // After the first error the remaining lines of the array are skipped, so the message names
        // the first bad value.
        if (current->OfBytes && !error)
            ReadValues(Trimmed(text.substr(word.size())), line);
    }

    void ReadValues(std::string_view values, int line)
    {
        // The inclusive bound makes a trailing comma yield an empty last value, which Take
        // reports; a directive with no values at all is reported the same way.
        for (std::size_t at = 0; at <= values.size() && !error;) {
            const auto comma = std::min(values.find(',', at), values.size());
            Take(Trimmed(values.substr(at, comma - at)), line);
            at = comma + 1;
        }
    }

    void Take(std::string_view value, int line)
    {
        const std::string shown(value);
        const auto number = AsmNumber(value);
        // The tests run in this order because the later ones index value[0] and dereference
        // number, which an empty or unreadable value does not allow.
        if (value.empty())
            error = TSourceError{AtLine(line) + "a value is missing between commas"};
        else if (value[0] == '\'' || value[0] == '"')
            error = TSourceError{AtLine(line) + shown + " is text; only numbers are read"};
        else if (!number)
            error = TSourceError{AtLine(line) + shown +
                                 " is not a number (0x1B, $1B, 1Bh, 00011011b or 27)"};
        else if (*number < -128 || *number > 255)
            error = TSourceError{AtLine(line) + shown + " is beyond a byte (-128 to 255)"};
        else if (bytes.size() == MaxArrayBytes)
            error = TSourceError{AtLine(line) + "more than " + std::to_string(MaxArrayBytes) +
                                 " bytes, more than a bank holds"};
        else
            bytes.push_back(static_cast<std::uint8_t>(*number & 0xFF));
    }

    void Open(std::string name)
    {
        // Closing first hands the gathered bytes to the previous array before current is replaced.
        Close();
        current = TFoundArray{std::move(name), "db", true, {}};
    }

    // Ends the array being read; a label with no data after it is no array.
    void Close()
    {
        // Arrays of wider elements are kept although their values were not read, so that the
        // caller can still see their name and type.
        if (current && (!bytes.empty() || error || !current->OfBytes)) {
            if (error)
                current->Bytes = *error;
            else
                current->Bytes = std::move(bytes);
            arrays.push_back(std::move(*current));
        }
        // All three are reset even when nothing was stored, or an error or bytes would pass to the
        // next array.
        current.reset();
        bytes.clear();
        error.reset();
    }

    std::vector<TFoundArray> arrays;
    std::optional<TFoundArray> current;
    std::vector<std::uint8_t> bytes;
    std::optional<TSourceError> error;
};

} // namespace

std::vector<TFoundArray> AsmArrays(std::string_view text)
{
    return TAsmReader().Read(text);
}
