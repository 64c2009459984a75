// A private history of the versions that saves replaced. Before the safe writer replaces a
// file, its contents are kept as a version under the user's state folder, one folder a file;
// nothing in the editor's window changes for it.
#pragma once

#include "history/StateFolder.h"
#include "history/VersionNames.h"
#include "system/SafeWrite.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// How much is kept, and how long a save waits for another one's hold on the same history.
struct THistoryLimits
{
    // The newest versions of each file, and beyond the first few, none older than MaxAgeDays.
    std::size_t MaxVersions = 100;
    std::size_t AlwaysKept = 10;
    int MaxAgeDays = 90;
    // A file larger than this is not kept (a bank is at most 8 KiB; pictures may be large).
    std::uint64_t MaxBytes = std::uint64_t{64} << 20;
    // The whole history, all files together: the oldest versions go first, every file's older
    // ones before the newest of any, and the one a save has just kept never by that save.
    std::uint64_t MaxTotalBytes = std::uint64_t{512} << 20;
    // Versions kept between two sweeps of the whole history (which bring it back under the total
    // less this much), and the longest time between two sweeps.
    std::uint64_t SweepEveryBytes = std::uint64_t{32} << 20;
    int SweepEverySeconds = 86400;
    // A file's folder goes when the file has been gone this long.
    int GoneDays = 90;
    int LockWaitMs = 2000;
};

// The limits in force; tests may change them.
THistoryLimits& HistoryLimits();

struct THistoryVersion
{
    std::string Folder; // the file's folder in the history
    std::string Name;   // the version's file in that folder
    std::string Path;   // both with the history's path, for messages
    TTimeStamp Kept;    // when the save replaced it
    TTimeStamp Saved;   // when it had been written: the replaced file's modification time
    std::uint64_t Size;
};

// Whether versions are kept: not when MORAVANE_HISTORY is "off".
bool HistoryEnabled();
// $XDG_STATE_HOME/moravane/history, else ~/.local/state/moravane/history; "" with no home.
std::string HistoryRoot();
// The file's absolute path with links followed, by which its history is found. When the file
// or its folders are gone: the real path of what is left, then the rest of the name as typed.
// Throws EHistoryError when the path cannot be followed for another reason.
std::string HistoryKey(const std::string& file);

// Keeps the file's current contents as its newest version, as a save about to write
// `replacement` would: Written when done (or nothing needed keeping), else Failed with the
// system's reason and what the history was doing.
TWriteResult KeepVersion(const std::string& file, const std::vector<std::uint8_t>& replacement);
// The file's kept versions, newest first. Throws EHistoryError when the history cannot be
// trusted or read.
std::vector<THistoryVersion> Versions(const std::string& file);
// The contents of version n (1 = newest); nullopt when there is no such version.
std::optional<std::vector<std::uint8_t>> ReadVersion(const std::string& file, std::size_t n);
// The contents of a version that Versions listed; nullopt when it cannot be read.
std::optional<std::vector<std::uint8_t>> ReadVersion(const THistoryVersion& version);

// Brings the whole history within its total and removes the folders of files gone long
// enough; saves do it by themselves now and then.
void SweepHistory();

// The replace hook that keeps versions; `warn` as for InstallHistory.
TReplaceHook HistoryHook(std::function<void(const std::string& file, const std::string& why)> warn);
// Keeps a version before every replacing save from now on, unless history is off; `warn` gets
// the file and the reason when one could not be kept (a lasting reason once a run), and the
// save goes on.
void InstallHistory(std::function<void(const std::string& file, const std::string& why)> warn);
