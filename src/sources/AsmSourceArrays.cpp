// Assembler data lines: a label (NASM's "name:" or MASM's "name db ..."), then the lines of
// data that follow it until another label or a line of anything else.
#include "sources/SourceArrays.h"
#include "sources/SourceSpelling.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <unordered_map>

namespace {

// The bytes each value of a data directive takes (1, 2 or 4); 0 for data of other sizes, which
// is not read; nullopt for a word that is no data directive.
std::optional<int> DirectiveWidth(std::string_view word)
{
    static const std::unordered_map<std::string, int> widths = [] {
        std::unordered_map<std::string, int> table;
        for (const char* name : {"db", ".byte", "byte", "sbyte", "defb", ".db", "dc.b"})
            table[name] = 1;
        for (const char* name :
             {"dw", ".word", "word", "sword", "defw", "dc.w", ".dw", ".2byte", ".short", ".value"})
            table[name] = 2;
        for (const char* name : {"dd", ".long", ".int", "dword", "sdword", ".4byte", "dc.l", ".dd"})
            table[name] = 4;
        // Width 0 keeps these words known as data: such a line stays part of the open array and
        // marks it unreadable, where an unknown word would close it.
        for (const char* name :
             {"dq", "dt", "do", "dy", "dz", ".quad", "fword", "qword", "tbyte", "real4", "real8",
              "real10", "defs", ".8byte", ".float", ".double", ".single"})
            table[name] = 0;
        return table;
    }();
    if (word.size() > 8)
        return std::nullopt;
    const auto found = widths.find(Lowered(word));
    if (found == widths.end())
        return std::nullopt;
    return found->second;
}

bool IsDataDirective(std::string_view word)
{
    return DirectiveWidth(word).has_value();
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
    char quote = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        // Inside quotes only the same mark ends the text, so the ; in 'a;b' and the ' in "it's"
        // are kept. A quote left open hides any comment up to the line's end.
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

// Stops at a colon too, so "tiles:db 1" gives "tiles"; text that starts with a colon gives an
// empty word.
std::string_view FirstWord(std::string_view text)
{
    std::size_t end = 0;
    while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end])) &&
           text[end] != ':')
        ++end;
    return text.substr(0, end);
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
    // The 0x test comes before the suffixes, or 0x1B would be taken for binary by its last letter.
    // The 0b test comes after them, so 0B1h is hexadecimal, 177. Apart from $ numbers, the first
    // character must be a digit: 0FFh is 255, while FFh is a name and gives nothing.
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

// Collects the data lines under one label at a time and hands each array to the sink. Read cuts
// the text into lines, ReadLine opens, extends or closes the array, ReadValues and Take gather its
// numbers, and Close reports it. current, integers, bytes and error belong to the open array and
// are cleared together in Close; stopped lasts for the whole read. After an error the array stays
// open, so that its remaining data lines are passed over and not reported as a new array.
class TAsmReader
{
public:
    TAsmReader(const TSourceReading& reading, TArraySink& sink)
        : mostBytes(MostBytesRead(reading)), beyond(BeyondTheMost(reading)), sink(sink)
    {}

    void Read(std::string_view text)
    {
        int line = 0;
        // With <= the empty piece after a final newline is read as well; at then becomes size + 1
        // and the loop ends.
        for (std::size_t at = 0; at <= text.size() && !stopped;) {
            const auto end = std::min(text.find('\n', at), text.size());
            ReadLine(Trimmed(WithoutComment(text.substr(at, end - at))), ++line);
            at = end + 1;
        }
        // The last array has no later line to end it.
        Close();
    }

private:
    void ReadLine(std::string_view text, int line)
    {
        if (text.empty())
            return;
        std::string_view word = FirstWord(text);
        std::string_view rest = Trimmed(text.substr(word.size()));
        const bool colon = !rest.empty() && rest[0] == ':';
        // A label is a word before a colon, or a word that is no directive before one that is:
        // "tiles db 1" opens tiles, while "db 1" adds to the open array.
        if (colon || (!IsDataDirective(word) && IsDataDirective(FirstWord(rest)))) {
            Open(std::string(word));
            while (!rest.empty() && rest[0] == ':')
                rest.remove_prefix(1);
            text = Trimmed(rest);
            if (text.empty())
                return;
            word = FirstWord(text);
        }
        if (Lowered(word) == "times") {
            // A repeat would make bytes this reader does not count, before a label as after one.
            if (!current)
                Open("");
            Fail(line, "times is not read; write the bytes out");
            return;
        }
        const auto width = DirectiveWidth(word);
        if (!width) {
            Close(); // code, a constant, a section: not data
            return;
        }
        if (!current)
            Open("");
        // One wider directive clears this for the whole array, even if later lines are db again.
        current->OfBytes = current->OfBytes && *width == 1;
        if (*width == 0 && current->Unreadable.empty())
            current->Unreadable =
                Lowered(word) + ", which is not read (only db, dw, dd and their kin)";
        if (current->Unreadable.empty() && !error)
            ReadValues(Trimmed(text.substr(word.size())), *width, line);
    }

    void ReadValues(std::string_view values, int width, int line)
    {
        // A trailing comma leaves an empty last value, so "1, 2," is refused by Take.
        for (std::size_t at = 0; at <= values.size() && !error;) {
            const auto comma = std::min(values.find(',', at), values.size());
            Take(Trimmed(values.substr(at, comma - at)), width, line);
            at = comma + 1;
        }
    }

    void Take(std::string_view value, int width, int line)
    {
        // The empty test must stay ahead of value[0]. Bytes are added up before a number is
        // stored, so integers never holds more than mostBytes.
        const auto number = AsmNumber(value);
        if (value.empty())
            Fail(line, "a value is missing between commas");
        else if (value[0] == '\'' || value[0] == '"')
            Fail(line, Quoted(value) + " is text; only numbers are read");
        else if (!number)
            Fail(line, Quoted(value) + " is not a number (0x1B, $1B, 1Bh, 00011011b or 27)");
        else if (!FitsWidth(*number, width))
            Fail(line, Quoted(value) + " is beyond " + IntegerRange(width));
        else if ((bytes += static_cast<std::size_t>(width)) > mostBytes)
            Fail(line, beyond);
        else
            integers.push_back(TSourceInteger{*number, width});
    }

    void Fail(int line, const std::string& what) { error = TRefusal{AtLine(line) + what}; }

    void Open(std::string name)
    {
        Close();
        current = TFoundArray{std::move(name), "", true, {}};
    }

    // Ends the array being read; a label with no data after it is no array.
    void Close()
    {
        // A label on code, as in "start: mov ax, 1", opens an array that has gathered nothing by
        // the time mov closes it, so it is dropped. An error or an unreadable directive is
        // reported even without integers.
        if (current && !stopped && (!integers.empty() || error || !current->Unreadable.empty())) {
            // An error replaces the numbers read before it; a partial array is never handed on.
            if (error)
                current->Integers = *error;
            else
                current->Integers = std::move(integers);
            // The sink answers false to end the whole read.
            stopped = !sink.Found(std::move(*current));
        }
        current.reset();
        integers.clear();
        bytes = 0;
        error.reset();
    }

    std::size_t mostBytes;
    std::string beyond;
    TArraySink& sink;
    bool stopped = false;
    std::optional<TFoundArray> current;
    std::vector<TSourceInteger> integers;
    std::size_t bytes = 0;
    std::optional<TRefusal> error;
};

} // namespace

void ReadAsmArrays(std::string_view text, const TSourceReading& reading, TArraySink& sink)
{
    TAsmReader(reading, sink).Read(text);
}
