// Version file names for every 64-bit time: one width, read back exactly, sorted as the times.
#include "history/VersionNames.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace {

// Both ends of the range of seconds, where a sign or an overflow would first spoil a name.
constexpr std::int64_t Min = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t Max = std::numeric_limits<std::int64_t>::max();

// In the order of time.
const std::vector<TTimeStamp> Stamps = {
    {Min, 0},         {Min, 999999999}, {-2208988800, 0}, // 1900-01-01
    {-1, 999999999},  {0, 0},           {0, 1},           {1798147606, 915583685},
    {10413792000, 0}, // 2300-01-01, past what nanoseconds since 1970 can count
    {Max, 999999999},
};

} // namespace

TEST(VersionNames, EveryTimeHasOneWidthAndReadsBack)
{
    // Nine stamps in both places give 81 pairs, so a mix-up of the kept and saved times shows.
    for (const TTimeStamp& kept : Stamps)
        for (const TTimeStamp& saved : Stamps) {
            const std::string name = VersionFileName(TVersionName{kept, saved});
            SCOPED_TRACE(name);
            // Text order can follow the order of time only while names have one width: unpadded,
            // 10 would sort before 9.
            EXPECT_EQ(name.size(), 69u);
            const auto back = ParseVersionFileName(name);
            ASSERT_TRUE(back);
            EXPECT_EQ(back->Kept, kept);
            EXPECT_EQ(back->Saved, saved);
        }
}

TEST(VersionNames, NamesSortAsTheTimesTheyWereKept)
{
    std::vector<std::string> names;
    // The saved time stays the same, so the kept time alone decides the order.
    for (const TTimeStamp& kept : Stamps)
        names.push_back(VersionFileName(TVersionName{kept, {0, 0}}));
    // Stamps runs from the earliest time to the latest, negative seconds included, so the names
    // must already be in order.
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
}

TEST(VersionNames, EarlierNamesAndOthers)
{
    // The 19-digit form counts nanoseconds since 1970: 1798147606915583685 splits into 1798147606
    // s and 915583685 ns.
    const auto earlier = ParseVersionFileName("1798147606915583685-0000000000000000123.version");
    ASSERT_TRUE(earlier);
    EXPECT_EQ(earlier->Kept, (TTimeStamp{1798147606, 915583685}));
    EXPECT_EQ(earlier->Saved, (TTimeStamp{0, 123}));
    const std::string good = VersionFileName(TVersionName{{5, 6}, {7, 8}});
    // The file named path lies beside the versions and holds the key, so it must not parse as one.
    for (const std::string& other : {
             std::string("path"), std::string("lock"), good + ".tmp", "." + good,
             good.substr(0, 30) + "x" + good.substr(31), // a nanosecond that is not a digit
             std::string(20, '9') + good.substr(20),     // seconds past 2^64
             std::string("9999999999999999999-0000000000000000000.version"), // past 2^63 ns
         })
        EXPECT_FALSE(ParseVersionFileName(other)) << other;
    // One nanosecond more carries into the seconds.
    EXPECT_EQ(Later({3, 999999999}), (TTimeStamp{4, 0}));
    // Max - Min is 2^64 - 1, too large for 64 signed bits, so the result stops at the limit.
    EXPECT_EQ(SecondsBetween({Min, 0}, {Max, 0}), Max);
    EXPECT_EQ(SecondsBetween({Max, 0}, {Min, 0}), Min);
}
