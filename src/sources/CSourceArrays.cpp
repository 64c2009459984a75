// C arrays with their { } lists: declarations read one at a time (in blocks too), their type
// words, struct and typedef definitions and sizes, and each list laid out into integers.
#include "sources/CSourceLists.h"
#include "sources/CSourceTokens.h"
#include "sources/CSourceTypes.h"
#include "sources/SourceArrays.h"

#include <algorithm>
#include <unordered_set>

namespace {

// Finds arrays with brace lists by reading C text one declaration at a time, without a full
// grammar. Read calls Declaration, in which Specifiers gathers the leading words, Declarator takes
// a name with its stars and sizes, and Initializer reports the array to the sink. Struct bodies
// and typedefs are put in types as they are met, so a type is known only to the declarations after
// it. One token cursor is shared by these steps and the list reader, and whatever is not
// understood must still be skipped, or the read would stand still.
constexpr std::size_t MaxSizes = 8;           // of one declarator
constexpr int MaxStructNesting = 8;           // struct definitions within one another
constexpr std::size_t MaxMembers = 4096;      // of one struct
constexpr std::size_t MaxSpecifierWords = 64; // before a declaration's first name

bool IsAttribute(const std::string& word)
{
    static const std::unordered_set<std::string> words = {
        "__attribute__", "__attribute", "__declspec", "_Alignas",     "alignas",
        "__asm__",       "__asm",       "asm",        "__extension__"};
    return words.count(word) > 0;
}

// The words with one space between them, "unsigned char" for instance, are the key under which
// types looks a type up.
std::string Joined(const std::vector<std::string>& words)
{
    std::string text;
    for (const std::string& word : words)
        text += (text.empty() ? "" : " ") + word;
    return text;
}

// What a declaration says before its first declarator.
struct TSpecifiers
{
    std::vector<std::string> Words; // the type's words, with storage and qualifiers left out
    std::optional<TCType> Tagged;   // a struct, union or enum named or defined here
    std::string TaggedName;         // "struct sprite"
    bool Typedef = false;
    bool Extern = false;
};

// One name of a declaration: "u8 *a, b[4]" has two, a with one pointer and b with one size.
// SizeError keeps the first complaint about a size until Initializer reports it, and has no effect
// on a declarator without a list.
struct TDeclarator
{
    std::string Name;
    int Pointers = 0;
    bool Function = false;
    std::vector<TCDimension> Sizes;
    std::optional<TRefusal> SizeError;
};

class TCReader
{
public:
    TCReader(std::string_view text, const TSourceReading& reading, TArraySink& sink)
        : tokens(text), types(reading.Types), lists(tokens, reading),
          mostBytes(MostBytesRead(reading)), beyond(BeyondTheMost(reading)), sink(sink)
    {}

    void Read()
    {
        // SkipStatement stops in front of a brace without taking it; taking it here is what moves
        // the read into or out of a block.
        while (!tokens.AtEnd() && !stopped) {
            const TCToken& next = tokens.Peek();
            if (next.Is(';') || next.Is('{') || next.Is('}'))
                tokens.Take(); // the blocks of functions are read as the file is
            else
                Declaration();
        }
    }

private:
    void Declaration()
    {
        TSpecifiers specifiers;
        if (!Specifiers(specifiers, 0))
            return SkipStatement();
        // Every name after a comma shares the specifiers. Only the first can have been swallowed
        // by Specifiers already, which is why Declarator is told about it.
        for (bool first = true;; first = false) {
            TDeclarator d;
            if (!Declarator(specifiers, d, first))
                return SkipStatement();
            // The parameters are skipped but a body's '{' is left for Read, so arrays declared
            // inside the function are found. A prototype ends at its ";".
            if (d.Function) {
                tokens.SkipGroup();
                if (!tokens.Peek().Is('{'))
                    SkipStatement();
                return;
            }
            // Typedef is tested first because such a name is a type, never an array. An extern
            // array counts as merely declared only when no "=" follows.
            if (specifiers.Typedef)
                types.Define(d.Name, TypeOf(specifiers, d));
            else if (tokens.Peek().Is('='))
                Initializer(specifiers, d);
            else if (specifiers.Extern && !d.Sizes.empty())
                sink.Declared(d.Name);
            if (tokens.Peek().Is(',')) {
                tokens.Take();
                continue;
            }
            if (tokens.Peek().Is(';'))
                tokens.Take();
            else
                SkipStatement();
            return;
        }
    }

    // The words before the first declarator, the declarator's name last among them; false for
    // a statement that is no declaration read here.
    bool Specifiers(TSpecifiers& specifiers, int nesting)
    {
        // Takes every word in a row, the name included: "unsigned char tiles[4]" stops at the '['
        // with three words, and Declarator then takes "tiles" off the end.
        while (tokens.Peek().Kind == TCToken::Word) {
            const std::string word(tokens.Take().Text);
            if (IsAttribute(word)) {
                if (tokens.Peek().Is('('))
                    tokens.SkipGroup();
            } else if (word == "typedef") {
                specifiers.Typedef = true;
            } else if (word == "extern") {
                specifiers.Extern = true;
            } else if (word == "struct" || word == "union" || word == "enum") {
                Tagged(word, specifiers, nesting);
            } else if (!IsQualifier(word)) {
                specifiers.Words.push_back(word);
                if (specifiers.Words.size() > MaxSpecifierWords)
                    return false;
            }
        }
        return true;
    }

    // Handles what follows struct, union or enum: a tag, a body, both or neither. The kind is part
    // of the key, so "struct sprite" and a typedef named sprite stay apart.
    void Tagged(const std::string& kind, TSpecifiers& specifiers, int nesting)
    {
        std::string tag;
        if (tokens.Peek().Kind == TCToken::Word && !IsQualifier(std::string(tokens.Peek().Text)))
            tag = std::string(tokens.Take().Text);
        specifiers.TaggedName = kind + (tag.empty() ? "" : " " + tag);
        if (!tokens.Peek().Is('{')) {
            specifiers.Tagged = types.Named(specifiers.TaggedName);
            return;
        }
        if (kind == "enum") {
            tokens.SkipGroup();
            specifiers.Tagged = types.Named(specifiers.TaggedName);
        } else {
            specifiers.Tagged = StructBody(kind, nesting + 1);
        }
        // A body without a tag can be used only by the declarators that follow it, so nothing is
        // stored.
        if (!tag.empty())
            types.Define(specifiers.TaggedName, *specifiers.Tagged);
    }

    // The members of a struct, each an integer, an array of them or a struct of them.
    TCType StructBody(const std::string& kind, int nesting)
    {
        // The outermost body has nesting 1, so the ninth level is skipped whole. This bounds the
        // recursion through Specifiers and Tagged.
        if (nesting > MaxStructNesting) {
            tokens.SkipGroup();
            return TCType::Refused(TCType::Other, "structs nested deeper than " +
                                                      std::to_string(MaxStructNesting));
        }
        tokens.Take(); // the '{'
        std::vector<TCShapePtr> members;
        std::string why;
        // A refused member does not end the loop: the rest are still read to reach the closing
        // brace, and why keeps the first reason.
        while (!tokens.AtEnd() && !tokens.Peek().Is('}')) {
            TSpecifiers specifiers;
            const bool read = Specifiers(specifiers, nesting) && Members(specifiers, members, why);
            if (!read && why.empty())
                why = "whose members are not all integers";
            if (!read)
                SkipMember();
        }
        if (!tokens.AtEnd())
            tokens.Take();
        // Its members were read all the same, which moves the cursor past them and defines structs
        // tagged inside.
        if (kind == "union")
            return TCType::Refused(TCType::Other, "a union, which is not read (only structs of "
                                                  "integers)");
        auto shape = why.empty() ? StructShape(std::move(members)) : nullptr;
        if (!shape && why.empty())
            why = "nested deeper than " + std::to_string(MaxShapeDepth) + " arrays and structs";
        return shape ? TCType::Of(std::move(shape)) : TCType::Refused(TCType::Other, why);
    }

    // The declarators of one member declaration, up to its ";"; false where one is no member
    // read here (a function, a bit-field).
    bool Members(TSpecifiers& specifiers, std::vector<TCShapePtr>& members, std::string& why)
    {
        for (bool first = true;; first = false) {
            TDeclarator d;
            if (!Declarator(specifiers, d, first) || d.Function)
                return false;
            if (tokens.Peek().Is(':')) {
                why = why.empty() ? "whose member " + d.Name + " is a bit-field" : why;
                return false;
            }
            const TCType member = TypeOf(specifiers, d);
            // Once why is set the shape is never built, so members left out here cannot shift the
            // layout of the ones kept.
            if (!member.Shape() && why.empty())
                why = "whose member " + d.Name + " is of " + member.Why(TypeName(specifiers, d));
            else if (members.size() == MaxMembers && why.empty())
                why = "with more than " + std::to_string(MaxMembers) + " members";
            else if (member.Shape() && members.size() < MaxMembers)
                members.push_back(member.Shape());
            if (tokens.Peek().Is(';')) {
                tokens.Take();
                return true;
            }
            if (!tokens.Peek().Is(','))
                return false;
            tokens.Take();
        }
    }

    // The declarator's name, pointers and sizes; false when there is no name.
    bool Declarator(TSpecifiers& specifiers, TDeclarator& d, bool first)
    {
        // A qualifier is passed over only after a star, as in "u8 *const p"; with no star, a word
        // is left to be read as the name.
        while (tokens.Peek().Is('*') || (d.Pointers > 0 && tokens.Peek().Kind == TCToken::Word &&
                                         IsQualifier(std::string(tokens.Peek().Text)))) {
            d.Pointers += tokens.Peek().Is('*');
            tokens.Take();
        }
        // Without a tagged type two words are needed, a type and a name, so "x = 5" is no
        // declaration; after "struct sprite" one is enough. Taking the name off Words leaves the
        // bare type for the later declarators.
        if (first && d.Pointers == 0) {
            // The name was read as the last of the specifier words.
            if (specifiers.Words.empty() || (!specifiers.Tagged && specifiers.Words.size() < 2))
                return false;
            d.Name = specifiers.Words.back();
            specifiers.Words.pop_back();
        } else if (tokens.Peek().Kind == TCToken::Word) {
            d.Name = std::string(tokens.Take().Text);
        } else {
            return false;
        }
        d.Function = tokens.Peek().Is('(');
        while (!d.Function && tokens.Peek().Is('['))
            Size(d);
        // Attributes and macros after the name ("PROGMEM", "__attribute__((aligned(2)))").
        while (!d.Function && tokens.Peek().Kind == TCToken::Word) {
            tokens.Take();
            if (tokens.Peek().Is('('))
                tokens.SkipGroup();
        }
        return true;
    }

    // One "[...]": a number, a name defined as one, none, or an expression (then the list
    // decides).
    void Size(TDeclarator& d)
    {
        const int line = tokens.Peek().Line;
        tokens.Take();
        std::vector<TCToken> inside;
        while (!tokens.AtEnd() && !tokens.Peek().Is(']')) {
            // Three tokens are enough to tell one token, or a sign and one more, from a longer
            // expression.
            if (inside.size() < 3)
                inside.push_back(tokens.Peek());
            if (tokens.Peek().Is('(') || tokens.Peek().Is('[') || tokens.Peek().Is('{'))
                tokens.SkipGroup();
            else
                tokens.Take();
        }
        if (!tokens.AtEnd())
            tokens.Take();
        const bool hasSign = inside.size() == 2 && (inside[0].Is('-') || inside[0].Is('+'));
        TCDimension size;
        // "[16]" gives 16 and "[+4]" gives 4; "[]" and "[2 * 8]" leave Count empty.
        if ((inside.size() == 1 || hasSign) && inside.back().Kind == TCToken::Number)
            size.Count = IntegerValue(inside.back().Text);
        // A name the source defines as a number is that number; any other the list decides.
        if (inside.size() == 1 && inside[0].Kind == TCToken::Word)
            size.Count = tokens.Defined(inside[0].Text);
        if (hasSign && inside[0].Is('-') && size.Count) {
            if (!d.SizeError)
                d.SizeError = TRefusal{AtLine(line) + "-" + Quoted(inside.back().Text) +
                                       " is no size for an array (it holds 0 or more elements)"};
            size.Count.reset();
        }
        if (d.Sizes.size() == MaxSizes && !d.SizeError)
            d.SizeError = TRefusal{AtLine(line) + "more than " + std::to_string(MaxSizes) +
                                   " sizes, more than an array of tiles has"};
        if (d.Sizes.size() < MaxSizes)
            d.Sizes.push_back(size);
    }

    // The declarator's type: the element it names, in arrays of the declarator's sizes (a
    // typedef's or a member's, which must be numbers).
    TCType TypeOf(const TSpecifiers& specifiers, const TDeclarator& d)
    {
        TCType type = ElementOf(specifiers, d);
        // Works from the innermost size outwards: for "u8 a[2][3]" it makes 3 of u8, then 2 of
        // those. An element without a shape skips the loop and keeps its own reason.
        for (auto size = d.Sizes.rbegin(); size != d.Sizes.rend() && type.Shape(); ++size) {
            if (!size->Count)
                return TCType::Refused(TCType::Other, "an array whose size is no plain number");
            if (auto array = ArrayShape(*size->Count, type.Shape()))
                type = TCType::Of(std::move(array));
            else
                return TCType::Refused(TCType::Other, "nested deeper than " +
                                                          std::to_string(MaxShapeDepth) +
                                                          " arrays and structs");
        }
        return type;
    }

    TCType ElementOf(const TSpecifiers& specifiers, const TDeclarator& d) const
    {
        if (d.Pointers > 0)
            return TCType::Refused(TCType::Other, "pointers, not integers");
        return specifiers.Tagged ? *specifiers.Tagged : types.Named(Joined(specifiers.Words));
    }

    static std::string TypeName(const TSpecifiers& specifiers, const TDeclarator& d)
    {
        const std::string name =
            specifiers.Tagged ? specifiers.TaggedName : Joined(specifiers.Words);
        return d.Pointers > 0 ? name + " *" : name;
    }

    void Initializer(const TSpecifiers& specifiers, const TDeclarator& d)
    {
        tokens.Take(); // the '='
        // A string or a single value is passed over, and so is a list for a name without its own
        // "[ ]", even if its typedef is an array.
        if (!tokens.Peek().Is('{') || d.Sizes.empty())
            return SkipInitializer();
        TFoundArray found{d.Name, "", false, {}};
        const std::string type = TypeName(specifiers, d);
        const TCType element = ElementOf(specifiers, d);
        // The widths of one element's integers repeat along the array; there are none to use when
        // the element alone is beyond mostBytes. An empty list of widths has to be refused below,
        // because the list reader divides by their count to find each number's width.
        const auto widths = element.Shape() ? Widths(*element.Shape(), mostBytes)
                                            : std::optional<std::vector<int>>();
        if (!element.Shape())
            found.Unreadable = element.Why(type);
        else if (widths && widths->empty())
            found.Unreadable = type + ", which holds no integers";
        found.OfBytes = widths && std::all_of(widths->begin(), widths->end(),
                                              [](int width) { return width == 1; });
        // Each branch has to leave the cursor behind the list's closing brace, or at the end of
        // the text; lists.Read does so itself, even when it refuses.
        if (!found.Unreadable.empty()) {
            tokens.SkipGroup();
        } else if (d.SizeError || !widths) {
            found.Integers =
                d.SizeError ? *d.SizeError : TRefusal{AtLine(tokens.Peek().Line) + beyond};
            tokens.SkipGroup();
        } else {
            found.Integers = lists.Read(d.Sizes, *element.Shape(), *widths);
        }
        stopped = !sink.Found(std::move(found));
    }

    // An initializer of anything but an array: passed over to its "," or ";".
    void SkipInitializer()
    {
        // Groups are skipped whole, so in "= f(1, 2), b" the comma that ends the initializer is
        // the one after the ")".
        while (!tokens.AtEnd() && !tokens.Peek().Is(',') && !tokens.Peek().Is(';') &&
               !tokens.Peek().Is('}')) {
            if (tokens.Peek().Is('(') || tokens.Peek().Is('[') || tokens.Peek().Is('{'))
                tokens.SkipGroup();
            else
                tokens.Take();
        }
    }

    // To the statement's ";", or to the brace that opens or closes a block.
    void SkipStatement()
    {
        // For "if (x) {" this passes the group and stops at the brace, so the block's own
        // declarations are read next.
        while (!tokens.AtEnd()) {
            const TCToken& next = tokens.Peek();
            if (next.Is(';')) {
                tokens.Take();
                return;
            }
            if (next.Is('{') || next.Is('}'))
                return;
            if (next.Is('(') || next.Is('['))
                tokens.SkipGroup();
            else
                tokens.Take();
        }
    }

    // To the member's ";" (taken) or the struct's "}" (not taken).
    void SkipMember()
    {
        // Braces are skipped as a group here, unlike in SkipStatement, because nothing inside a
        // struct is reported as an array. The struct's own "}" is left for StructBody to take.
        while (!tokens.AtEnd() && !tokens.Peek().Is('}')) {
            if (tokens.Peek().Is(';')) {
                tokens.Take();
                return;
            }
            if (tokens.Peek().Is('(') || tokens.Peek().Is('[') || tokens.Peek().Is('{'))
                tokens.SkipGroup();
            else
                tokens.Take();
        }
    }

    // Declared before lists, which is given a reference to it and must move this same cursor.
    TCTokens tokens;
    TCTypes types;
    TCListReader lists;
    std::size_t mostBytes;
    std::string beyond;
    TArraySink& sink;
    bool stopped = false;
};

} // namespace

void ReadCArrays(std::string_view text, const TSourceReading& reading, TArraySink& sink)
{
    TCReader(text, reading, sink).Read();
}
