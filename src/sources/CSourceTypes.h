// The types of C arrays that are read: integers of 1, 2 or 4 bytes, arrays of them, structs of
// them; and the names a source gives them (typedefs, struct tags, --type).
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

// An object made of integers, as C lays it out member after member (no padding).
struct TCShape
{
    enum TKind
    {
        Integer,
        Array,
        Struct
    };
    TKind Kind = Integer;
    int Width = 1;                                     // an integer's bytes
    long long Count = 0;                               // an array's elements
    std::vector<std::shared_ptr<const TCShape>> Parts; // an array's element, a struct's members
    int Depth = 0; // arrays and structs within one another, this one's included
    // The integers of one object, counted once when the shape is made (a struct's members may
    // share one shape many times over), and held at MaxCountedIntegers when there are more.
    unsigned long long Integers = 1;
};

using TCShapePtr = std::shared_ptr<const TCShape>;

// The deepest a shape may nest, so that walking one never runs out of stack.
constexpr int MaxShapeDepth = 16;
// More integers than any object that is read holds; a count past it is held at it.
constexpr unsigned long long MaxCountedIntegers = 1ull << 62;

TCShapePtr IntegerShape(int width);
// An array or a struct of the parts; nullptr when it would nest deeper than MaxShapeDepth.
TCShapePtr ArrayShape(long long count, TCShapePtr element);
TCShapePtr StructShape(std::vector<TCShapePtr> members);

// The integers of one object of the shape, in order, as their widths; nullopt past `most`.
std::optional<std::vector<int>> Widths(const TCShape& shape, std::size_t most);
// How many integers one object of the shape holds, or `most` + 1 when that is more.
std::size_t IntegerCount(const TCShape& shape, std::size_t most);

// What a type name stands for: a shape, or why its objects are not read.
class TCType
{
public:
    enum TReason
    {
        None,
        SizeUnknown, // int, long, enum: the compiler decides
        NotDefined,  // a name this source does not define
        Other        // float, a pointer, a union...: Detail says
    };
    static TCType Of(TCShapePtr shape) { return TCType(std::move(shape), None, ""); }
    static TCType Refused(TReason reason, std::string detail)
    {
        return TCType(nullptr, reason, std::move(detail));
    }

    const TCShapePtr& Shape() const { return shape; }
    // Why an array of this type, called `name`, is not read: "int, whose size ...".
    std::string Why(const std::string& name) const;

private:
    TCType(TCShapePtr shape, TReason reason, std::string detail)
        : shape(std::move(shape)), reason(reason), detail(std::move(detail))
    {}
    TCShapePtr shape;
    TReason reason = None;
    std::string detail;
};

// The type names of one source: the C types, what --type names, and the typedefs and struct
// tags the source defines as it goes.
class TCTypes
{
public:
    explicit TCTypes(const std::vector<std::pair<std::string, std::string>>& given);

    // The type that declaration words name, storage and qualifiers already left out:
    // "unsigned short", "WORD", "struct sprite".
    TCType Named(const std::string& name) const;
    void Define(const std::string& name, TCType type);

private:
    std::unordered_map<std::string, TCType> defined;
    std::unordered_map<std::string, std::string> given;
};

// The width of an integer type of C, <stdint.h> or a game library ("unsigned char" 1,
// uint16_t 2, DWORD 4); nullopt for any other name.
std::optional<int> IntegerTypeWidth(const std::string& name);
// Whether the declaration word is one of storage or a qualifier, not part of the type.
bool IsQualifier(const std::string& word);
