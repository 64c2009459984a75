// Choosing the array a command reads from a source, its integers as bytes, and messages that
// show the source's bytes safely.
#include "sources/SourceReader.h"

#include "sources/CSourceTypes.h"
#include "sources/SourceArrays.h"

#include <algorithm>

// Turns the text of a source into the bytes of one array, or into a refusal that says why there
// are none. ReadSourceArray gives the text to the C reader and, if that finds no array, to the
// assembler reader, both reporting to the same TChoice. TChoice keeps the candidates and stops a
// reader once the choice is settled; its Result then turns the winner's integers into bytes
// through BytesOf. Messages are put together from raw source text and escaped once, at the very
// end, so a refusal has to leave through ReadSourceArray to be fit for display.
std::string AtLine(int line)
{
    return "line " + std::to_string(line) + ": ";
}

std::string Quoted(std::string_view text)
{
    constexpr std::size_t most = 40;
    if (text.size() <= most)
        return std::string(text);
    // text[cut] is the first byte left out. If it continues a UTF-8 character, the cut moves back
    // to that character's first byte: a two-byte character at 39 and 40 gives a cut at 39.
    // Otherwise Escaped would show the severed half as \xNN.
    std::size_t cut = most;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut; // not inside a character of UTF-8
    return std::string(text.substr(0, cut)) + "...";
}

std::string IntegerRange(int width)
{
    return width == 1   ? "a byte (-128 to 255)"
           : width == 2 ? "a 2-byte integer (-32768 to 65535)"
                        : "a 4-byte integer (-2147483648 to 4294967295)";
}

bool FitsWidth(std::int64_t value, int width)
{
    // The shift is done in 64 bits because a width of 4 needs 1 << 32. The range joins signed and
    // unsigned: width 1 gives a top of 256, so -128 to 255 pass.
    const std::int64_t top = std::int64_t{1} << (8 * width);
    return value >= -top / 2 && value < top;
}

std::size_t MostBytesRead(const TSourceReading& reading)
{
    // With Every at 2 this is 16384, of which BytesOf keeps half, 8192.
    return MaxArrayBytes * static_cast<std::size_t>(reading.Every);
}

std::string BeyondTheMost(const TSourceReading& reading)
{
    return "more than " + std::to_string(MostBytesRead(reading)) + " bytes, more than a bank" +
           (reading.Every > 1
                ? " in one integer of every " + std::to_string(reading.Every) + " (--interleave)"
                : "");
}

std::optional<std::string> WhyNotAnIntegerType(const std::string& type)
{
    if (IntegerTypeWidth(type))
        return std::nullopt;
    return "TYPE must be a C integer type of 1, 2 or 4 bytes, such as uint16_t or \"unsigned "
           "short\"";
}

namespace {

// The message with every byte that a terminal could take for a command escaped as \xNN:
// control characters, bytes that are not UTF-8, and the characters that reorder a line.
std::string Escaped(const std::string& text)
{
    std::string shown;
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        std::size_t length = 1;
        bool safe = c >= 0x20 && c < 0x7F;
        // C0 and C1 could only begin overlong forms, and bytes above F4 only code points past
        // 10FFFF, so none of them starts a character.
        if (c >= 0xC2 && c <= 0xF4) {
            length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
            // The shift leaves the payload bits of the first byte: 0x1F, 0x0F or 0x07 for lengths
            // 2, 3 and 4.
            char32_t point = c & (0x7F >> length);
            bool whole = i + length <= text.size();
            for (std::size_t k = 1; whole && k < length; ++k) {
                const auto next = static_cast<unsigned char>(text[i + k]);
                whole = (next & 0xC0) == 0x80;
                point = point << 6 | (next & 0x3F);
            }
            // A smaller value is an overlong form. For two bytes the limit is 0xA0 rather than
            // 0x80, which also shuts out the control characters 0x80 to 0x9F.
            const char32_t least = length == 2 ? 0xA0 : length == 3 ? 0x800 : 0x10000;
            const bool reorders = (point >= 0x200B && point <= 0x200F) ||
                                  (point >= 0x2028 && point <= 0x202E) ||
                                  (point >= 0x2060 && point <= 0x2069) || point == 0xFEFF;
            safe = whole && point >= least && point <= 0x10FFFF &&
                   !(point >= 0xD800 && point <= 0xDFFF) && !reorders;
            // A rejected sequence gives up one byte only, and the next is judged afresh: U+202E,
            // bytes E2 80 AE, comes out as \xe2\x80\xae.
            length = safe ? length : 1;
        }
        if (safe) {
            shown.append(text, i, length);
        } else {
            static const char digits[] = "0123456789abcdef";
            shown += {'\\', 'x', digits[c >> 4], digits[c & 15]};
        }
        i += length;
    }
    return shown;
}

std::string Shown(const std::string& name)
{
    return name.empty() ? "the data before any label" : Quoted(name);
}

// The file that holds the definitions beside a header: "tiles.c" for "tiles.h".
std::string CFileBeside(const std::string& name)
{
    const auto dot = name.rfind('.');
    // A slash after the last dot means that the dot belongs to a folder, as in "../tiles", and the
    // name has no extension.
    if (dot == std::string::npos || name.find('/', dot) != std::string::npos)
        return "";
    const std::string extension = name.substr(dot + 1);
    if (extension != "h" && extension != "H")
        return "";
    return name.substr(0, dot + 1) + (extension == "h" ? "c" : "C");
}

// The integers kept by --interleave, each as its bytes in the order asked for.
TReadResult<std::vector<std::uint8_t>> BytesOf(const std::vector<TSourceInteger>& integers,
                                               const std::string& name,
                                               const TSourceReading& reading)
{
    // Every is a divisor here and the loop's step below, so it must be at least 1, with Keep from
    // 0 to Every - 1. At 2 and 1 the loop takes integers 1, 3, 5 and so on.
    const auto every = static_cast<std::size_t>(reading.Every);
    if (integers.size() % every != 0)
        return TRefusal{Shown(name) + " holds " + std::to_string(integers.size()) +
                        " integers, not whole groups of " + std::to_string(every) +
                        " for --interleave " + std::to_string(every) + ":" +
                        std::to_string(reading.Keep)};
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = static_cast<std::size_t>(reading.Keep); i < integers.size(); i += every) {
        // The unsigned form keeps the two's complement bits: -2 with Width 2 gives FE FF, or FF FE
        // when BigEndian is set.
        const auto value = static_cast<std::uint64_t>(integers[i].Value);
        for (int k = 0; k < integers[i].Width; ++k) {
            const int byte = reading.BigEndian ? integers[i].Width - 1 - k : k;
            bytes.push_back(static_cast<std::uint8_t>(value >> (8 * byte)));
        }
        // Exactly MaxArrayBytes is still accepted. Checking after each integer keeps the vector
        // from growing far past the limit.
        if (bytes.size() > MaxArrayBytes)
            return TRefusal{"more than " + std::to_string(MaxArrayBytes) +
                            " bytes, more than a bank (in " + Shown(name) + ")"};
    }
    return bytes;
}

// Keeps what the choice needs of the arrays a reader finds, and stops the reader once the array
// is found: the one named, or the first of bytes (else the first of other integers).
class TChoice : public TArraySink
{
public:
    explicit TChoice(const TSourceReading& reading) : reading(reading) {}

    bool Found(TFoundArray array) override
    {
        ++count;
        if (names.size() < shownNames)
            names.push_back(array.Name);
        const bool readable = array.Unreadable.empty();
        // A named array is taken even when it is unreadable, so that Chosen can say why. Without a
        // name, an array of bytes ends the search even if its Integers hold a refusal; that error
        // is then reported, and no later array is tried.
        if (reading.Name ? array.Name == *reading.Name : readable && array.OfBytes) {
            chosen = std::move(array);
            return false;
        }
        if (!reading.Name && readable && !firstReadable)
            firstReadable = std::move(array);
        else if (!reading.Name && !readable && !firstUnreadable)
            firstUnreadable = std::move(array);
        return true;
    }

    void Declared(const std::string& name) override
    {
        if (declared.empty())
            declared = name;
        // Kept apart from `declared`, which remembers only the first declaration, while the name
        // asked for may come in a later one.
        namedIsDeclared = namedIsDeclared || (reading.Name && name == *reading.Name);
    }

    // Declarations do not count, so a text with nothing but extern arrays still goes to the
    // assembler reader.
    bool FoundAny() const { return count > 0; }

    TReadResult<TSourceArray> Result() const
    {
        // The order of these tests matters: an array that was both declared and defined is found
        // here, before its declaration can cause a refusal.
        if (chosen)
            return Chosen(*chosen);
        if (reading.Name && namedIsDeclared)
            return TRefusal{Quoted(*reading.Name) + " is only declared here, with no numbers" +
                            ReadInstead()};
        if (reading.Name && count > 0)
            return TRefusal{"no array named " + Quoted(*reading.Name) + "; its arrays: " + Names()};
        if (firstReadable)
            return Chosen(*firstReadable);
        // Reached only without a name and with no readable array, so every array counted was
        // unreadable. A count of 3 reads "nor are the other 2 arrays".
        if (firstUnreadable)
            return TRefusal{"no array of integers: " + Why(*firstUnreadable) +
                            (count == 2 ? "; nor is the other array"
                             : count > 2
                                 ? "; nor are the other " + std::to_string(count - 1) + " arrays"
                                 : "")};
        if (!declared.empty())
            return TRefusal{"only declarations, no array with its numbers (" + Quoted(declared) +
                            " is declared extern)" + ReadInstead()};
        return TRefusal{"no array found: neither a C array with a { } list of numbers nor "
                        "assembler data lines (db, dw, .byte)"};
    }

private:
    static constexpr std::size_t shownNames = 5;

    static std::string Why(const TFoundArray& array)
    {
        return Shown(array.Name) + " is an array of " + array.Unreadable;
    }

    TReadResult<TSourceArray> Chosen(const TFoundArray& array) const
    {
        if (!array.Unreadable.empty())
            return TRefusal{Why(array)};
        // The reader's own message is passed on, with the array's name added unless the data stood
        // before any label.
        if (const auto* error = std::get_if<TRefusal>(&array.Integers))
            return TRefusal{error->Message +
                            (array.Name.empty() ? "" : " (in " + Quoted(array.Name) + ")")};
        auto bytes =
            BytesOf(std::get<std::vector<TSourceInteger>>(array.Integers), array.Name, reading);
        if (auto* refusal = std::get_if<TRefusal>(&bytes))
            return std::move(*refusal);
        return TSourceArray{array.Name, std::get<std::vector<std::uint8_t>>(std::move(bytes))};
    }

    std::string ReadInstead() const
    {
        const std::string beside = CFileBeside(reading.FileName);
        return beside.empty() ? "; read the file that defines it instead"
                              : "; read " + beside + " instead";
    }

    // "a, b and 3 more", for saying which arrays there are.
    std::string Names() const
    {
        std::string text;
        for (std::size_t i = 0; i < names.size(); ++i)
            text += (i == 0 ? "" : ", ") + Shown(names[i]);
        // Found stores the first five names but counts on: eight arrays give five names "and 3
        // more".
        if (count > names.size())
            text += " and " + std::to_string(count - names.size()) + " more";
        return text;
    }

    // Held by reference, so the reading must outlive this object, as it does in ReadSourceArray.
    const TSourceReading& reading;
    std::size_t count = 0;
    std::vector<std::string> names;
    std::optional<TFoundArray> chosen;
    std::optional<TFoundArray> firstReadable;
    std::optional<TFoundArray> firstUnreadable;
    std::string declared;
    bool namedIsDeclared = false;
};

} // namespace

TReadResult<TSourceArray> ReadSourceArray(std::string_view text, const TSourceReading& reading)
{
    TChoice choice(reading);
    ReadCArrays(text, reading, choice);
    if (!choice.FoundAny())
        ReadAsmArrays(text, reading, choice);
    auto result = choice.Result();
    // Escaping the whole message here covers names, quoted text and the file name alike, wherever
    // they were put in.
    if (auto* refusal = std::get_if<TRefusal>(&result))
        refusal->Message = Escaped(refusal->Message);
    return result;
}
