// Version file names: "S.N-S.N.version", each S twenty digits of the seconds offset by 2^63 (so
// that negative times sort first), each N nine digits of nanoseconds.
#include "history/VersionNames.h"

#include <limits>

namespace {

// Turns a pair of times into a file name of one width and reads such a name back. StampText flips
// the top bit of the seconds by XOR with Offset and ReadStamp flips it back, so the two must
// change together, and StampWidth with them. ParseVersionFileName picks the form by the exact
// length of the name before indexing into it. The readers rely on that and make no bounds checks
// of their own.
constexpr std::uint64_t Offset = std::uint64_t{1} << 63;
constexpr std::size_t StampWidth = 20 + 1 + 9;
const std::string Suffix = ".version";

std::string Digits(std::uint64_t value, std::size_t width)
{
    std::string text(width, '0');
    // Fills from the right and stops when the value runs out, so 42 in width 5 gives 00042. A
    // value with more digits than the width would lose its leading ones.
    for (std::size_t i = width; i-- > 0 && value > 0; value /= 10)
        text[i] = static_cast<char>('0' + value % 10);
    return text;
}

// The value of exactly `width` decimal digits at `at`; nullopt for anything else or an overflow.
std::optional<std::uint64_t> ReadDigits(const std::string& text, std::size_t at, std::size_t width)
{
    std::uint64_t value = 0;
    for (std::size_t i = at; i < at + width; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9')
            return std::nullopt;
        const auto digit = static_cast<std::uint64_t>(c - '0');
        // Tested before multiplying, because unsigned arithmetic wraps silently: after
        // 1844674407370955161 a digit of 5 still fits and a 6 does not.
        if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / 10)
            return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

std::string StampText(TTimeStamp t)
{
    // Second -1 becomes 2^63 - 1 and second 0 becomes 2^63, so the order of the text follows the
    // order of the times across 1970.
    const std::uint64_t biased = static_cast<std::uint64_t>(t.Seconds) ^ Offset;
    return Digits(biased, 20) + "." + Digits(static_cast<std::uint64_t>(t.Nanoseconds), 9);
}

std::optional<TTimeStamp> ReadStamp(const std::string& text, std::size_t at)
{
    const auto biased = ReadDigits(text, at, 20);
    const auto nanos = ReadDigits(text, at + 21, 9);
    if (!biased || text[at + 20] != '.' || !nanos || *nanos >= 1000000000)
        return std::nullopt;
    return TTimeStamp{static_cast<std::int64_t>(*biased ^ Offset),
                      static_cast<std::int32_t>(*nanos)};
}

std::optional<TTimeStamp> ReadNanosecondCount(const std::string& text, std::size_t at)
{
    const auto ns = ReadDigits(text, at, 19);
    // Nineteen digits reach past the largest signed 64-bit count, 9223372036854775807.
    if (!ns || *ns > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
        return std::nullopt;
    return TTimeStamp{static_cast<std::int64_t>(*ns / 1000000000),
                      static_cast<std::int32_t>(*ns % 1000000000)};
}

bool EndsWithSuffix(const std::string& name, std::size_t stem)
{
    // The size is compared first, so that compare starts within the name.
    return name.size() == stem + Suffix.size() && name.compare(stem, Suffix.size(), Suffix) == 0;
}

} // namespace

TTimeStamp Later(TTimeStamp t)
{
    if (t.Nanoseconds < 999999999)
        return TTimeStamp{t.Seconds, t.Nanoseconds + 1};
    // The last representable nanosecond has no successor and is returned unchanged.
    if (t.Seconds == std::numeric_limits<std::int64_t>::max())
        return t;
    return TTimeStamp{t.Seconds + 1, 0};
}

std::int64_t SecondsBetween(TTimeStamp from, TTimeStamp to)
{
    std::int64_t difference = 0;
    if (!__builtin_sub_overflow(to.Seconds, from.Seconds, &difference))
        return difference;
    // The subtraction overflows only for operands of opposite sign, so comparing them tells which
    // end to saturate to.
    return to.Seconds > from.Seconds ? std::numeric_limits<std::int64_t>::max()
                                     : std::numeric_limits<std::int64_t>::min();
}

std::string VersionFileName(const TVersionName& version)
{
    return StampText(version.Kept) + "-" + StampText(version.Saved) + Suffix;
}

std::optional<TVersionName> ParseVersionFileName(const std::string& name)
{
    // The stem is 61 characters here and 39 in the earlier form, so a name can match only one of
    // the two.
    if (EndsWithSuffix(name, 2 * StampWidth + 1) && name[StampWidth] == '-') {
        const auto kept = ReadStamp(name, 0);
        const auto saved = ReadStamp(name, StampWidth + 1);
        if (kept && saved)
            return TVersionName{*kept, *saved};
        return std::nullopt;
    }
    if (EndsWithSuffix(name, 2 * 19 + 1) && name[19] == '-') {
        const auto kept = ReadNanosecondCount(name, 0);
        const auto saved = ReadNanosecondCount(name, 20);
        if (kept && saved)
            return TVersionName{*kept, *saved};
    }
    return std::nullopt;
}
