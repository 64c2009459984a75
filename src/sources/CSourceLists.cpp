// Laying out a C initializer list over an array's sizes and its element's members.
#include "sources/CSourceLists.h"

namespace {

constexpr int MaxListDepth = 8;

} // namespace

TCListReader::TCListReader(TCTokens& tokens, const TSourceReading& reading)
    : tokens(tokens), mostBytes(MostBytesRead(reading)), beyond(BeyondTheMost(reading))
{}

TReadResult<std::vector<TSourceInteger>> TCListReader::Read(std::vector<TCDimension> arraySizes,
                                                            const TCShape& element,
                                                            std::vector<int> elementWidths)
{
    sizes = std::move(arraySizes);
    widths = std::move(elementWidths);
    out.clear();
    bytes = 0;
    depth = 0;
    error.reset();
    if (Braced(TNode{0, &element}, false))
        return std::move(out);
    while (depth > 0 && !tokens.AtEnd()) {
        depth += tokens.Peek().Is('{');
        depth -= tokens.Peek().Is('}');
        tokens.Take();
    }
    return *error;
}

bool TCListReader::IsInteger(TNode node) const
{
    return node.Size == sizes.size() && node.Shape->Kind == TCShape::Integer;
}

bool TCListReader::IsStruct(TNode node) const
{
    return node.Size == sizes.size() && node.Shape->Kind == TCShape::Struct;
}

TCListReader::TNode TCListReader::Part(TNode node, std::size_t index) const
{
    if (node.Size < sizes.size())
        return TNode{node.Size + 1, node.Shape};
    return TNode{node.Size, node.Shape->Parts[IsStruct(node) ? index : 0].get()};
}

// How many parts a list of the node takes: none for a size the first list decided, so that a
// later list of another length is named as such.
std::optional<std::size_t> TCListReader::Limit(TNode node, bool braced) const
{
    if (node.Size < sizes.size()) {
        const TCDimension& size = sizes[node.Size];
        if (!size.Count || (size.FromList && braced))
            return std::nullopt;
        return static_cast<std::size_t>(*size.Count);
    }
    if (node.Shape->Kind == TCShape::Struct)
        return node.Shape->Parts.size();
    return static_cast<std::size_t>(node.Shape->Count);
}

std::optional<std::size_t> TCListReader::Integers(TNode node) const
{
    if (node.Size == sizes.size())
        return IntegerCount(*node.Shape, mostBytes);
    const auto count = sizes[node.Size].Count;
    const auto part = Integers(Part(node, 0));
    if (!count || !part)
        return std::nullopt;
    if (*part != 0 && static_cast<unsigned long long>(*count) > mostBytes / *part)
        return mostBytes + 1;
    return static_cast<std::size_t>(*count) * *part;
}

// A list in braces for the node, and the comma after it when one is due.
bool TCListReader::Braced(TNode node, bool thenSeparator)
{
    const int line = tokens.Take().Line;
    if (++depth > MaxListDepth)
        return Fail(line, "lists nested deeper than " + std::to_string(MaxListDepth));
    const std::size_t start = out.size();
    if (IsInteger(node)) {
        if (tokens.Peek().Is('{'))
            return Fail(tokens.Peek().Line, "more levels of { } lists than the array has");
        if (!tokens.Peek().Is('}') && !tokens.AtEnd() && !Value())
            return false;
        if (!tokens.Peek().Is('}') && !tokens.AtEnd())
            return Fail(tokens.Peek().Line, "more numbers than the size declared");
    } else {
        if (const auto n = Integers(node); n && start + *n > mostBytes)
            return Fail(line, beyond);
        std::size_t taken = 0;
        if (!Parts(node, true, taken) || !Settle(node, taken, line, true))
            return false;
    }
    if (tokens.AtEnd())
        return Fail(line, "the { list is never closed");
    if (!Pad(node, start))
        return false;
    tokens.Take();
    --depth;
    return !thenSeparator || Separator();
}

// Numbers without braces of their own: they fill the node's parts in order, as many as it has.
bool TCListReader::Elided(TNode node)
{
    if (IsInteger(node))
        return Value();
    const std::size_t start = out.size();
    std::size_t taken = 0;
    return Parts(node, false, taken) && Settle(node, taken, tokens.Peek().Line, false) &&
           Pad(node, start);
}

bool TCListReader::Parts(TNode node, bool braced, std::size_t& taken)
{
    const auto limit = Limit(node, braced);
    for (taken = 0;; ++taken) {
        const TCToken& next = tokens.Peek();
        if (next.Is('}') || next.Kind == TCToken::End)
            return true;
        if (limit && taken == *limit)
            return !braced || Fail(next.Line, "more numbers than the size declared");
        const TNode part = Part(node, taken);
        // A part of no integers takes no number, so it is passed over without walking its
        // members (empty structs within one another cost nothing); an array's other elements,
        // all of its shape, take nothing either, however many its size declares.
        if (!next.Is('{') && Integers(part) == std::size_t{0}) {
            if (!limit)
                return Fail(next.Line, "more numbers than the size declared");
            if (!IsStruct(node)) {
                taken = *limit;
                return true;
            }
            continue;
        }
        const char* const at = next.Text.data();
        if (!(next.Is('{') ? Braced(part, true) : Elided(part)))
            return false;
        // Without a limit, a part that takes nothing would leave the list never ending.
        if (!limit && tokens.Peek().Text.data() == at)
            return Fail(tokens.Peek().Line, "more numbers than the size declared");
    }
}

// A size the list decides is the first list's length; later lists must have the same.
bool TCListReader::Settle(TNode node, std::size_t taken, int line, bool braced)
{
    if (node.Size == sizes.size())
        return true;
    TCDimension& size = sizes[node.Size];
    if (!size.Count) {
        size.Count = static_cast<long long>(taken);
        size.FromList = true;
    } else if (size.FromList && braced && static_cast<long long>(taken) != *size.Count) {
        return Fail(line, "lists of different lengths and no number for their size");
    }
    return true;
}

bool TCListReader::Pad(TNode node, std::size_t start)
{
    const auto n = Integers(node);
    if (!n || start + *n > mostBytes)
        return Fail(tokens.Peek().Line, beyond);
    while (out.size() < start + *n)
        if (!Push(0, tokens.Peek().Line))
            return false;
    return true;
}

bool TCListReader::Value()
{
    const bool negative = tokens.Peek().Is('-');
    if (negative || tokens.Peek().Is('+'))
        tokens.Take();
    const TCToken number = tokens.Peek();
    if (number.Kind == TCToken::End)
        return Fail(number.Line, "the { list is never closed");
    const auto value = number.Kind == TCToken::Number ? IntegerValue(number.Text) : std::nullopt;
    if (!value)
        return Fail(number.Line, Quoted(number.Text) + " is not a number (only plain numbers "
                                                       "are read)");
    tokens.Take();
    const std::int64_t signedValue = negative ? -*value : *value;
    const int width = widths[out.size() % widths.size()];
    if (!FitsWidth(signedValue, width))
        return Fail(number.Line, (negative ? "-" : "") + Quoted(number.Text) + " is beyond " +
                                     IntegerRange(width));
    return Push(signedValue, number.Line) && Separator();
}

bool TCListReader::Push(std::int64_t value, int line)
{
    const int width = widths[out.size() % widths.size()];
    bytes += static_cast<std::size_t>(width);
    if (bytes > mostBytes)
        return Fail(line, beyond);
    out.push_back(TSourceInteger{value, width});
    return true;
}

bool TCListReader::Separator()
{
    const TCToken& next = tokens.Peek();
    if (next.Is(','))
        tokens.Take();
    else if (!next.Is('}') && next.Kind != TCToken::End)
        return Fail(next.Line, Quoted(next.Text) + " where a comma or } should be");
    return true;
}

bool TCListReader::Fail(int line, const std::string& what)
{
    error = TRefusal{AtLine(line) + what};
    return false;
}
