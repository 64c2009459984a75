// A C array's { } list laid out as C lays it: lists within lists or numbers running on across
// the elements they fill, each part padded with zeros to its size.
#pragma once

#include "sources/CSourceTokens.h"
#include "sources/CSourceTypes.h"
#include "sources/SourceArrays.h"

#include <optional>
#include <string>
#include <vector>

// One of an array's declared sizes: a number, or none ("[]", "[N]"), when the list decides.
struct TCDimension
{
    std::optional<long long> Count;
    bool FromList = false; // the count is the first list's length
};

class TCListReader
{
public:
    TCListReader(TCTokens& tokens, const TSourceReading& reading);

    // The integers of an array of these sizes of `element` (whose integers have these widths,
    // one or more) from the list at the "{"; after an error, the tokens are taken to the
    // list's end.
    TReadResult<std::vector<TSourceInteger>> Read(std::vector<TCDimension> sizes,
                                                  const TCShape& element, std::vector<int> widths);

private:
    // A place in the array: one of its sizes, or a part of its element.
    struct TNode
    {
        std::size_t Size;     // the size's index; past the last, Shape is the part
        const TCShape* Shape; // the element or a part of it
    };

    bool IsInteger(TNode node) const;
    bool IsStruct(TNode node) const;
    TNode Part(TNode node, std::size_t index) const;
    std::optional<std::size_t> Limit(TNode node, bool braced) const;
    std::optional<std::size_t> Integers(TNode node) const;

    bool Braced(TNode node, bool thenSeparator);
    bool Elided(TNode node);
    bool Parts(TNode node, bool braced, std::size_t& taken);
    bool Settle(TNode node, std::size_t taken, int line, bool braced);
    bool Pad(TNode node, std::size_t start);
    bool Value();
    bool Push(std::int64_t value, int line);
    bool Separator();
    bool Fail(int line, const std::string& what);

    TCTokens& tokens;
    std::size_t mostBytes;
    std::string beyond;
    std::vector<TCDimension> sizes;
    std::vector<int> widths; // of the element's integers
    std::vector<TSourceInteger> out;
    std::size_t bytes = 0;
    int depth = 0; // lists open
    std::optional<TRefusal> error;
};
