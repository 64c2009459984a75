// Keeping the version a save replaces: under the file's lock, copied (or cloned) while the save
// waits to rename, and taken back when the save does not happen.
#include "history/History.h"

#include "history/FileFolders.h"
#include "history/HistorySweep.h"
#include "system/SavePlace.h"
#include "system/Temporaries.h"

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

std::uint64_t Blocks(std::uint64_t bytes, std::uint64_t block)
{
    return block == 0 ? bytes : (bytes + block - 1) / block;
}

// Whether a copy of `size` bytes fits beside what the save still needs on the same disk.
void CheckRoom(const THistoryFolder& folder, dev_t fileDevice, std::uint64_t size,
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
    const bool sameDisk = here.st_dev == fileDevice;
    // Two blocks more for the folder entry and the file's own record.
    const std::uint64_t need =
        Blocks(size, block) + (sameDisk ? Blocks(stillToWrite, block) : 0) + 2;
    if (disk.f_bavail < need)
        throw EHistoryError("too little room on the disk to keep a copy beside the save (" +
                                std::to_string(disk.f_bavail * block / 1024) + " KiB free)",
                            false, ENOSPC);
}

// A clone of the old file (FICLONE) as the version, where the file system makes one: it shares
// the old file's blocks until either is written, and costs no room. false where it cannot.
bool KeepClone(const THistoryFolder& folder, const std::string& name, int source)
{
    TDescriptor clone(OpenUnnamed(folder.Fd.Get(), "."));
    return clone && FileSystem().Clone(clone.Get(), source) == 0 &&
           FileSystem().Fsync(clone.Get()) == 0 &&
           LinkUnnamed(clone.Get(), folder.Fd.Get(), name) == 0;
}

// Whether the newest version holds `bytes`: read only as far as the first difference, and not
// at all when the sizes differ.
bool NewestHolds(const THistoryFolder& folder, const std::vector<THistoryVersion>& list,
                 const std::vector<std::uint8_t>& bytes)
{
    if (list.empty() || list.front().Size != bytes.size())
        return false;
    TDescriptor file = OpenOwnFile(folder, list.front().Name);
    if (!file)
        return false;
    std::vector<std::uint8_t> chunk(65536);
    for (std::size_t at = 0;;) {
        const ssize_t n = FileSystem().Read(file.Get(), chunk.data(), chunk.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n == 0 && at == bytes.size();
        const auto got = static_cast<std::size_t>(n);
        if (got > bytes.size() - at || !std::equal(chunk.begin(), chunk.begin() + n,
                                                   bytes.begin() + static_cast<std::ptrdiff_t>(at)))
            return false;
        at += got;
    }
}

// Opens what the save is about to replace, as it is now: a regular file, never a pipe put
// there. Nothing to keep (no descriptor) when there is no file, or a link in its place.
TDescriptor OpenReplaced(const TReplaceEvent& event, struct stat& st)
{
    TDescriptor fd(FileSystem().Openat(event.Folder, event.Name,
                                       O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0));
    if (!fd && (errno == ENOENT || errno == ELOOP))
        return fd;
    if (!fd || FileSystem().Fstat(fd.Get(), &st) != 0)
        FailErrno("cannot read " + event.Target, errno);
    if (!S_ISREG(st.st_mode))
        FailErrno("cannot read " + event.Target, ENXIO);
    return fd;
}

// The versions that a save of an earlier build, killed before its rename, left as second names
// of the very file being replaced: taken out of the list, since they are the file, not copies.
std::vector<std::string> TakeLinkedVersions(const THistoryFolder& folder,
                                            std::vector<THistoryVersion>& versions,
                                            const struct stat& file)
{
    std::vector<std::string> linked;
    if (file.st_nlink < 2)
        return linked;
    std::erase_if(versions, [&](const THistoryVersion& version) {
        struct stat st
        {
        };
        const bool same =
            FileSystem().Fstatat(folder.Fd.Get(), version.Name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            st.st_dev == file.st_dev && st.st_ino == file.st_ino;
        if (same)
            linked.push_back(version.Name);
        return same;
    });
    return linked;
}

// What a save replaces, kept while it runs: the file's folder held under its lock from before the
// look at the file until after the rename, so that what is kept is what the rename replaces, and
// what this save kept taken back when it did not replace the file.
class TKeeping : public TReplaceHold
{
public:
    // Holds the folder of the event's file; throws when the history cannot be used or the lock
    // is not had in time.
    explicit TKeeping(const TReplaceEvent& event)
        : Root(std::move(*OpenHistoryRoot(true))),
          Held(HoldFileFolder(Root, HistoryKey(event.Target), HistoryLimits().LockWaitMs)),
          Listed(VersionsIn(Held.Folder)), Disk(DiskOf(event.Folder))
    {}

    // Keeps the file's contents as its newest version, unless there is nothing to keep. What it
    // throws leaves the hold as it is, so the save still replaces under the lock.
    void Keep(const TReplaceEvent& event)
    {
        const THistoryFolder& folder = Held.Folder;
        struct stat old
        {
        };
        TDescriptor replaced = OpenReplaced(event, old);
        if (!replaced)
            return;
        if (static_cast<std::uint64_t>(old.st_size) > HistoryLimits().MaxBytes)
            throw EHistoryError(event.Target + " is too large to keep", false, EFBIG);
        const auto bytes = ReadUpTo(replaced.Get(), HistoryLimits().MaxBytes);
        if (bytes.size() > HistoryLimits().MaxBytes) // it grew since it was measured
            throw EHistoryError(event.Target + " is too large to keep", false, EFBIG);
        // An empty file holds nothing to take back; the same contents replace nothing.
        const auto* newBytes = static_cast<const std::uint8_t*>(event.Data);
        if (bytes.empty() ||
            std::equal(bytes.begin(), bytes.end(), newBytes, newBytes + event.Size))
            return;
        const auto linked = TakeLinkedVersions(folder, Listed, old);
        if (!NewestHolds(folder, Listed, bytes))
            KeepNew(folder, old, replaced.Get(), bytes, event.ByRename ? 0 : event.Size);
        for (const std::string& name : linked)
            FileSystem().Unlinkat(folder.Fd.Get(), name, 0);
        if (Version.empty() && linked.empty())
            return;
        try {
            SyncFolder(folder);
        } catch (const EHistoryError&) {
            // The version is whole; only its name may not yet survive a power cut.
        }
    }

    void Ended(bool replaced) override
    {
        const THistoryFolder& folder = Held.Folder;
        if (!Version.empty() && !replaced) {
            FileSystem().Unlinkat(folder.Fd.Get(), Version, 0);
            Listed.erase(Listed.begin());
        }
        if (Listed.empty()) {
            // No version, no folder (this save may have made it only to hold the lock).
            RemoveFileFolder(Root, folder, false, Held.Lock.Get());
            return;
        }
        try {
            if (Disk)
                RecordDisk(folder, *Disk);
        } catch (const EHistoryError&) {
            // Without the record the folder is judged as an earlier build's.
        }
        if (Version.empty() || !replaced)
            return;
        // The lock kept the folder as it was listed, so the list need not be read again.
        PruneVersions(folder, Listed, Now());
        Held.Lock = TDescriptor();
        CountKeptBytes(Root, Size, Now(), FolderName(folder));
    }

private:
    void KeepNew(const THistoryFolder& folder, const struct stat& old, int replaced,
                 const std::vector<std::uint8_t>& bytes, std::uint64_t stillToWrite)
    {
        // Later than the newest even if the clock was set back, so the order stays.
        TTimeStamp kept = Now();
        if (!Listed.empty() && kept <= Listed.front().Kept)
            kept = Later(Listed.front().Kept);
        const TTimeStamp saved{old.st_mtim.tv_sec, static_cast<std::int32_t>(old.st_mtim.tv_nsec)};
        const std::string name = VersionFileName(TVersionName{kept, saved});
        if (!KeepClone(folder, name, replaced)) {
            CheckRoom(folder, old.st_dev, bytes.size(), stillToWrite);
            WriteNewFile(folder, name, bytes);
        }
        Version = name;
        Size = bytes.size();
        Listed.insert(Listed.begin(),
                      THistoryVersion{FolderName(folder), name, folder.Path + "/" + name, kept,
                                      saved, bytes.size()});
    }

    THistoryFolder Root;
    THeldFolder Held;
    std::vector<THistoryVersion> Listed; // the folder's versions, newest first
    std::optional<TDiskId> Disk;         // the file system of the file's folder
    std::string Version;                 // the version this save kept, "" for none
    std::uint64_t Size = 0;
};

std::optional<THistoryFolder> ExistingFileFolder(const std::string& file)
{
    auto root = OpenHistoryRoot(false);
    if (!root)
        return std::nullopt;
    return FindFileFolder(*root, HistoryKey(file), false);
}

// Whether the file's other names are all versions of its own history: what a save of an earlier
// build, killed between linking the old file in and renaming the new one over it, leaves.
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

// The history's failure as the result of the write path.
TWriteResult KeepingFailed(const EHistoryError& e)
{
    return TWriteResult(TWriteResult::Failed, e.Errno, e.what());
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
    auto found = FindSavePlace(file);
    if (const auto* none = std::get_if<TNoSavePlace>(&found))
        return TWriteResult(TWriteResult::Failed, none->Errno, none->Why);
    const TSavePlace& place = std::get<TSavePlace>(found);
    const TReplaceEvent event{place.Path,         place.Folder.Get(), place.Name,
                              replacement.data(), replacement.size(), false};
    try {
        TKeeping keeping(event);
        try {
            keeping.Keep(event);
        } catch (const EHistoryError& e) {
            keeping.Ended(false);
            return KeepingFailed(e);
        }
        keeping.Ended(true);
        return TWriteResult::Written;
    } catch (const EHistoryError& e) {
        return KeepingFailed(e);
    }
}

std::vector<THistoryVersion> Versions(const std::string& file)
{
    const auto folder = ExistingFileFolder(file);
    return folder ? VersionsIn(*folder) : std::vector<THistoryVersion>{};
}

namespace {

// A version's contents; nullopt for one larger than a version may be (kept under a larger
// limit), rather than its first part.
std::optional<std::vector<std::uint8_t>> WholeVersion(int fd)
{
    auto bytes = ReadUpTo(fd, HistoryLimits().MaxBytes);
    if (bytes.size() > HistoryLimits().MaxBytes)
        return std::nullopt;
    return bytes;
}

} // namespace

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
    return WholeVersion(version.Get());
}

std::optional<std::vector<std::uint8_t>> ReadVersion(const THistoryVersion& version)
{
    try {
        auto root = OpenHistoryRoot(false);
        const auto folder = root ? OpenOwnFolder(*root, version.Folder) : std::nullopt;
        TDescriptor file = folder ? OpenOwnFile(*folder, version.Name) : TDescriptor();
        if (!file)
            return std::nullopt;
        return WholeVersion(file.Get());
    } catch (const EHistoryError&) {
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
        const auto tell = [&](const std::string& why, bool lasting) {
            if (warn && (!lasting || toldOnce->insert(why).second))
                warn(event.Target, why);
        };
        std::unique_ptr<TKeeping> keeping;
        try {
            keeping = std::make_unique<TKeeping>(event);
            keeping->Keep(event);
        } catch (const EHistoryError& e) {
            tell(e.what(), e.Lasting);
        } catch (const std::exception& e) {
            tell(e.what(), false);
        }
        return keeping;
    };
}

void InstallHistory(std::function<void(const std::string& file, const std::string& why)> warn)
{
    const bool on = HistoryEnabled();
    SetReplaceHook(on ? HistoryHook(std::move(warn)) : TReplaceHook{});
    SetOwnLinksQuery(on ? TOwnLinksQuery(OtherNamesAreKeptVersions) : TOwnLinksQuery{});
}
