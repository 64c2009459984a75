// Finding and making a file's folder, and listing its versions.
#include "history/FileFolders.h"

#include "system/Digest.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

constexpr std::size_t DigestDigits = 32;

std::string CandidateName(const std::string& key, int n)
{
    const std::string base = Sha256Hex(key).substr(0, DigestDigits);
    return n == 0 ? base : base + "-" + std::to_string(n);
}

// Makes the folder under a name of its own with the key inside, then gives it its real name in
// one step, so that no other save ever sees it without its key. false when another save made
// that name first.
bool MakeFileFolder(const THistoryFolder& root, const std::string& name, const std::string& key)
{
    static unsigned counter = 0;
    const std::string temp =
        ".new-" + std::to_string(::getpid()) + "-" + std::to_string(++counter) + "-" + name;
    if (FileSystem().Mkdirat(root.Fd.Get(), temp, 0700) != 0)
        FailErrno("cannot make a history folder in " + root.Path, errno);
    const auto removeTemp = [&] {
        FileSystem().Unlinkat(root.Fd.Get(), temp + "/path", 0);
        FileSystem().Unlinkat(root.Fd.Get(), temp, AT_REMOVEDIR);
    };
    try {
        const auto made = OpenOwnFolder(root, temp);
        if (!made)
            FailErrno("cannot open " + root.Path + "/" + temp, ENOENT);
        WriteNewFile(*made, "path", std::vector<std::uint8_t>(key.begin(), key.end()));
        unsigned flags = RENAME_NOREPLACE;
        int renamed = FileSystem().Renameat(root.Fd.Get(), temp, root.Fd.Get(), name, flags);
        // A file system without the flag: a rename cannot replace a folder that has a key.
        if (renamed != 0 && errno == EINVAL)
            renamed = FileSystem().Renameat(root.Fd.Get(), temp, root.Fd.Get(), name, 0);
        if (renamed != 0) {
            if (errno != EEXIST && errno != ENOTEMPTY)
                FailErrno("cannot name the history folder " + root.Path + "/" + name, errno);
            removeTemp();
            return false;
        }
    } catch (...) {
        removeTemp();
        throw;
    }
    SyncFolder(root);
    return true;
}

} // namespace

std::string FolderName(const THistoryFolder& folder)
{
    return folder.Path.substr(folder.Path.rfind('/') + 1);
}

bool IsFileFolderName(const std::string& name)
{
    if (name.size() < DigestDigits || name.find_first_not_of("0123456789abcdef") < DigestDigits)
        return false;
    if (name.size() == DigestDigits)
        return true;
    return name[DigestDigits] == '-' && name.size() > DigestDigits + 1 &&
           name.find_first_not_of("0123456789", DigestDigits + 1) == std::string::npos;
}

std::optional<std::string> FolderKey(const THistoryFolder& folder)
{
    TDescriptor file = OpenOwnFile(folder, "path");
    if (!file)
        return std::nullopt;
    const auto bytes = ReadUpTo(file.Get(), 65536);
    return std::string(bytes.begin(), bytes.end());
}

std::optional<THistoryFolder> FindFileFolder(const THistoryFolder& root, const std::string& key,
                                             bool make)
{
    for (int n = 0, tries = 0; n < 100 && tries < 1000; ++tries) {
        const std::string name = CandidateName(key, n);
        auto folder = OpenOwnFolder(root, name);
        if (folder) {
            if (FolderKey(*folder) == key)
                return folder;
            ++n;
            continue;
        }
        if (!make)
            return std::nullopt;
        // Made by this save, or by another one just now: either way, look again.
        MakeFileFolder(root, name, key);
    }
    throw EHistoryError("no free history folder for " + key, false, EEXIST);
}

std::vector<THistoryVersion> VersionsIn(const THistoryFolder& folder)
{
    std::vector<std::string> names;
    if (FileSystem().ReadDirectoryAt(folder.Fd.Get(), names) != 0)
        FailErrno("cannot list " + folder.Path, errno);
    std::vector<THistoryVersion> versions;
    const uid_t me = ::geteuid();
    for (const std::string& name : names) {
        const auto times = ParseVersionFileName(name);
        struct stat st
        {
        };
        // Only the history's own files: this user's, and written by no one else.
        if (!times || FileSystem().Fstatat(folder.Fd.Get(), name, &st, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(st.st_mode) || st.st_uid != me || (st.st_mode & (S_IWGRP | S_IWOTH)))
            continue;
        versions.push_back(THistoryVersion{FolderName(folder), name, folder.Path + "/" + name,
                                           times->Kept, times->Saved,
                                           static_cast<std::uint64_t>(st.st_size)});
    }
    std::sort(versions.begin(), versions.end(), [](const auto& a, const auto& b) {
        return a.Kept != b.Kept ? a.Kept > b.Kept : a.Name > b.Name;
    });
    return versions;
}

namespace {

// A folder's own records, beside its versions.
bool IsRecordName(const std::string& name)
{
    return name == "path" || name == "lock" || name == "gone" || name == "device" ||
           name.starts_with(".tmp-");
}

bool SameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether `name` in `folder` is the file open as `fd`.
bool Names(int folder, const std::string& name, int fd)
{
    struct stat named
    {
    };
    struct stat open
    {
    };
    return FileSystem().Fstatat(folder, name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           FileSystem().Fstat(fd, &open) == 0 && SameFile(named, open);
}

// Whether the folder is still the one its name in the root gives, not one moved aside.
bool InPlace(const THistoryFolder& root, const THistoryFolder& folder)
{
    return Names(root.Fd.Get(), FolderName(folder), folder.Fd.Get());
}

int MillisecondsLeft(std::chrono::steady_clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    return static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
}

} // namespace

THeldFolder HoldFileFolder(const THistoryFolder& root, const std::string& key, int waitMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    for (int look = 0; look < 100; ++look) {
        THeldFolder held{std::move(*FindFileFolder(root, key, true)), TDescriptor()};
        const THistoryFolder& folder = held.Folder;
        held.Lock = TDescriptor(FileSystem().Openat(
            folder.Fd.Get(), "lock", O_RDWR | O_CREAT | O_NOFOLLOW | O_NOCTTY, 0600));
        // ENOENT: the folder was removed between finding and opening it.
        if (!held.Lock && errno == ENOENT)
            continue;
        if (!held.Lock)
            FailErrno("cannot open " + folder.Path + "/lock", errno);
        if (!LockWithin(held.Lock.Get(), MillisecondsLeft(deadline)))
            FailErrno("another save of the same file holds its history", errno);
        // A folder removed while this save waited is no longer the one of that name.
        if (Names(folder.Fd.Get(), "lock", held.Lock.Get()) && InPlace(root, folder))
            return held;
    }
    throw EHistoryError("the history folder of " + key + " went away again and again", false,
                        EAGAIN);
}

bool RemoveFileFolder(const THistoryFolder& root, const THistoryFolder& folder, bool withVersions,
                      int heldLock)
{
    TDescriptor lock;
    if (heldLock < 0) {
        lock = TDescriptor(FileSystem().Openat(folder.Fd.Get(), "lock",
                                               O_RDWR | O_CREAT | O_NOFOLLOW | O_NOCTTY, 0600));
        if (!lock || FileSystem().Flock(lock.Get(), LOCK_EX | LOCK_NB) != 0 ||
            !Names(folder.Fd.Get(), "lock", lock.Get()))
            return false;
    }
    std::vector<std::string> names;
    if (!InPlace(root, folder) || FileSystem().ReadDirectoryAt(folder.Fd.Get(), names) != 0)
        return false;
    for (const std::string& name : names)
        if (!IsRecordName(name) && !(withVersions && ParseVersionFileName(name)))
            return false;
    // Moved aside first: a save that finds the folder after this finds none, and one that
    // found it before sees, once it has the lock, that the folder is no longer in its place.
    static unsigned counter = 0;
    const std::string aside = ".gone-" + std::to_string(::getpid()) + "-" +
                              std::to_string(++counter) + "-" + FolderName(folder);
    if (FileSystem().Renameat(root.Fd.Get(), FolderName(folder), root.Fd.Get(), aside,
                              RENAME_NOREPLACE) != 0)
        return false;
    for (const std::string& name : names)
        FileSystem().Unlinkat(folder.Fd.Get(), name, 0);
    FileSystem().Unlinkat(root.Fd.Get(), aside, AT_REMOVEDIR);
    return true;
}

bool IsRemovedFolderName(const std::string& name)
{
    return name.starts_with(".gone-");
}

void RemoveFolderLeftAside(const THistoryFolder& root, const std::string& name)
{
    std::optional<THistoryFolder> folder;
    try {
        folder = OpenOwnFolder(root, name);
    } catch (const EHistoryError&) {
        return; // not this user's: not touched
    }
    std::vector<std::string> names;
    if (!folder || FileSystem().ReadDirectoryAt(folder->Fd.Get(), names) != 0)
        return;
    for (const std::string& entry : names)
        if (IsRecordName(entry) || ParseVersionFileName(entry))
            FileSystem().Unlinkat(folder->Fd.Get(), entry, 0);
    FileSystem().Unlinkat(root.Fd.Get(), name, AT_REMOVEDIR);
}

std::optional<TDiskId> DiskOf(int fd)
{
    struct stat st
    {
    };
    struct statvfs disk
    {
    };
    if (FileSystem().Fstat(fd, &st) != 0 || FileSystem().Fstatvfs(fd, &disk) != 0)
        return std::nullopt;
    return TDiskId{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(disk.f_fsid)};
}

std::optional<TDiskId> RecordedDisk(const THistoryFolder& folder)
{
    TDescriptor file = OpenOwnFile(folder, "device");
    if (!file)
        return std::nullopt;
    const auto bytes = ReadUpTo(file.Get(), 64);
    unsigned long long device = 0, id = 0;
    if (std::sscanf(std::string(bytes.begin(), bytes.end()).c_str(), "%llu %llu", &device, &id) !=
        2)
        return std::nullopt;
    return TDiskId{device, id};
}

void RecordDisk(const THistoryFolder& folder, const TDiskId& disk)
{
    if (RecordedDisk(folder) == disk)
        return;
    const std::string text = std::to_string(disk.Device) + " " + std::to_string(disk.Id) + "\n";
    FileSystem().Unlinkat(folder.Fd.Get(), "device", 0);
    WriteNewFile(folder, "device", std::vector<std::uint8_t>(text.begin(), text.end()));
}
