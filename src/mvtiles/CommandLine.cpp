// Parsing of mvtiles's command lines; every usage message names the argument it is about.
#include "mvtiles/CommandLine.h"

#include <algorithm>
#include <charconv>

// Parses a command's arguments into file names and options, following the option rules the command
// supplies. The TCommandLine constructor does it in one pass: Rule finds the option,
// NumberArgument or the choice list checks its value, and Add stores it as text in given. Bad
// options throw during construction, so the query methods work on checked values. The number of
// files is checked only when the command calls ExpectFiles.
EInputError::EInputError(const std::string& file, const std::string& problem)
    : std::runtime_error(file + ": " + problem)
{}

EUsageError::EUsageError(const std::string& argument, const std::string& problem)
    : std::runtime_error(argument.empty() ? problem : argument + ": " + problem)
{}

namespace {

// The whole text must be a number that fits an int: "12x", "+5", an empty text and an overflowing
// one all give nothing, while "-3" is accepted.
std::optional<int> ParseInt(const std::string& text)
{
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || text.empty())
        return std::nullopt;
    return value;
}

bool IsDigits(const std::string& text)
{
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

std::string WholeNumber(int low, int high)
{
    return "a whole number from " + std::to_string(low) + " to " + std::to_string(high);
}

// Puts last before the final word and commas between the others: "a", "b", "c" with " or " gives
// "a, b or c".
std::string Joined(const std::vector<std::string>& words, const std::string& last)
{
    std::string text;
    for (std::size_t i = 0; i < words.size(); ++i)
        text += (i == 0 ? "" : i + 1 == words.size() ? last : ", ") + words[i];
    return text;
}

// A value as a message shows it; an OptionalNumber given without its number has none.
std::string Quoted(const std::string& value)
{
    return value.empty() ? "no value" : value;
}

} // namespace

// Both bounds are inclusive. A missing value is reported under the owner alone, a bad one together
// with the text that was given.
int NumberArgument(const std::string& owner, const std::string& what,
                   const std::optional<std::string>& text, int low, int high)
{
    if (!text)
        throw EUsageError(owner, "needs " + what + ", " + WholeNumber(low, high));
    const auto n = ParseInt(*text);
    if (!n || *n < low || *n > high)
        throw EUsageError(owner + " " + *text, what + " must be " + WholeNumber(low, high));
    return *n;
}

TCommandLine::TCommandLine(const std::vector<std::string>& args, std::size_t first,
                           std::string command, std::vector<TOptionSpec> options)
    : command(std::move(command)), rules(std::move(options))
{
    for (std::size_t i = first; i < args.size(); ++i) {
        const std::string& a = args[i];
        // A lone "-" is kept as a file name because it stands for standard input or output.
        // Anything longer that starts with '-' must match a rule.
        if (a.size() < 2 || a[0] != '-') {
            files.push_back(a);
            continue;
        }
        const TOptionSpec& rule = Rule(a);
        std::string value;
        if (rule.Kind == TOptionSpec::OptionalNumber) {
            // The next argument is taken only when it is all digits; otherwise it stays for the
            // next turn of the loop and value remains empty. A number out of range is still taken,
            // and refused, not treated as a file name.
            if (i + 1 < args.size() && IsDigits(args[i + 1]))
                value =
                    std::to_string(NumberArgument(a, rule.Meaning, args[++i], rule.Low, rule.High));
        } else if (rule.Kind != TOptionSpec::Flag) {
            // Takes the next argument even when it starts with '-', so a negative number reaches
            // the range check instead of being looked up as an option.
            const std::optional<std::string> text =
                i + 1 < args.size() ? std::optional(args[++i]) : std::nullopt;
            // Converting to int and back gives each number one spelling, so "07" and "7" count as
            // the same value in Add.
            if (rule.Kind == TOptionSpec::Number)
                value = std::to_string(NumberArgument(a, rule.Meaning, text, rule.Low, rule.High));
            else if (!text)
                throw EUsageError(a, "needs " + rule.Meaning);
            else if (!rule.Choices.empty() && std::find(rule.Choices.begin(), rule.Choices.end(),
                                                        *text) == rule.Choices.end())
                throw EUsageError(a + " " + *text,
                                  rule.Meaning + " must be " + Joined(rule.Choices, " or "));
            else
                value = *text;
        }
        Add(rule, value);
    }
}

// Repeating an option with the same value is accepted; a different value is refused unless the
// rule allows repeats. Flags carry no value, so they skip the check.
void TCommandLine::Add(const TOptionSpec& rule, const std::string& value)
{
    if (!rule.Repeats && rule.Kind != TOptionSpec::Flag)
        for (const auto& [option, text] : given)
            if (option == rule.Name && text != value)
                throw EUsageError(rule.Name, "given twice, as " + Quoted(text) + " and " +
                                                 Quoted(value) + "; it takes one " +
                                                 (rule.Meaning.empty() ? "value" : rule.Meaning));
    given.emplace_back(rule.Name, value);
}

// The reference points into rules, so it is valid only while this object lives and rules is
// unchanged.
const TOptionSpec& TCommandLine::Rule(const std::string& name) const
{
    for (const TOptionSpec& rule : rules)
        if (rule.Name == name)
            return rule;
    throw EUsageError(name, "not an option of " + command);
}

void TCommandLine::ExpectFiles(const std::vector<std::string>& required,
                               const std::vector<std::string>& optional) const
{
    // The count of files given is also the index of the first missing name: one file for "IN" and
    // "OUT" reports OUT.
    if (files.size() < required.size())
        throw EUsageError(command, required[files.size()] + " is missing");
    if (files.size() > required.size() + optional.size()) {
        std::vector<std::string> names = required;
        names.insert(names.end(), optional.begin(), optional.end());
        throw EUsageError(files[names.size()],
                          "one argument too many: " + command + " takes " + Joined(names, " and "));
    }
}

// True for an option of whatever kind that was given, which tells an OptionalNumber without its
// number from one left out.
bool TCommandLine::Flag(const std::string& name) const
{
    return std::any_of(given.begin(), given.end(), [&](const auto& g) { return g.first == name; });
}

// The last value given wins; Words returns them all in command-line order.
std::optional<std::string> TCommandLine::Word(const std::string& name) const
{
    std::optional<std::string> value;
    for (const auto& [option, text] : given)
        if (option == name)
            value = text;
    return value;
}

std::vector<std::string> TCommandLine::Words(const std::string& name) const
{
    std::vector<std::string> values;
    for (const auto& [option, text] : given)
        if (option == name)
            values.push_back(text);
    return values;
}

// Gives nothing both when the option is absent and when an OptionalNumber came without a number,
// since its stored text is empty; Flag tells the two apart.
std::optional<int> TCommandLine::Number(const std::string& name) const
{
    const auto text = Word(name);
    return text ? ParseInt(*text) : std::nullopt;
}
