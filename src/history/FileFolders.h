// One folder a file in the history: named by a digest of the file's key, holding the key itself
// ("path"), a lock file ("lock") and the versions.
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
