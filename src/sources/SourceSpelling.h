// Words and numbers as a game's sources spell them: letters in either case, digits in a base.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The word with its ASCII capitals made small ("DB" gives "db"); other bytes stay as they are.
std::string Lowered(std::string_view word);

// The value of digits in `base` (2 to 16; letters a to f in either case); nullopt for no digits
// or one that is no digit of the base. Past any 4-byte integer the digits are still checked but
// no longer counted, so that a long number can neither overflow nor wrap into range.
std::optional<long long> DigitsValue(std::string_view digits, int base);
