// Letters in either case and digits in a base, for the readers of C and assembler and for the
// words a source may not use.
#include "sources/SourceSpelling.h"

#include <algorithm>
#include <cctype>

std::string Lowered(std::string_view word)
{
    std::string lower(word);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

std::optional<long long> DigitsValue(std::string_view digits, int base)
{
    if (digits.empty())
        return std::nullopt;
    long long value = 0;
    for (const char c : digits) {
        const int lower = std::tolower(static_cast<unsigned char>(c));
        const int digit = std::isdigit(lower)              ? lower - '0'
                          : (lower >= 'a' && lower <= 'f') ? lower - 'a' + 10
                                                           : 99;
        if (digit >= base)
            return std::nullopt;
        if (value <= (1LL << 40))
            value = value * base + digit;
    }
    return value;
}
