// The safe replacing write: a private temporary file beside the target, given the target's owner
// and mode, flushed and renamed over it; written in place where a rename would be wrong.
#include "system/SafeWrite.h"
#include "system/Digest.h"
#include "system/FileTransfer.h"
#include "system/Temporaries.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

TReplaceHook replaceHook;
TOwnLinksQuery ownLinksQuery;

TWriteResult Refuse(int why)
{
    return TWriteResult(TWriteResult::CannotCreate, why);
}

std::string BaseOf(const std::string& path)
{
    return path.substr(path.rfind('/') + 1);
}

// Follows symbolic links to the file they finally name, even when that file does not exist yet.
std::string ResolveLinks(std::string path)
{
    for (int hop = 0; hop < 40; ++hop) {
        struct stat st
        {
        };
        if (FileSystem().Lstat(path, &st) != 0 || !S_ISLNK(st.st_mode))
            return path;
        std::vector<char> target(4096);
        const ssize_t n = FileSystem().Readlink(path, target.data(), target.size());
        if (n <= 0 || static_cast<std::size_t>(n) >= target.size())
            return path;
        std::string next(target.data(), static_cast<std::size_t>(n));
        path = next.front() == '/' ? next : DirectoryOf(path) + "/" + next;
    }
    return path;
}

// Temporary files are named ".NAME.PID-N.tmp" beside their target. A name too long for a file
// system's 255 bytes is cut, and a hash of the whole keeps it apart from names that start alike.
std::string TempPrefix(const std::string& target)
{
    std::string base = BaseOf(target);
    if (base.size() > 200)
        base = base.substr(0, 180) + "~" + Sha256Hex(base).substr(0, 16);
    return "." + base + ".";
}

// Whether the entry has the form of our temporary files for this prefix: ".NAME.PID-N.tmp".
bool IsTempName(const std::string& entry, const std::string& prefix)
{
    const std::string suffix = ".tmp";
    if (entry.size() <= prefix.size() + suffix.size() ||
        entry.compare(0, prefix.size(), prefix) != 0 ||
        entry.compare(entry.size() - suffix.size(), suffix.size(), suffix) != 0)
        return false;
    const std::string middle =
        entry.substr(prefix.size(), entry.size() - prefix.size() - suffix.size());
    const auto dash = middle.find('-');
    const auto digits = [](const std::string& s, std::size_t most) {
        return !s.empty() && s.size() <= most && s.find_first_not_of("0123456789") == s.npos;
    };
    return dash != middle.npos && digits(middle.substr(0, dash), 10) &&
           digits(middle.substr(dash + 1), 10);
}

// Removes the temporary files that killed saves of this target left behind: those whose lock
// nobody holds. A live save holds the lock on its own, whatever container it runs in.
void RemoveStaleTemporaries(const std::string& target)
{
    const std::string dir = DirectoryOf(target);
    const std::string prefix = TempPrefix(target);
    std::vector<std::string> entries;
    if (FileSystem().ReadDirectory(dir, entries) != 0)
        return;
    for (const std::string& entry : entries)
        if (IsTempName(entry, prefix))
            RemoveIfLeftover(AT_FDCWD, dir + "/" + entry);
}

void WriteBlock(int fd, const void* data, std::size_t size)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    const std::size_t put = Transfer(size, [&](std::size_t done, std::size_t left) {
        return FileSystem().Write(fd, bytes + done, left);
    });
    if (put < size)
        throw EInOutError(ioDiskFull, ENOSPC);
}

// The target's owner and group where this process may give them (root always, a user its own
// groups), then its permission bits. The set-id bits stay only when both owner and group were
// kept; the bits of a group that was not kept are cut to those of others, so the saver's group
// reads no more than it could before.
void TakeOwnerAndMode(int fd, const struct stat& old)
{
    if (FileSystem().Fchown(fd, old.st_uid, old.st_gid) != 0)
        FileSystem().Fchown(fd, static_cast<uid_t>(-1), old.st_gid);
    struct stat now
    {
    };
    if (FileSystem().Fstat(fd, &now) != 0)
        ThrowErrno();
    mode_t mode = old.st_mode & 07777;
    const bool ownerKept = now.st_uid == old.st_uid;
    const bool groupKept = now.st_gid == old.st_gid;
    if (!ownerKept || !groupKept)
        mode &= static_cast<mode_t>(~(S_ISUID | S_ISGID));
    if (!groupKept)
        mode = (mode & static_cast<mode_t>(~070)) | (mode & 070 & ((mode & 07) << 3));
    if (FileSystem().Fchmod(fd, mode) != 0)
        ThrowErrno();
}

// Flushes the folder so the rename itself survives a power cut.
void SyncFolder(const std::string& dir)
{
    const int fd = FileSystem().Open(dir, O_RDONLY | O_DIRECTORY, 0);
    if (fd < 0) {
        // A folder this user may write but not read cannot be opened to flush; the rename stands.
        if (errno == EACCES)
            return;
        ThrowErrno();
    }
    // Some file systems cannot flush a folder at all (EINVAL); that is not a failed save.
    const bool synced = FileSystem().Fsync(fd) == 0 || errno == EINVAL;
    const int syncError = errno;
    const bool closed = FileSystem().Close(fd) == 0;
    if (!synced)
        throw EInOutError(IoCodeFromErrno(syncError), syncError);
    if (!closed)
        ThrowErrno();
}

// A temporary file beside the target, readable by this user alone; removed unless committed.
// Where the file system allows, it has no name until it is complete, and then a name only for
// the moment before the rename; its lock, held until after the rename, tells every other save
// that it lives.
class TTempFile
{
public:
    explicit TTempFile(const std::string& target) : target(target) {}
    ~TTempFile()
    {
        if (fd >= 0)
            FileSystem().Close(fd);
        if (!path.empty())
            FileSystem().Unlink(path);
        if (lockFd >= 0)
            FileSystem().Close(lockFd);
    }

    bool Create()
    {
        fd = OpenUnnamed(AT_FDCWD, DirectoryOf(target));
        if (fd >= 0 || !UnnamedUnsupported(errno))
            return fd >= 0;
        for (int attempt = 0; attempt < 100; ++attempt) {
            const std::string name = NextName();
            fd = OpenLockedNamed(AT_FDCWD, name);
            if (fd >= 0) {
                path = name;
                return true;
            }
            if (errno != EEXIST)
                return false;
        }
        return false;
    }

    void Write(const void* data, std::size_t size) { WriteBlock(fd, data, size); }

    // Gives the file the old one's owner and mode (a new one `newMode`) and flushes it, so that
    // what is left to do is the rename.
    void Prepare(const struct stat* old, mode_t newMode)
    {
        if (old)
            TakeOwnerAndMode(fd, *old);
        else if (FileSystem().Fchmod(fd, newMode) != 0)
            ThrowErrno();
        if (FileSystem().Fsync(fd) != 0)
            ThrowErrno();
    }

    // Names the file (if it has no name yet), closes it, keeping its lock through a second
    // descriptor, and renames it over the target.
    void Commit()
    {
        if (path.empty())
            Name();
        lockFd = FileSystem().Fcntl(fd, F_DUPFD_CLOEXEC, 0);
        if (lockFd < 0)
            ThrowErrno();
        const int handle = fd;
        fd = -1;
        if (FileSystem().Close(handle) != 0)
            ThrowErrno();
        if (FileSystem().Rename(path, target) != 0)
            ThrowErrno();
        path.clear();
        const int lock = lockFd;
        lockFd = -1;
        if (FileSystem().Close(lock) != 0)
            ThrowErrno();
        SyncFolder(DirectoryOf(target));
    }

private:
    std::string NextName()
    {
        static unsigned counter = 0;
        return DirectoryOf(target) + "/" + TempPrefix(target) + std::to_string(::getpid()) + "-" +
               std::to_string(++counter) + ".tmp";
    }

    void Name()
    {
        for (int attempt = 0; attempt < 100; ++attempt) {
            const std::string name = NextName();
            if (LinkUnnamed(fd, AT_FDCWD, name) == 0) {
                path = name;
                return;
            }
            if (errno != EEXIST)
                ThrowErrno();
        }
        ThrowErrno();
    }

    std::string target;
    std::string path;
    int fd = -1;
    int lockFd = -1;
};

void SetBlocking(int fd)
{
    const int flags = FileSystem().Fcntl(fd, F_GETFL, 0);
    if (flags < 0 || FileSystem().Fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
        ThrowErrno();
}

// Writes the existing file where it is. A regular file is written over and then cut to length,
// so a full disk still finds its old blocks; devices and pipes get their bytes as a stream.
TWriteResult WriteInPlace(const std::string& target, const struct stat& old, const void* data,
                          std::size_t size)
{
    const bool regular = S_ISREG(old.st_mode);
    const bool device = S_ISCHR(old.st_mode) || S_ISBLK(old.st_mode);
    int flags = O_WRONLY | O_NOCTTY;
    // A pipe with no reader then fails at once instead of waiting for one.
    if (!device)
        flags |= O_NONBLOCK;
    if (!regular)
        flags |= O_TRUNC;
    const int fd = FileSystem().Open(target, flags, 0);
    if (fd < 0)
        return Refuse(errno);
    try {
        // Found a reader: from here the pipe is written as a stream, waiting while it is full.
        if (flags & O_NONBLOCK)
            SetBlocking(fd);
        WriteBlock(fd, data, size);
        if (regular && FileSystem().Ftruncate(fd, static_cast<off_t>(size)) != 0)
            ThrowErrno();
        if (regular && FileSystem().Fsync(fd) != 0)
            ThrowErrno();
    } catch (...) {
        FileSystem().Close(fd);
        throw;
    }
    if (FileSystem().Close(fd) != 0)
        ThrowErrno();
    return TWriteResult::Written;
}

bool OtherNamesAreTheHooks(const std::string& target, const struct stat& old)
{
    try {
        return ownLinksQuery && ownLinksQuery(target, old);
    } catch (...) {
        return false;
    }
}

// Where a new file renamed over the old one would be wrong.
bool MustWriteInPlace(const std::string& target, const struct stat& old)
{
    if (!S_ISREG(old.st_mode))
        return true;
    // Every other link would keep the old contents.
    if (old.st_nlink > 1 && !OtherNamesAreTheHooks(target, old))
        return true;
    // A copy would lose the access list, and its group bits (the list's mask) would then widen
    // what the file's group may do.
    if (FileSystem().Getxattr(target, "system.posix_acl_access", nullptr, 0) > 0)
        return true;
    // In a sticky folder only the file's or the folder's owner may rename over the file.
    struct stat folder
    {
    };
    const uid_t me = ::geteuid();
    return FileSystem().Stat(DirectoryOf(target), &folder) == 0 && (folder.st_mode & S_ISVTX) &&
           me != 0 && old.st_uid != me && folder.st_uid != me;
}

// Lets the hook see the file before it is replaced; whatever happens there, the save goes on.
std::unique_ptr<TReplaceHold> BeforeReplacing(const std::string& target, const void* data,
                                              std::size_t size, bool byRename)
{
    if (!replaceHook)
        return nullptr;
    try {
        return replaceHook(TReplaceEvent{target, data, size, byRename});
    } catch (...) {
        return nullptr;
    }
}

// Tells the hook's hold how the write ended, when it goes.
class THeld
{
public:
    explicit THeld(std::unique_ptr<TReplaceHold> hold) : hold(std::move(hold)) {}
    ~THeld()
    {
        if (hold)
            End(false);
    }
    void End(bool replaced)
    {
        try {
            hold->Ended(replaced);
        } catch (...) {
        }
        hold.reset();
    }
    void Replaced()
    {
        if (hold)
            End(true);
    }

private:
    std::unique_ptr<TReplaceHold> hold;
};

enum class TAudience
{
    Usual,  // a new file gets the usual mode; the hook sees what is replaced
    Private // a new file is the user's alone; no hook
};

// Writes the existing file where it is, with the hook told first.
TWriteResult ReplaceInPlace(const std::string& target, const struct stat& old, const void* data,
                            std::size_t size, bool tellHook)
{
    THeld held(tellHook ? BeforeReplacing(target, data, size, false) : nullptr);
    const TWriteResult result = WriteInPlace(target, old, data, size);
    if (result == TWriteResult::Written)
        held.Replaced();
    return result;
}

TWriteResult Write(const std::string& name, const void* data, std::size_t size, TAudience audience)
{
    if (name.empty())
        return Refuse(ENOENT);
    const std::string target = ResolveLinks(name);
    struct stat old
    {
    };
    const bool exists = FileSystem().Stat(target, &old) == 0;
    const bool tellHook = exists && S_ISREG(old.st_mode) && audience == TAudience::Usual;
    if (exists) {
        if (S_ISDIR(old.st_mode))
            return Refuse(EISDIR);
        // No write bit is read-only for every user, root too; then the user's own permission.
        if ((old.st_mode & 0222) == 0)
            return Refuse(EACCES);
        if (FileSystem().Access(target, W_OK) != 0)
            return Refuse(errno);
        if (MustWriteInPlace(target, old))
            return ReplaceInPlace(target, old, data, size, tellHook);
    }

    RemoveStaleTemporaries(target);
    TTempFile temp(target);
    if (!temp.Create()) {
        const int why = errno;
        // A folder this user may not write, holding a file they may: written where it is.
        if (exists && (why == EACCES || why == EPERM))
            return ReplaceInPlace(target, old, data, size, tellHook);
        return Refuse(why);
    }
    temp.Write(data, size);
    temp.Prepare(exists ? &old : nullptr,
                 audience == TAudience::Private ? 0600 : 0666 & ~FileSystem().Umask());
    // The new contents are on the disk before the old ones are kept, so keeping them never
    // takes the room the save needs.
    THeld held(tellHook ? BeforeReplacing(target, data, size, true) : nullptr);
    temp.Commit();
    held.Replaced();
    return TWriteResult::Written;
}

// The layer's steps throw; here their failure becomes the result.
TWriteResult WriteReporting(const std::string& name, const void* data, std::size_t size,
                            TAudience audience)
{
    try {
        return Write(name, data, size, audience);
    } catch (const EInOutError& e) {
        return TWriteResult(TWriteResult::Failed, e.Errno ? e.Errno : EIO);
    }
}

} // namespace

void ThrowIfFailed(const TWriteResult& result)
{
    if (result == TWriteResult::Failed)
        throw EInOutError(IoCodeFromErrno(result.Errno), result.Errno);
}

TWriteResult WriteFileSafely(const std::string& name, const void* data, std::size_t size)
{
    return WriteReporting(name, data, size, TAudience::Usual);
}

TWriteResult WritePrivateFile(const std::string& name, const void* data, std::size_t size)
{
    return WriteReporting(name, data, size, TAudience::Private);
}

void SetOwnLinksQuery(TOwnLinksQuery query)
{
    ownLinksQuery = std::move(query);
}

void SetReplaceHook(TReplaceHook hook)
{
    replaceHook = std::move(hook);
}
