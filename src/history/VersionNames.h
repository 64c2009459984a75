// The names of version files: when a version was kept and when it had been saved, in a form of
// one width for every 64-bit time, so that names sort as the versions were kept.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// A time as the system gives it: seconds since 1970 (negative before) and nanoseconds.
struct TTimeStamp
{
    std::int64_t Seconds = 0;
    std::int32_t Nanoseconds = 0;
    auto operator<=>(const TTimeStamp&) const = default;
};

// The next nanosecond.
TTimeStamp Later(TTimeStamp t);
// Whole seconds from `from` to `to`, saturated instead of overflowing.
std::int64_t SecondsBetween(TTimeStamp from, TTimeStamp to);

struct TVersionName
{
    TTimeStamp Kept;
    TTimeStamp Saved;
};

std::string VersionFileName(const TVersionName& version);
// The times in a version file's name; nullopt for any other name. Names of the earlier form,
// two nineteen-digit nanosecond counts, are read too.
std::optional<TVersionName> ParseVersionFileName(const std::string& name);
