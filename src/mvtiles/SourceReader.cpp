// Choosing the array a command reads from a source: the one named, or the first of bytes.
#include "mvtiles/SourceReader.h"

#include "mvtiles/SourceArrays.h"

#include <algorithm>

// Picks one array out of a source text and returns its bytes, or a message saying why it cannot.
// The text is searched for C arrays first and for assembler data only when there are none, so the
// two kinds never mix. Whichever array is picked passes through Chosen, which turns one of another
// type, or one whose bytes could not be read, into an error.
std::string AtLine(int line)
{
    return "line " + std::to_string(line) + ": ";
}

namespace {

// "a, b and 3 more", for saying which arrays there are.
std::string Names(const std::vector<TFoundArray>& arrays)
{
    constexpr std::size_t shown = 5;
    std::string text;
    for (std::size_t i = 0; i < std::min(shown, arrays.size()); ++i)
        text +=
            (i == 0 ? "" : ", ") +
            (arrays[i].Name.empty() ? std::string("the data before any label") : arrays[i].Name);
    // Seven arrays give five names and then "and 2 more".
    if (arrays.size() > shown)
        text += " and " + std::to_string(arrays.size() - shown) + " more";
    return text;
}

std::variant<TSourceArray, TSourceError> Chosen(const TFoundArray& array)
{
    if (!array.OfBytes)
        return TSourceError{array.Name + " is an array of " + array.Type + ", not of bytes"};
    if (const auto* error = std::get_if<TSourceError>(&array.Bytes))
        return TSourceError{error->Message +
                            (array.Name.empty() ? "" : " (in " + array.Name + ")")};
    return TSourceArray{array.Name, std::get<std::vector<std::uint8_t>>(array.Bytes)};
}

} // namespace

std::variant<TSourceArray, TSourceError> ReadSourceArray(std::string_view text,
                                                         const std::optional<std::string>& name)
{
    std::vector<TFoundArray> arrays = CArrays(text);
    if (arrays.empty())
        arrays = AsmArrays(text);
    if (arrays.empty())
        return TSourceError{"no array found: neither a C array with a { } list of numbers nor "
                            "assembler data lines (db, .byte)"};
    if (name) {
        const auto named = std::find_if(arrays.begin(), arrays.end(),
                                        [&](const TFoundArray& a) { return a.Name == *name; });
        if (named == arrays.end())
            return TSourceError{"no array named " + *name + "; its arrays: " + Names(arrays)};
        return Chosen(*named);
    }
    // An array of bytes whose numbers failed to read still counts here, so its error is reported
    // and no later array silently takes its place.
    const auto first =
        std::find_if(arrays.begin(), arrays.end(), [](const TFoundArray& a) { return a.OfBytes; });
    // No array is of bytes here, so Chosen on the front one must return an error and the std::get
    // holds.
    if (first == arrays.end())
        return TSourceError{
            "no array of bytes: " + std::get<TSourceError>(Chosen(arrays.front())).Message +
            (arrays.size() > 1 ? ", nor are the others" : "")};
    return Chosen(*first);
}
