// Keeping the version a save replaces: under the file's lock, read (or linked) while the save
// waits to rename, and taken back when the save does not happen.
#include "history/History.h"

#include "history/FileFolders.h"
#include "history/HistorySweep.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <memory>
#include <set>
#include <unistd.h>

namespace {

TTimeStamp Now()
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return TTimeStamp{now.tv_sec, static_cast<std::int32_t>(now.tv_nsec)};
}

// The path with links followed; nullopt when it, or a folder on its way, does not exist. Any
// other failure is thrown: a key guessed around it could be another file's.
std::optional<std::string> RealPath(const std::string& path)
{
    std::string real;
    if (FileSystem().Realpath(path, real) == 0)
        return real;
    if (errno != ENOENT && errno != ENOTDIR)
        FailErrno("cannot find the real path of " + path, errno);
    return std::nullopt;
}

std::string Join(const std::vector<std::string>& parts, std::size_t count)
{
    std::string path;
    for (std::size_t i = 0; i < count; ++i)
        path += "/" + parts[i];
    return path.empty() ? "/" : path;
}

// A version taken while its save runs: the file's lock until the save ends, and what was kept,
// so that it can be taken back when the save did not replace the file.
class TKeeping : public TReplaceHold
{
public:
    THistoryFolder Root;
    THistoryFolder Folder;
    TDescriptor Lock;
    std::string Version; // the version this save kept, "" for none
    std::uint64_t Size = 0;
    bool Linked = false;                 // the version is the old file itself
    std::vector<THistoryVersion> Listed; // the folder's versions with it, newest first

    void Ended(bool replaced) override
    {
        if (Version.empty())
            return;
        if (!replaced) {
            FileSystem().Unlinkat(Folder.Fd.Get(), Version, 0);
            return;
        }
        if (Linked) {
            // Now that the old file has no other name, it becomes this user's alone.
            TDescriptor file(FileSystem().Openat(Folder.Fd.Get(), Version,
                                                 O_RDONLY | O_NOFOLLOW | O_NONBLOCK, 0));
            if (file)
                FileSystem().Fchmod(file.Get(), 0600);
        }
        // The lock kept the folder as it was listed, so the list need not be read again.
        PruneVersions(Folder, Listed, Now());
        Lock = TDescriptor();
        CountKeptBytes(Root, Size, Now(), FolderName(Folder));
    }
};

std::uint64_t Blocks(std::uint64_t bytes, std::uint64_t block)
{
    return block == 0 ? bytes : (bytes + block - 1) / block;
}

// Whether a copy of `size` bytes fits beside what the save still needs on the same disk.
void CheckRoom(const THistoryFolder& folder, const struct stat& old, std::uint64_t size,
               std::uint64_t stillToWrite)
{
    struct statvfs disk
    {
    };
    struct stat here
    {
    };
    if (FileSystem().Fstatvfs(folder.Fd.Get(), &disk) != 0 ||
        FileSystem().Fstat(folder.Fd.Get(), &here) != 0)
        FailErrno("cannot tell the free room of " + folder.Path, errno);
    const std::uint64_t block = disk.f_frsize ? disk.f_frsize : disk.f_bsize;
    const bool sameDisk = here.st_dev == old.st_dev;
    // Two blocks more for the folder entry and the file's own record.
    const std::uint64_t need =
        Blocks(size, block) + (sameDisk ? Blocks(stillToWrite, block) : 0) + 2;
    if (disk.f_bavail < need)
        throw THistoryError("too little room on the disk to keep it beside the save (" +
                                std::to_string(disk.f_bavail * block / 1024) + " KiB free)",
                            false, ENOSPC);
}

// A hard link of the old file costs no room and no copy: used where the file will no longer
// have its name after the save, is this user's, has no other name, and no one else may write
// it (they could otherwise change the version later).
bool MayLink(const THistoryFolder& folder, const struct stat& old, bool byRename)
{
    struct stat here
    {
    };
    return byRename && FileSystem().Fstat(folder.Fd.Get(), &here) == 0 &&
           here.st_dev == old.st_dev && old.st_nlink == 1 && old.st_uid == ::geteuid() &&
           (old.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

bool LinkOldFile(const THistoryFolder& folder, int fd, const std::string& name)
{
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    return FileSystem().Linkat(AT_FDCWD, self, folder.Fd.Get(), name, AT_SYMLINK_FOLLOW) == 0;
}

std::optional<std::vector<std::uint8_t>> NewestContents(const THistoryFolder& folder,
                                                        const std::vector<THistoryVersion>& list)
{
    if (list.empty())
        return std::nullopt;
    TDescriptor file = OpenOwnFile(folder, list.front().Name);
    if (!file)
        return std::nullopt;
    return ReadUpTo(file.Get(), HistoryLimits().MaxBytes);
}

// Opens the file the save replaces, as it is now: a regular file, never a pipe put there.
TDescriptor OpenReplaced(const std::string& file, struct stat& st)
{
    TDescriptor fd(FileSystem().Open(file, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0));
    if (!fd)
        FailErrno("cannot read " + file, errno);
    if (FileSystem().Fstat(fd.Get(), &st) != 0)
        FailErrno("cannot read " + file, errno);
    if (!S_ISREG(st.st_mode))
        FailErrno("cannot read " + file, ENXIO);
    return fd;
}

// Keeps what `event` is about to replace; the hold returned keeps the lock until the save ends.
std::unique_ptr<TKeeping> Keep(const std::string& file, const void* data, std::size_t size,
                               bool byRename)
{
    auto keeping = std::make_unique<TKeeping>();
    keeping->Root = std::move(*OpenHistoryRoot(true));
    keeping->Folder = std::move(*FindFileFolder(keeping->Root, HistoryKey(file), true));
    THistoryFolder& folder = keeping->Folder;
    keeping->Lock = TDescriptor(FileSystem().Openat(
        folder.Fd.Get(), "lock", O_RDWR | O_CREAT | O_NOFOLLOW | O_NOCTTY, 0600));
    if (!keeping->Lock)
        FailErrno("cannot open " + folder.Path + "/lock", errno);
    if (!LockWithin(keeping->Lock.Get(), HistoryLimits().LockWaitMs))
        FailErrno("another save of the same file holds its history", errno);

    struct stat old
    {
    };
    TDescriptor replaced = OpenReplaced(file, old);
    if (static_cast<std::uint64_t>(old.st_size) > HistoryLimits().MaxBytes)
        throw THistoryError(file + " is too large to keep", false, EFBIG);
    const auto bytes = ReadUpTo(replaced.Get(), HistoryLimits().MaxBytes);
    // An empty file holds nothing to take back; the same contents replace nothing.
    const auto* newBytes = static_cast<const std::uint8_t*>(data);
    if (bytes.empty() || std::equal(bytes.begin(), bytes.end(), newBytes, newBytes + size))
        return keeping;
    const auto versions = VersionsIn(folder);
    if (NewestContents(folder, versions) == bytes)
        return keeping;

    // Later than the newest even if the clock was set back, so the order stays.
    TTimeStamp kept = Now();
    if (!versions.empty() && kept <= versions.front().Kept)
        kept = Later(versions.front().Kept);
    const TTimeStamp saved{old.st_mtim.tv_sec, static_cast<std::int32_t>(old.st_mtim.tv_nsec)};
    const std::string name = VersionFileName(TVersionName{kept, saved});
    if (MayLink(folder, old, byRename) && LinkOldFile(folder, replaced.Get(), name)) {
        keeping->Linked = true;
    } else {
        CheckRoom(folder, old, bytes.size(), byRename ? 0 : size);
        WriteNewFile(folder, name, bytes);
    }
    keeping->Version = name;
    keeping->Size = bytes.size();
    keeping->Listed = versions;
    keeping->Listed.insert(keeping->Listed.begin(),
                           THistoryVersion{FolderName(folder), name, folder.Path + "/" + name, kept,
                                           saved, bytes.size()});
    try {
        SyncFolder(folder);
    } catch (const THistoryError&) {
        // The version is whole; only its name may not yet survive a power cut.
    }
    return keeping;
}

std::optional<THistoryFolder> ExistingFileFolder(const std::string& file)
{
    auto root = OpenHistoryRoot(false);
    if (!root)
        return std::nullopt;
    return FindFileFolder(*root, HistoryKey(file), false);
}

// Whether the file's other names are all versions of its own history: what a save killed
// between linking the old file in and renaming the new one over it leaves.
bool OtherNamesAreKeptVersions(const std::string& file, const struct stat& st)
{
    const auto folder = ExistingFileFolder(file);
    if (!folder)
        return false;
    nlink_t linked = 0;
    for (const auto& version : VersionsIn(*folder)) {
        struct stat kept
        {
        };
        if (FileSystem().Fstatat(folder->Fd.Get(), version.Name, &kept, AT_SYMLINK_NOFOLLOW) == 0 &&
            kept.st_dev == st.st_dev && kept.st_ino == st.st_ino)
            ++linked;
    }
    return linked + 1 == st.st_nlink;
}

} // namespace

THistoryLimits& HistoryLimits()
{
    static THistoryLimits limits;
    return limits;
}

bool HistoryEnabled()
{
    const char* setting = std::getenv("MORAVANE_HISTORY");
    return !setting || std::string(setting) != "off";
}

std::string HistoryRoot()
{
    return HistoryRootPath();
}

std::string HistoryKey(const std::string& file)
{
    if (auto real = RealPath(file))
        return *real;
    // The file or its folders are gone: the real path of the deepest folder still there, and
    // the rest as the name gave it, which is the path its saves recorded.
    std::string absolute = file;
    if (file.empty() || file[0] != '/') {
        // A relative key would be shared by every file of that name.
        std::string cwd;
        if (FileSystem().Getcwd(cwd) != 0)
            FailErrno("cannot tell the current folder", errno);
        absolute = cwd + "/" + file;
    }
    const auto parts = PathComponents(absolute);
    for (std::size_t kept = parts.size(); kept-- > 0;) {
        const auto base = RealPath(Join(parts, kept));
        if (!base)
            continue;
        std::vector<std::string> path = PathComponents(*base);
        for (std::size_t i = kept; i < parts.size(); ++i) {
            if (parts[i] != "..")
                path.push_back(parts[i]);
            else if (!path.empty())
                path.pop_back();
        }
        return Join(path, path.size());
    }
    return absolute;
}

TWriteResult KeepVersion(const std::string& file, const std::vector<std::uint8_t>& replacement)
{
    try {
        auto keeping = Keep(file, replacement.data(), replacement.size(), false);
        keeping->Ended(true);
        return TWriteResult::Written;
    } catch (const THistoryError& e) {
        return TWriteResult(TWriteResult::Failed, e.Errno, e.what());
    }
}

std::vector<THistoryVersion> Versions(const std::string& file)
{
    const auto folder = ExistingFileFolder(file);
    return folder ? VersionsIn(*folder) : std::vector<THistoryVersion>{};
}

std::optional<std::vector<std::uint8_t>> ReadVersion(const std::string& file, std::size_t n)
{
    const auto folder = ExistingFileFolder(file);
    if (!folder)
        return std::nullopt;
    const auto versions = VersionsIn(*folder);
    if (n < 1 || n > versions.size())
        return std::nullopt;
    TDescriptor version = OpenOwnFile(*folder, versions[n - 1].Name);
    if (!version)
        return std::nullopt;
    return ReadUpTo(version.Get(), HistoryLimits().MaxBytes);
}

std::optional<std::vector<std::uint8_t>> ReadVersion(const THistoryVersion& version)
{
    try {
        auto root = OpenHistoryRoot(false);
        const auto folder = root ? OpenOwnFolder(*root, version.Folder) : std::nullopt;
        TDescriptor file = folder ? OpenOwnFile(*folder, version.Name) : TDescriptor();
        if (!file)
            return std::nullopt;
        return ReadUpTo(file.Get(), HistoryLimits().MaxBytes);
    } catch (const THistoryError&) {
        return std::nullopt;
    }
}

void SweepHistory()
{
    if (auto root = OpenHistoryRoot(false))
        SweepAll(*root, Now());
}

TReplaceHook HistoryHook(std::function<void(const std::string& file, const std::string& why)> warn)
{
    auto toldOnce = std::make_shared<std::set<std::string>>();
    return [warn = std::move(warn),
            toldOnce](const TReplaceEvent& event) -> std::unique_ptr<TReplaceHold> {
        try {
            return Keep(event.Target, event.Data, event.Size, event.ByRename);
        } catch (const THistoryError& e) {
            if (warn && (!e.Lasting || toldOnce->insert(e.what()).second))
                warn(event.Target, e.what());
        } catch (const std::exception& e) {
            if (warn)
                warn(event.Target, e.what());
        }
        return nullptr;
    };
}

void InstallHistory(std::function<void(const std::string& file, const std::string& why)> warn)
{
    const bool on = HistoryEnabled();
    SetReplaceHook(on ? HistoryHook(std::move(warn)) : TReplaceHook{});
    SetOwnLinksQuery(on ? TOwnLinksQuery(OtherNamesAreKeptVersions) : TOwnLinksQuery{});
}
