// mvtiles: the two kinds of failure, and reading a command's words into files and options.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// A problem with an input or an output: exit code 1 and the line "FILE: what went wrong".
struct EInputError : std::runtime_error
{
    EInputError(const std::string& file, const std::string& problem);
};

// A problem with the command line: exit code 2 and the line "ARGUMENT: what is wrong" (just
// what is wrong when no argument is to blame).
struct EUsageError : std::runtime_error
{
    EUsageError(const std::string& argument, const std::string& problem);
};

// The whole number `text` from low to high, or a usage error naming `owner` (a command or an
// option) and what the number stands for.
int NumberArgument(const std::string& owner, const std::string& what,
                   const std::optional<std::string>& text, int low, int high);

// One option a command takes: a flag, a whole number in a range, one word of a list (an
// empty list takes any word), or a flag that a number may follow (the next word, when it is
// all digits). An option that takes a value takes one, unless it Repeats: given twice with
// two values, it is refused.
struct TOptionSpec
{
    enum TKind
    {
        Flag,
        Number,
        Word,
        OptionalNumber
    };
    std::string Name;
    TKind Kind = Flag;
    std::string Meaning; // what the value stands for in messages: "N", "IDENT"
    int Low = 0;
    int High = 0;
    std::vector<std::string> Choices;
    bool Repeats = false; // each time it is given adds a value (--bank B2 --bank B3)
};

// A command's arguments from `first` on: its files in order, and its options by name. Any word
// beginning with "-" other than "-" itself is an option.
class TCommandLine
{
public:
    TCommandLine(const std::vector<std::string>& args, std::size_t first, std::string command,
                 std::vector<TOptionSpec> options);

    // Checks the count of files against their names in the usage text; the optional ones come
    // last and may be left out.
    void ExpectFiles(const std::vector<std::string>& required,
                     const std::vector<std::string>& optional = {}) const;
    std::size_t FileCount() const { return files.size(); }
    const std::string& File(std::size_t index) const { return files[index]; }

    bool Flag(const std::string& name) const;
    std::optional<int> Number(const std::string& name) const;
    std::optional<std::string> Word(const std::string& name) const;
    // Every value of an option that repeats, in the order given.
    std::vector<std::string> Words(const std::string& name) const;

private:
    const TOptionSpec& Rule(const std::string& name) const;
    void Add(const TOptionSpec& rule, const std::string& value);
    std::string command;
    std::vector<TOptionSpec> rules;
    std::vector<std::string> files;
    std::vector<std::pair<std::string, std::string>> given; // option and value, in order
};
