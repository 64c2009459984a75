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
constexpr int SweepLockWaitMs = 200;

TTimeStamp ModifiedAt(const struct stat& st)
{
    return TTimeStamp{st.st_mtim.tv_sec, static_cast<std::int32_t>(st.st_mtim.tv_nsec)};
}

bool IsOwnFileName(const std::string& name)
{
    return name == "path" || name == "lock" || name == "gone" || name.starts_with(".tmp-") ||
           ParseVersionFileName(name).has_value();
}

void RemoveLeftoverTemporaries(const THistoryFolder& folder)
{
    std::vector<std::string> names;
    FileSystem().ReadDirectoryAt(folder.Fd.Get(), names);
    for (const std::string& name : names)
        if (name.starts_with(".tmp-"))
            RemoveIfLeftover(folder.Fd.Get(), name);
}

// Removes a file's folder, unless a save holds it.
void RemoveFileFolder(const THistoryFolder& root, const THistoryFolder& folder)
{
    TDescriptor lock(
        FileSystem().Openat(folder.Fd.Get(), "lock", O_RDWR | O_NOFOLLOW | O_NOCTTY, 0));
    if (lock && FileSystem().Flock(lock.Get(), LOCK_EX | LOCK_NB) != 0)
        return;
    std::vector<std::string> names;
    FileSystem().ReadDirectoryAt(folder.Fd.Get(), names);
    for (const std::string& name : names)
        if (IsOwnFileName(name))
            FileSystem().Unlinkat(folder.Fd.Get(), name, 0);
    FileSystem().Unlinkat(root.Fd.Get(), FolderName(folder), AT_REMOVEDIR);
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
    if (FileSystem().Lstat(*key, &st) == 0 || (errno != ENOENT && errno != ENOTDIR)) {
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

void RemoveAbandonedNewFolder(const THistoryFolder& root, const std::string& name, TTimeStamp now)
{
    struct stat st
    {
    };
    if (FileSystem().Fstatat(root.Fd.Get(), name, &st, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() ||
        SecondsBetween(ModifiedAt(st), now) < AbandonedSeconds)
        return;
    FileSystem().Unlinkat(root.Fd.Get(), name + "/path", 0);
    FileSystem().Unlinkat(root.Fd.Get(), name, AT_REMOVEDIR);
}

struct TKeptFile
{
    std::string Folder;
    std::string Name;
    TTimeStamp Kept;
    std::uint64_t Size;
    bool Newest;
};

// Drops the oldest versions, those of `current` last and the newest of a file never, until the
// total is no more than `target`.
void DropOldest(const THistoryFolder& root, std::vector<TKeptFile> kept, std::uint64_t total,
                std::uint64_t target, const std::string& current)
{
    std::sort(kept.begin(), kept.end(), [&](const TKeptFile& a, const TKeptFile& b) {
        const bool aCurrent = a.Folder == current;
        const bool bCurrent = b.Folder == current;
        return aCurrent != bCurrent ? bCurrent : a.Kept < b.Kept;
    });
    for (const TKeptFile& version : kept) {
        if (total <= target)
            return;
        if (version.Newest)
            continue;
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
        if (name.starts_with(".new-")) {
            RemoveAbandonedNewFolder(root, name, now);
            continue;
        }
        if (!IsFileFolderName(name))
            continue;
        std::optional<THistoryFolder> folder;
        try {
            folder = OpenOwnFolder(root, name);
        } catch (const THistoryError&) {
            continue; // not this user's: not touched
        }
        if (!folder)
            continue;
        RemoveLeftoverTemporaries(*folder);
        if (name != current && GoneLongEnough(*folder, now)) {
            RemoveFileFolder(root, *folder);
            continue;
        }
        const auto versions = VersionsIn(*folder);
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
    // Another save counting or sweeping right now will see this version in its own sweep.
    if (!count || !LockWithin(count.Get(), SweepLockWaitMs))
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
