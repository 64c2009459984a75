// What the limits no longer allow, dropped: per file after each kept version, and over the whole
// history now and then.
#pragma once

#include "history/History.h"

// Drops the file's versions beyond the limits, the newest few always kept.
void PruneFileFolder(const THistoryFolder& folder, TTimeStamp now);
// The same, for the folder's versions as already listed, newest first.
void PruneVersions(const THistoryFolder& folder, const std::vector<THistoryVersion>& versions,
                   TTimeStamp now);
// Counts a kept version's bytes towards the next sweep of the whole history, and sweeps when
// enough was kept or enough time passed since the last one. `current` is the saved file's
// folder, whose versions go last.
void CountKeptBytes(const THistoryFolder& root, std::uint64_t bytes, TTimeStamp now,
                    const std::string& current);
// Removes the folders of files gone long enough, folders that hold no version and the leftovers
// of killed writers, and drops the oldest versions (older ones of every file first, the newest of
// `current` never) until the whole history is under its total less one sweep's worth.
void SweepAll(const THistoryFolder& root, TTimeStamp now, const std::string& current = "");
