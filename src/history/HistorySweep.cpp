// Pruning one file's versions, and sweeping the whole history.
#include "history/HistorySweep.h"

#include "history/FileFolders.h"
#include "system/Temporaries.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>

namespace {

constexpr std::int64_t Day = 86400;
// A folder being made whose maker was killed is removed after this long.
constexpr std::int64_t AbandonedSeconds = 3600;

TTimeStamp ModifiedAt(const struct stat& st)
{
    return TTimeStamp{st.st_mtim.tv_sec, static_cast<std::int32_t>(st.st_mtim.tv_nsec)};
}

void RemoveLeftoverTemporaries(const THistoryFolder& folder)
{
    std::vector<std::string> names;
    FileSystem().ReadDirectoryAt(folder.Fd.Get(), names);
    for (const std::string& name : names)
        if (name.starts_with(".tmp-"))
            RemoveIfLeftover(folder.Fd.Get(), name);
}

// Whether the file whose key this is has gone: it is not there, and the nearest folder on its
// path that is there lies on the file system its folder was on when it was saved. A disk that
// is not mounted, or another one mounted in its place, leaves the file not gone. A folder
// without that record (an earlier build's) goes by the first half alone.
bool IsGone(const THistoryFolder& folder, const std::string& key)
{
    struct stat st
    {
    };
    if (FileSystem().Lstat(key, &st) == 0 || (errno != ENOENT && errno != ENOTDIR))
        return false;
    const auto recorded = RecordedDisk(folder);
    if (!recorded)
        return true;
    for (std::string at = DirectoryOf(key);; at = DirectoryOf(at)) {
        TDescriptor there(FileSystem().Open(at, O_PATH, 0));
        if (there)
            return DiskOf(there.Get()) == recorded;
        if ((errno != ENOENT && errno != ENOTDIR) || at == "/" || at == ".")
            return false;
    }
}

// Whether the file is gone and has been for GoneDays: the first sweep that finds it gone leaves
// a mark whose time says since when.
bool GoneLongEnough(const THistoryFolder& folder, TTimeStamp now)
{
    const auto key = FolderKey(folder);
    struct stat st
    {
    };
    if (!key)
        return false;
    if (!IsGone(folder, *key)) {
        FileSystem().Unlinkat(folder.Fd.Get(), "gone", 0);
        return false;
    }
    if (FileSystem().Fstatat(folder.Fd.Get(), "gone", &st, AT_SYMLINK_NOFOLLOW) != 0) {
        TDescriptor mark(FileSystem().Openat(folder.Fd.Get(), "gone",
                                             O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0600));
        return false;
    }
    return SecondsBetween(ModifiedAt(st), now) > HistoryLimits().GoneDays * Day;
}

// A folder that a killed save was making (".new-") is removed once it is old enough; one moved
// aside to be removed (".gone-") at once.
void RemoveLeftAside(const THistoryFolder& root, const std::string& name, TTimeStamp now)
{
    struct stat st
    {
    };
    if (name.starts_with(".new-") &&
        (FileSystem().Fstatat(root.Fd.Get(), name, &st, AT_SYMLINK_NOFOLLOW) != 0 ||
         SecondsBetween(ModifiedAt(st), now) < AbandonedSeconds))
        return;
    RemoveFolderLeftAside(root, name);
}

struct TKeptFile
{
    std::string Folder;
    std::string Name;
    TTimeStamp Kept;
    std::uint64_t Size;
    bool Newest;
};

// Drops the oldest versions until the total is no more than `target`: first the older versions
// of every file (those of `current` last), then the newest of other files, and the newest of
// `current`, which its save has just kept, never.
void DropOldest(const THistoryFolder& root, std::vector<TKeptFile> kept, std::uint64_t total,
                std::uint64_t target, const std::string& current)
{
    const auto rank = [&](const TKeptFile& version) {
        return (version.Newest ? 2 : 0) + (version.Folder == current ? 1 : 0);
    };
    std::sort(kept.begin(), kept.end(), [&](const TKeptFile& a, const TKeptFile& b) {
        return rank(a) != rank(b) ? rank(a) < rank(b) : a.Kept < b.Kept;
    });
    for (const TKeptFile& version : kept) {
        if (total <= target || (version.Newest && version.Folder == current))
            return;
        const std::string path = version.Folder + "/" + version.Name;
        if (FileSystem().Unlinkat(root.Fd.Get(), path, 0) == 0)
            total -= std::min(total, version.Size);
    }
}

} // namespace

void PruneFileFolder(const THistoryFolder& folder, TTimeStamp now)
{
    PruneVersions(folder, VersionsIn(folder), now);
}

void PruneVersions(const THistoryFolder& folder, const std::vector<THistoryVersion>& versions,
                   TTimeStamp now)
{
    const THistoryLimits& limits = HistoryLimits();
    for (std::size_t i = limits.AlwaysKept; i < versions.size(); ++i)
        if (i >= limits.MaxVersions ||
            SecondsBetween(versions[i].Kept, now) > limits.MaxAgeDays * Day)
            FileSystem().Unlinkat(folder.Fd.Get(), versions[i].Name, 0);
}

void SweepAll(const THistoryFolder& root, TTimeStamp now, const std::string& current)
{
    std::vector<std::string> names;
    if (FileSystem().ReadDirectoryAt(root.Fd.Get(), names) != 0)
        FailErrno("cannot list " + root.Path, errno);
    std::vector<TKeptFile> kept;
    std::uint64_t total = 0;
    for (const std::string& name : names) {
        if (name.starts_with(".new-") || IsRemovedFolderName(name)) {
            RemoveLeftAside(root, name, now);
            continue;
        }
        if (!IsFileFolderName(name))
            continue;
        std::optional<THistoryFolder> folder;
        try {
            folder = OpenOwnFolder(root, name);
        } catch (const EHistoryError&) {
            continue; // not this user's: not touched
        }
        if (!folder)
            continue;
        RemoveLeftoverTemporaries(*folder);
        if (name != current && GoneLongEnough(*folder, now)) {
            RemoveFileFolder(root, *folder, true);
            continue;
        }
        const auto versions = VersionsIn(*folder);
        // No version, no folder; one a save holds is left to that save.
        if (versions.empty() && name != current) {
            RemoveFileFolder(root, *folder, false);
            continue;
        }
        for (std::size_t i = 0; i < versions.size(); ++i) {
            kept.push_back(
                TKeptFile{name, versions[i].Name, versions[i].Kept, versions[i].Size, i == 0});
            total += versions[i].Size;
        }
    }
    const THistoryLimits& limits = HistoryLimits();
    const std::uint64_t slack = std::min(limits.SweepEveryBytes, limits.MaxTotalBytes);
    DropOldest(root, std::move(kept), total, limits.MaxTotalBytes - slack, current);
}

void CountKeptBytes(const THistoryFolder& root, std::uint64_t bytes, TTimeStamp now,
                    const std::string& current)
{
    // "BYTES SECONDS": what was kept since the last sweep, and when that was.
    TDescriptor count(FileSystem().Openat(root.Fd.Get(), "sweep",
                                          O_RDWR | O_CREAT | O_NOFOLLOW | O_NOCTTY, 0600));
    // Another save counts or sweeps only for a moment: every kept byte is counted, so that the
    // total holds.
    if (!count || !LockWithin(count.Get(), HistoryLimits().LockWaitMs))
        return;
    const auto text = ReadUpTo(count.Get(), 64);
    unsigned long long since = 0;
    long long last = 0;
    const bool read =
        std::sscanf(std::string(text.begin(), text.end()).c_str(), "%llu %lld", &since, &last) == 2;
    since += bytes;
    const THistoryLimits& limits = HistoryLimits();
    if (!read || since >= limits.SweepEveryBytes ||
        SecondsBetween(TTimeStamp{last, 0}, now) > limits.SweepEverySeconds) {
        SweepAll(root, now, current);
        since = 0;
        last = now.Seconds;
    }
    const std::string updated = std::to_string(since) + " " + std::to_string(last) + "\n";
    if (FileSystem().Ftruncate(count.Get(), 0) == 0)
        FileSystem().Pwrite(count.Get(), updated.data(), updated.size(), 0);
}
