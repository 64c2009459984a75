// A count written out with the word that fits it, as messages and reports give sizes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// "1 byte", "0 bytes", "3 entries": the count, a space, then `one` for 1 and `many` otherwise.
inline std::string CountOf(std::uint64_t count, std::string_view one, std::string_view many)
{
    std::string text = std::to_string(count);
    text += ' ';
    text += count == 1 ? one : many;
    return text;
}
