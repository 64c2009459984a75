// The safe replacing write: a private temporary file beside the target, given the target's owner
// and mode, flushed and renamed over it; written in place where a rename would be wrong.
#include "system/SafeWrite.h"
#include "system/Digest.h"
#include "system/FileTransfer.h"
#include "system/SavePlace.h"
#include "system/Temporaries.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <optional>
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

// Temporary files are named ".NAME.PID-N.tmp" beside their target. A name too long for a file
// system's 255 bytes is cut, and a hash of the whole keeps it apart from names that start alike.
std::string TempPrefix(const std::string& base)
{
    if (base.size() > 200)
        return "." + base.substr(0, 180) + "~" + Sha256Hex(base).substr(0, 16) + ".";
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
void RemoveStaleTemporaries(const TSavePlace& place)
{
    const std::string prefix = TempPrefix(place.Name);
    std::vector<std::string> entries;
    if (FileSystem().ReadDirectoryAt(place.Folder.Get(), entries) != 0)
        return;
    for (const std::string& entry : entries)
        if (IsTempName(entry, prefix))
            RemoveIfLeftover(place.Folder.Get(), entry);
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
void SyncFolder(int folder)
{
    const int fd = FileSystem().Openat(folder, ".", O_RDONLY | O_DIRECTORY, 0);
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

// A temporary file beside the target, readable by this user alone; removed unless renamed.
// Where the file system allows, it has no name until it is complete, and then a name only for
// the moment before the rename; its lock, held until after the rename, tells every other save
// that it lives.
class TTempFile
{
public:
    explicit TTempFile(const TSavePlace& place) : place(place) {}
    ~TTempFile()
    {
        if (fd >= 0)
            FileSystem().Close(fd);
        if (!name.empty())
            FileSystem().Unlinkat(place.Folder.Get(), name, 0);
        if (lockFd >= 0)
            FileSystem().Close(lockFd);
    }

    bool Create()
    {
        fd = OpenUnnamed(place.Folder.Get(), ".");
        if (fd >= 0 || !UnnamedUnsupported(errno))
            return fd >= 0;
        for (int attempt = 0; attempt < 100; ++attempt) {
            const std::string next = NextName();
            fd = OpenLockedNamed(place.Folder.Get(), next);
            if (fd >= 0) {
                name = next;
                return true;
            }
            if (errno != EEXIST)
                return false;
        }
        return false;
    }

    void Write(const void* data, std::size_t size) { WriteBlock(fd, data, size); }

    // Gives the file the old one's owner and mode (a new one `newMode`), flushes it, names it
    // (if it has no name yet) and closes it, keeping its lock through a second descriptor, so
    // that what is left to do is the rename.
    void Prepare(const struct stat* old, mode_t newMode)
    {
        if (old)
            TakeOwnerAndMode(fd, *old);
        else if (FileSystem().Fchmod(fd, newMode) != 0)
            ThrowErrno();
        if (FileSystem().Fsync(fd) != 0)
            ThrowErrno();
        if (name.empty())
            Name();
        lockFd = FileSystem().Fcntl(fd, F_DUPFD_CLOEXEC, 0);
        if (lockFd < 0)
            ThrowErrno();
        const int handle = fd;
        fd = -1;
        if (FileSystem().Close(handle) != 0)
            ThrowErrno();
    }

    // Renames the file over the target (flags as renameat2's); 0, or the errno.
    int RenameOver(unsigned flags)
    {
        const int folder = place.Folder.Get();
        if (FileSystem().Renameat(folder, name, folder, place.Name, flags) != 0)
            return errno;
        name.clear();
        return 0;
    }

    // After the rename: lets go of the lock and flushes the folder.
    void Finish()
    {
        const int lock = lockFd;
        lockFd = -1;
        if (FileSystem().Close(lock) != 0)
            ThrowErrno();
        SyncFolder(place.Folder.Get());
    }

private:
    std::string NextName()
    {
        static unsigned counter = 0;
        return TempPrefix(place.Name) + std::to_string(::getpid()) + "-" +
               std::to_string(++counter) + ".tmp";
    }

    void Name()
    {
        for (int attempt = 0; attempt < 100; ++attempt) {
            const std::string next = NextName();
            if (LinkUnnamed(fd, place.Folder.Get(), next) == 0) {
                name = next;
                return;
            }
            if (errno != EEXIST)
                ThrowErrno();
        }
        ThrowErrno();
    }

    const TSavePlace& place;
    std::string name; // relative to the place's folder
    int fd = -1;
    int lockFd = -1;
};

void SetBlocking(int fd)
{
    const int flags = FileSystem().Fcntl(fd, F_GETFL, 0);
    if (flags < 0 || FileSystem().Fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
        ThrowErrno();
}

// Tells the hook's hold how the write ended, when it goes: replaced once the rename is done or
// the file was opened to be written where it is (a write that failed half-way has replaced part
// of it, so what was kept must stay).
class THeld
{
public:
    explicit THeld(std::unique_ptr<TReplaceHold> hold) : hold(std::move(hold)) {}
    ~THeld()
    {
        if (!hold)
            return;
        try {
            hold->Ended(replaced);
        } catch (...) {
        }
    }
    void Replaced() { replaced = true; }

private:
    std::unique_ptr<TReplaceHold> hold;
    bool replaced = false;
};

// Writes the existing file where it is. A regular file is written over and then cut to length,
// so a full disk still finds its old blocks; devices and pipes get their bytes as a stream.
TWriteResult WriteInPlace(const TSavePlace& place, const void* data, std::size_t size, THeld& held)
{
    const bool regular = S_ISREG(place.Stat.st_mode);
    const bool device = S_ISCHR(place.Stat.st_mode) || S_ISBLK(place.Stat.st_mode);
    int flags = O_WRONLY | O_NOCTTY | O_NOFOLLOW;
    // A pipe with no reader then fails at once instead of waiting for one.
    if (!device)
        flags |= O_NONBLOCK;
    if (!regular)
        flags |= O_TRUNC;
    const int fd = FileSystem().Openat(place.Folder.Get(), place.Name, flags, 0);
    if (fd < 0)
        return Refuse(errno);
    held.Replaced();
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

bool OtherNamesAreTheHooks(const TSavePlace& place)
{
    try {
        return ownLinksQuery && ownLinksQuery(place.Path, place.Stat);
    } catch (...) {
        return false;
    }
}

// Where a new file renamed over the old one would be wrong.
bool MustWriteInPlace(const TSavePlace& place)
{
    const struct stat& old = place.Stat;
    if (!S_ISREG(old.st_mode))
        return true;
    // Every other link would keep the old contents.
    if (old.st_nlink > 1 && !OtherNamesAreTheHooks(place))
        return true;
    // A copy would lose the access list, and its group bits (the list's mask) would then widen
    // what the file's group may do.
    if (FileSystem().Getxattr(place.Path, "system.posix_acl_access", nullptr, 0) > 0)
        return true;
    // In a sticky folder only the file's or the folder's owner may rename over the file.
    struct stat folder
    {
    };
    const uid_t me = ::geteuid();
    return FileSystem().Fstat(place.Folder.Get(), &folder) == 0 && (folder.st_mode & S_ISVTX) &&
           me != 0 && old.st_uid != me && folder.st_uid != me;
}

// Lets the hook see the file before it is replaced; whatever happens there, the save goes on.
std::unique_ptr<TReplaceHold> BeforeReplacing(const TSavePlace& place, const void* data,
                                              std::size_t size, bool byRename)
{
    if (!replaceHook)
        return nullptr;
    try {
        return replaceHook(
            TReplaceEvent{place.Path, place.Folder.Get(), place.Name, data, size, byRename});
    } catch (...) {
        return nullptr;
    }
}

enum class TAudience
{
    Usual,  // a new file gets the usual mode; the hook sees what is replaced
    Private // a new file is the user's alone; no hook
};

// Writes the existing file where it is, with the hook told first.
TWriteResult ReplaceInPlace(const TSavePlace& place, const void* data, std::size_t size,
                            bool tellHook)
{
    THeld held(tellHook ? BeforeReplacing(place, data, size, false) : nullptr);
    return WriteInPlace(place, data, size, held);
}

// Why an existing file may not be replaced by this user; 0 when it may.
int Refusal(const TSavePlace& place)
{
    if (S_ISDIR(place.Stat.st_mode))
        return EISDIR;
    // No write bit is read-only for every user, root too; then the user's own permission.
    if ((place.Stat.st_mode & 0222) == 0)
        return EACCES;
    return FileSystem().Accessat(place.Folder.Get(), place.Name, W_OK) == 0 ? 0 : errno;
}

// One try at the save; nullopt when a file appeared where a new one was to be made, so that the
// save looks again and judges that file as it does any other.
std::optional<TWriteResult> WriteOnce(const std::string& name, const void* data, std::size_t size,
                                      TAudience audience)
{
    auto found = FindSavePlace(name);
    if (const auto* none = std::get_if<TNoSavePlace>(&found))
        return TWriteResult(TWriteResult::CannotCreate, none->Errno, none->Why);
    const TSavePlace& place = std::get<TSavePlace>(found);
    const bool exists = place.Exists;
    const bool tellHook = (!exists || S_ISREG(place.Stat.st_mode)) && audience == TAudience::Usual;
    if (exists) {
        if (const int why = Refusal(place))
            return Refuse(why);
        if (MustWriteInPlace(place))
            return ReplaceInPlace(place, data, size, tellHook);
    }

    RemoveStaleTemporaries(place);
    TTempFile temp(place);
    if (!temp.Create()) {
        const int why = errno;
        // A folder this user may not write, holding a file they may: written where it is.
        if (exists && (why == EACCES || why == EPERM))
            return ReplaceInPlace(place, data, size, tellHook);
        return Refuse(why);
    }
    temp.Write(data, size);
    temp.Prepare(exists ? &place.Stat : nullptr,
                 audience == TAudience::Private ? 0600 : 0666 & ~FileSystem().Umask());
    if (!exists) {
        // Only where no file is: one that appeared since the look is another save's, to be kept.
        const int err = temp.RenameOver(RENAME_NOREPLACE);
        if (err == EEXIST)
            return std::nullopt;
        if (err == 0) {
            temp.Finish();
            return TWriteResult::Written;
        }
        if (err != EINVAL)
            throw EInOutError(IoCodeFromErrno(err), err);
        // A file system that cannot refuse to replace: whatever is there is replaced under the
        // hold, as an existing file is.
    }
    // The new contents are on the disk before the old ones are kept, so keeping them never
    // takes the room the save needs.
    THeld held(tellHook ? BeforeReplacing(place, data, size, true) : nullptr);
    if (const int err = temp.RenameOver(0))
        throw EInOutError(IoCodeFromErrno(err), err);
    held.Replaced();
    temp.Finish();
    return TWriteResult::Written;
}

// A few looks at the most: each new one is for a file that another save made meanwhile.
TWriteResult Write(const std::string& name, const void* data, std::size_t size, TAudience audience)
{
    for (int look = 0; look < 8; ++look)
        if (auto result = WriteOnce(name, data, size, audience))
            return *result;
    return TWriteResult(TWriteResult::Failed, EEXIST);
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
