// C's integer types by name, the shapes that typedefs and structs make of them, and why other
// types are not read.
#include "sources/CSourceTypes.h"

#include <algorithm>
#include <sstream>
#include <unordered_set>

namespace {

// Typedefs and struct tags kept of one source: far more than any real one defines, and a bound
// on what a source of nothing else costs.
constexpr std::size_t MostTypeNames = 65536;

std::vector<std::string> WordsOf(const std::string& name)
{
    std::istringstream in(name);
    std::vector<std::string> words;
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

// The types C spells with these words, in any order: "unsigned short int", "long".
std::optional<TCType> SpelledType(const std::vector<std::string>& words)
{
    static const std::unordered_set<std::string> parts = {"signed", "unsigned", "short",
                                                          "long",   "int",      "char"};
    if (words.empty() ||
        !std::all_of(words.begin(), words.end(), [](const auto& w) { return parts.count(w); }))
        return std::nullopt;
    const auto count = [&](const char* word) {
        return std::count(words.begin(), words.end(), word);
    };
    const auto integer = [](int width) { return TCType::Of(IntegerShape(width)); };
    if (count("char"))
        return integer(1);
    if (count("short"))
        return integer(2);
    if (count("long") >= 2)
        return TCType::Refused(TCType::Other, "8-byte integers, which are not read (only 1, 2 "
                                              "and 4 bytes)");
    if (count("long"))
        return TCType::Refused(TCType::SizeUnknown,
                               "4 bytes for DOS's and Windows' compilers, 8 for 64-bit Unix");
    return TCType::Refused(TCType::SizeUnknown, "2 bytes for DOS's compilers, 4 for today's");
}

int NamedIntegerWidth(const std::string& name)
{
    static const std::unordered_map<std::string, int> widths = [] {
        std::unordered_map<std::string, int> table;
        for (const char* word : {"uint8_t",      "int8_t",       "u_int8_t",    "uint_least8_t",
                                 "int_least8_t", "uint_fast8_t", "int_fast8_t", "BYTE",
                                 "UBYTE",        "SBYTE",        "byte",        "ubyte",
                                 "u8",           "s8",           "U8",          "S8",
                                 "uint8",        "int8",         "UINT8",       "INT8",
                                 "Uint8",        "Sint8",        "uchar",       "UCHAR",
                                 "u_char"})
            table[word] = 1;
        for (const char* word :
             {"uint16_t", "int16_t", "u_int16_t", "uint_least16_t", "int_least16_t", "WORD",
              "UWORD",    "SWORD",   "word",      "uword",          "u16",           "s16",
              "U16",      "S16",     "uint16",    "int16",          "UINT16",        "INT16",
              "Uint16",   "Sint16",  "ushort",    "USHORT",         "SHORT",         "u_short"})
            table[word] = 2;
        for (const char* word :
             {"uint32_t", "int32_t", "u_int32_t", "uint_least32_t", "int_least32_t", "DWORD",
              "UDWORD",   "dword",   "LONG",      "ULONG",          "u32",           "s32",
              "U32",      "S32",     "uint32",    "int32",          "UINT32",        "INT32",
              "Uint32",   "Sint32"})
            table[word] = 4;
        for (const char* word : {"uint64_t", "int64_t", "u64", "s64", "U64", "S64", "uint64",
                                 "int64", "UINT64", "INT64", "Uint64", "Sint64", "QWORD"})
            table[word] = 8;
        return table;
    }();
    const auto found = widths.find(name);
    return found == widths.end() ? 0 : found->second;
}

// The type of one of C's or its libraries' names; nullopt for a name of none.
std::optional<TCType> BuiltinType(const std::string& name)
{
    if (auto spelled = SpelledType(WordsOf(name)))
        return spelled;
    static const std::unordered_set<std::string> sizeOfAPointer = {
        "size_t", "ssize_t", "ptrdiff_t", "intptr_t", "uintptr_t", "intmax_t", "uintmax_t"};
    static const std::unordered_set<std::string> notIntegers = {
        "float", "double",  "long double", "void",    "bool",
        "_Bool", "wchar_t", "char16_t",    "char32_t"};
    if (const int width = NamedIntegerWidth(name); width == 8)
        return TCType::Refused(TCType::Other, "8-byte integers, which are not read (only 1, 2 "
                                              "and 4 bytes)");
    else if (width > 0)
        return TCType::Of(IntegerShape(width));
    if (sizeOfAPointer.count(name))
        return TCType::Refused(TCType::SizeUnknown, "the size of a pointer");
    if (notIntegers.count(name))
        return TCType::Refused(TCType::Other, "not an integer type");
    return std::nullopt;
}

// Parts of no integers are passed over, so the walk costs what the widths hold however many
// empty structs a shape holds.
void AddWidths(const TCShape& shape, std::vector<int>& widths)
{
    if (shape.Kind == TCShape::Integer)
        widths.push_back(shape.Width);
    else if (shape.Kind == TCShape::Struct)
        for (const TCShapePtr& part : shape.Parts) {
            if (part->Integers > 0)
                AddWidths(*part, widths);
        }
    else if (shape.Parts.front()->Integers > 0)
        for (long long i = 0; i < shape.Count; ++i)
            AddWidths(*shape.Parts.front(), widths);
}

unsigned long long HeldSum(unsigned long long a, unsigned long long b)
{
    return std::min(MaxCountedIntegers, a + b); // each is at most 2^62, so the sum fits
}

unsigned long long HeldProduct(long long count, unsigned long long each)
{
    const auto n = static_cast<unsigned long long>(std::max(0ll, count));
    if (each != 0 && n > MaxCountedIntegers / each)
        return MaxCountedIntegers;
    return n * each;
}

// An option's word as the shell would need it: quoted when it holds a space.
std::string AsArgument(const std::string& word)
{
    return word.find(' ') == std::string::npos ? word : "\"" + word + "\"";
}

} // namespace

TCShapePtr IntegerShape(int width)
{
    return std::make_shared<const TCShape>(TCShape{TCShape::Integer, width, 0, {}, 0, 1});
}

TCShapePtr ArrayShape(long long count, TCShapePtr element)
{
    const int depth = element->Depth + 1;
    if (depth > MaxShapeDepth)
        return nullptr;
    const unsigned long long integers = HeldProduct(count, element->Integers);
    return std::make_shared<const TCShape>(
        TCShape{TCShape::Array, 0, count, {std::move(element)}, depth, integers});
}

TCShapePtr StructShape(std::vector<TCShapePtr> members)
{
    int depth = 1;
    unsigned long long integers = 0;
    for (const TCShapePtr& member : members) {
        depth = std::max(depth, member->Depth + 1);
        integers = HeldSum(integers, member->Integers);
    }
    if (depth > MaxShapeDepth)
        return nullptr;
    return std::make_shared<const TCShape>(
        TCShape{TCShape::Struct, 0, 0, std::move(members), depth, integers});
}

std::size_t IntegerCount(const TCShape& shape, std::size_t most)
{
    return shape.Integers > most ? most + 1 : static_cast<std::size_t>(shape.Integers);
}

std::optional<std::vector<int>> Widths(const TCShape& shape, std::size_t most)
{
    if (IntegerCount(shape, most) > most)
        return std::nullopt;
    std::vector<int> widths;
    AddWidths(shape, widths);
    return widths;
}

std::string TCType::Why(const std::string& name) const
{
    switch (reason) {
    case SizeUnknown:
        return name + ", whose size the compiler decides (" + detail + "); name it with --type " +
               AsArgument(name + "=int16_t") + " or --type " + AsArgument(name + "=int32_t");
    case NotDefined:
        return name + ", a type this source does not define; name it with --type " +
               AsArgument(name + "=uint16_t") + " or the integer type it is";
    default:
        return name + ", " + detail;
    }
}

TCTypes::TCTypes(const std::vector<std::pair<std::string, std::string>>& given)
    : given(given.begin(), given.end())
{}

TCType TCTypes::Named(const std::string& name) const
{
    if (const auto named = given.find(name); named != given.end())
        if (auto type = BuiltinType(named->second))
            return *type;
    if (const auto found = defined.find(name); found != defined.end())
        return found->second;
    if (auto type = BuiltinType(name))
        return *type;
    if (name.rfind("struct ", 0) == 0 || name.rfind("union ", 0) == 0)
        return TCType::Refused(TCType::Other, "which this source does not define");
    if (name.rfind("enum ", 0) == 0 || name == "enum")
        return TCType::Refused(TCType::SizeUnknown, "an enum's, most often an int's");
    return TCType::Refused(TCType::NotDefined, "");
}

void TCTypes::Define(const std::string& name, TCType type)
{
    if (defined.size() < MostTypeNames || defined.count(name))
        defined.insert_or_assign(name, std::move(type));
}

std::optional<int> IntegerTypeWidth(const std::string& name)
{
    const auto type = BuiltinType(name);
    if (!type || !type->Shape())
        return std::nullopt;
    return type->Shape()->Width;
}

bool IsQualifier(const std::string& word)
{
    static const std::unordered_set<std::string> words = {
        "static",        "const",        "volatile",   "extern",   "register", "auto",
        "far",           "near",         "huge",       "_far",     "__far",    "_near",
        "__near",        "_huge",        "__huge",     "inline",   "__inline", "restrict",
        "_Thread_local", "thread_local", "__restrict", "constexpr"};
    return words.count(word) > 0;
}
