// A private history of the versions that saves replaced. Before the safe writer replaces a
// file, its contents are kept as a version under the user's state folder, one folder a file;
// nothing in the editor's window changes for it.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// How much is kept: the newest versions of each file, and beyond the first few, none older than
// this many days.
struct THistoryLimits
{
    static constexpr std::size_t MaxVersions = 100;
    static constexpr std::size_t AlwaysKept = 10;
    static constexpr int MaxAgeDays = 90;
    // A file larger than this is not kept (a bank is at most 8 KiB; pictures may be large).
    static constexpr std::size_t MaxBytes = 64u << 20;
};

struct THistoryVersion
{
    std::string Path;     // the version's own file in the history
    std::int64_t KeptNs;  // when the save replaced it, in nanoseconds since 1970
    std::int64_t SavedNs; // when it had been written: the replaced file's modification time
    std::uint64_t Size;
};

// Whether versions are kept: not when MORAVANE_HISTORY is "off".
bool HistoryEnabled();
// $XDG_STATE_HOME/moravane/history, else ~/.local/state/moravane/history; "" with no home.
std::string HistoryRoot();
// The file's absolute path with links followed, by which its history is found.
std::string HistoryKey(const std::string& file);

// Keeps the file's current contents as its newest version, unless they equal the newest kept
// one or the contents about to replace them, then drops what the limits no longer allow.
// Returns "" when done, else the reason.
std::string KeepVersion(const std::string& file, const std::vector<std::uint8_t>& replacement);
// The file's kept versions, newest first.
std::vector<THistoryVersion> Versions(const std::string& file);
// The contents of version n (1 = newest); nullopt when there is no such version.
std::optional<std::vector<std::uint8_t>> ReadVersion(const std::string& file, std::size_t n);
// The contents of a version that Versions listed; nullopt when it cannot be read.
std::optional<std::vector<std::uint8_t>> ReadVersion(const THistoryVersion& version);

// Keeps a version before every replacing save from now on, unless history is off; `warn` gets
// the file and the reason when one could not be kept, and the save goes on.
void InstallHistory(std::function<void(const std::string& file, const std::string& why)> warn);
