// A count and its word, as every message that gives a size writes it.
#include "core/Counts.h"

#include <gtest/gtest.h>

#include <limits>

// Checks CountOf against a table of counts, word pairs and the exact text expected for each.
TEST(CountOf, TakesTheSingularForOneAloneAndThePluralOtherwise)
{
    struct TCase
    {
        std::uint64_t Count;
        const char* One;
        const char* Many;
        const char* Written;
    };
    // Only the value 1 is singular: 11 and 101 end in 1 and still take the plural. The last row is
    // 2^64 - 1, whose digits must come out unsigned and whole.
    const TCase cases[] = {
        {0, "byte", "bytes", "0 bytes"},
        {1, "byte", "bytes", "1 byte"},
        {2, "byte", "bytes", "2 bytes"},
        {16384, "byte", "bytes", "16384 bytes"},
        {1, "entry", "entries", "1 entry"},
        {11, "entry", "entries", "11 entries"},
        {101, "pixel", "pixels", "101 pixels"},
        {std::numeric_limits<std::uint64_t>::max(), "byte", "bytes", "18446744073709551615 bytes"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(CountOf(c.Count, c.One, c.Many), c.Written) << c.Count << " " << c.Many;
}
