// Digits in each base the readers of C and assembler take, and words in either case.
#include "sources/SourceSpelling.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

struct DigitsCase
{
    std::string_view Digits;
    int Base;
    std::optional<long long> Value;
};

const std::vector<DigitsCase> DigitsCases = {
    {"27", 10, 27},
    {"1b", 16, 27},
    {"1B", 16, 27},
    {"11011", 2, 27},
    {"33", 8, 27},
    {"0", 2, 0},
    {"00ff", 16, 255},
    {"4294967295", 10, 4294967295},
    {"ffffffff", 16, 0xffffffff},
    {"", 10, std::nullopt},
    {"2", 2, std::nullopt},
    {"8", 8, std::nullopt},
    {"1a", 10, std::nullopt},
    {"g", 16, std::nullopt},
    {"1 2", 10, std::nullopt},
    {"-1", 10, std::nullopt},
    {"1.5", 10, std::nullopt},
};

} // namespace

TEST(SourceSpelling, DigitsInEachBase)
{
    for (const DigitsCase& c : DigitsCases) {
        SCOPED_TRACE(std::string(c.Digits) + " in base " + std::to_string(c.Base));
        EXPECT_EQ(DigitsValue(c.Digits, c.Base), c.Value);
    }
}

// A number far past any 4-byte integer stays past it, never wrapping into range, and every
// digit of it is still checked.
TEST(SourceSpelling, LongNumbersStayBeyondEveryIntegerRead)
{
    constexpr long long beyond = std::numeric_limits<std::uint32_t>::max();
    for (const auto& [digits, base] : std::vector<std::pair<std::string, int>>{
             {std::string(40, '9'), 10},
             {std::string(40, 'f'), 16},
             {std::string(200, '1'), 2},
             {std::string(60, '7'), 8},
             {"18446744073709551616", 10}, // 2^64, which a 64-bit count would wrap to 0
         }) {
        SCOPED_TRACE(digits);
        const auto value = DigitsValue(digits, base);
        ASSERT_TRUE(value);
        EXPECT_GT(*value, beyond);
        EXPECT_EQ(DigitsValue(digits + "x", base), std::nullopt);
    }
}

// Only ASCII capitals change, whatever the locale, so a word of UTF-8 keeps its bytes.
TEST(SourceSpelling, LoweredChangesOnlyAsciiCapitals)
{
    EXPECT_EQ(Lowered("DB"), "db");
    EXPECT_EQ(Lowered(".Byte dc.W _X1"), ".byte dc.w _x1");
    EXPECT_EQ(Lowered("\xC3\x89T\xC3\xA9"), "\xC3\x89t\xC3\xA9");
    EXPECT_EQ(Lowered(""), "");
}
