// One folder a file in the history: named by a digest of the file's key, holding the key itself
// ("path"), a lock file ("lock"), the file system its file was on ("device") and the versions.
// A folder exists only while it holds a version: one is made under the lock a save needs, and
// removed again when the save kept nothing.
#pragma once

#include "history/History.h"

#include <optional>
#include <string>
#include <vector>

// The folder of the file whose key this is; made, key and all, when `make` is set. A folder
// whose key differs belongs to another file whose key hashes alike, and the next name is tried.
std::optional<THistoryFolder> FindFileFolder(const THistoryFolder& root, const std::string& key,
                                             bool make);
// Whether a name in the root has the form of a file's folder.
bool IsFileFolderName(const std::string& name);
// The key kept in a file's folder; nullopt when it has none that can be read.
std::optional<std::string> FolderKey(const THistoryFolder& folder);
// The versions in a file's folder, newest first.
std::vector<THistoryVersion> VersionsIn(const THistoryFolder& folder);
// The folder's name, the last part of its path.
std::string FolderName(const THistoryFolder& folder);

// A file's folder under its lock: while this lives, no other save of the file has the lock.
struct THeldFolder
{
    THistoryFolder Folder;
    TDescriptor Lock;
};
// Finds (or makes) the key's folder and takes its lock, waiting up to `waitMs` milliseconds; a
// folder removed while this save waited for it is looked for again. Throws when the lock is not
// had in time.
THeldFolder HoldFileFolder(const THistoryFolder& root, const std::string& key, int waitMs);
// Removes a file's folder: moved aside under its lock (`heldLock`, or taken here without
// waiting), so that a save waiting for the lock finds it gone and looks again, then emptied.
// Without `withVersions`, only a folder that holds nothing but its own records. false when it
// stays.
bool RemoveFileFolder(const THistoryFolder& root, const THistoryFolder& folder, bool withVersions,
                      int heldLock = -1);
// Whether a name in the root is a folder that RemoveFileFolder moved aside.
bool IsRemovedFolderName(const std::string& name);
// Removes what a folder made or moved aside by a killed save holds, then the folder.
void RemoveFolderLeftAside(const THistoryFolder& root, const std::string& name);

// A file system: its device number and its own id (statvfs's f_fsid, which tells apart two
// disks mounted in turn on one device number).
struct TDiskId
{
    std::uint64_t Device;
    std::uint64_t Id;
    bool operator==(const TDiskId&) const = default;
};
// The file system of an open file or folder; nullopt when it cannot be told.
std::optional<TDiskId> DiskOf(int fd);
// The file system that the file's folder was on when a version was last kept; nullopt for a
// folder that an earlier build made without the record.
std::optional<TDiskId> RecordedDisk(const THistoryFolder& folder);
// Records it, when it is not already.
void RecordDisk(const THistoryFolder& folder, const TDiskId& disk);
