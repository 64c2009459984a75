// Scripted dialogs and the failing file system.
#include "Seams.h"

#include <cerrno>
#include <fcntl.h>

// Stands between the editor and its surroundings: dialogs are logged and answered from queues, and
// file calls are logged, then failed or passed on to the real TFileSystem. Each file operation
// first asks Hit, which holds the one armed fault, so an injected failure returns -1 with errno
// set and, except in Close, without the real call. Opened and Close keep the set of descriptors in
// use, and NoteCreate the files that calls tried to create. A test arms the fault and fills the
// queues before it runs the code, then reads the logs.
void ScriptedDialogs::MessageBox(const std::string& caption, const std::string& text, TMsgIcon icon)
{
    Log.push_back(Shown{"message", caption, text, icon, "", {}});
}

// Logged before the answer is sought, so an unexpected box shows in Log too. With no answer left
// it behaves as if cancelled.
std::optional<std::string> ScriptedDialogs::InputBox(const std::string& caption,
                                                     const std::string& prompt,
                                                     const std::string& initial)
{
    Log.push_back(Shown{"input", caption, prompt, TMsgIcon::None, initial, {}});
    if (InputAnswers.empty())
        return std::nullopt;
    auto answer = InputAnswers.front();
    InputAnswers.pop_front();
    return answer;
}

std::optional<std::string> ScriptedDialogs::FileDialog(const TFileDialogRequest& request)
{
    Log.push_back(Shown{"file", "", "", TMsgIcon::None, "", request});
    if (FileAnswers.empty())
        return std::nullopt;
    auto answer = FileAnswers.front();
    FileAnswers.pop_front();
    return answer;
}

std::vector<ScriptedDialogs::Shown> ScriptedDialogs::Messages() const
{
    std::vector<Shown> messages;
    for (const Shown& s : Log)
        if (s.Kind == "message")
            messages.push_back(s);
    return messages;
}

// Counts down only on calls of the armed operation: with Occurrence 3 two of them pass and the
// third fails. The fault is then disarmed, so it strikes once, and a retry reaches the real
// system.
bool FaultyFileSystem::Hit(const std::string& op)
{
    Calls.push_back(op);
    if (!Armed || Armed->Op != op)
        return false;
    if (--Armed->Occurrence > 0)
        return false;
    errno = Armed->Errno;
    Armed.reset();
    return true;
}

namespace {

// O_TMPFILE includes the bits of O_DIRECTORY, so the whole mask must match; testing for any bit
// would count the plain opening of a folder as a creation.
bool MayCreate(int flags)
{
    return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE;
}

} // namespace

// Must run after Hit, which has just added this call to Calls: size() - 1 is then its index, and
// tells what came before or after the creation. An O_TMPFILE file has no name yet, so it goes into
// Creates but not into Named.
void FaultyFileSystem::NoteCreate(const std::string& path, int flags, mode_t mode)
{
    if (MayCreate(flags))
        Creates.push_back(Created{path, mode, Calls.size() - 1});
    if (flags & O_CREAT)
        Named.push_back(path);
}

// The attempt is noted even when it is made to fail, so Creates and Named hold what was asked for,
// not what exists.
int FaultyFileSystem::Open(const std::string& path, int flags, mode_t mode)
{
    const bool fail = Hit("Open");
    NoteCreate(path, flags, mode);
    return fail ? -1 : Opened(TFileSystem::Open(path, flags, mode), flags);
}

int FaultyFileSystem::Openat(int dirfd, const std::string& path, int flags, mode_t mode)
{
    const bool fail = Hit("Openat");
    NoteCreate(path, flags, mode);
    return fail ? -1 : Opened(TFileSystem::Openat(dirfd, path, flags, mode), flags);
}

// This is how an unnamed file can get its name, so the target joins Named. Unlike in Open, an
// injected failure leaves no note.
int FaultyFileSystem::Linkat(int fromdir, const std::string& from, int todir, const std::string& to,
                             int flags)
{
    if (Hit("Linkat"))
        return -1;
    Named.push_back(to);
    return TFileSystem::Linkat(fromdir, from, todir, to, flags);
}

int FaultyFileSystem::Mkdirat(int dirfd, const std::string& path, mode_t mode)
{
    return Hit("Mkdirat") ? -1 : TFileSystem::Mkdirat(dirfd, path, mode);
}

// An injected failure leaves st unfilled, so the caller must look at the result first.
int FaultyFileSystem::Fstatat(int dirfd, const std::string& path, struct stat* st, int flags)
{
    return Hit("Fstatat") ? -1 : TFileSystem::Fstatat(dirfd, path, st, flags);
}

int FaultyFileSystem::Unlinkat(int dirfd, const std::string& path, int flags)
{
    return Hit("Unlinkat") ? -1 : TFileSystem::Unlinkat(dirfd, path, flags);
}

int FaultyFileSystem::Renameat(int fromdir, const std::string& from, int todir,
                               const std::string& to, unsigned flags)
{
    return Hit("Renameat") ? -1 : TFileSystem::Renameat(fromdir, from, todir, to, flags);
}

int FaultyFileSystem::ReadDirectoryAt(int dirfd, std::vector<std::string>& names)
{
    return Hit("ReadDirectoryAt") ? -1 : TFileSystem::ReadDirectoryAt(dirfd, names);
}

ssize_t FaultyFileSystem::Readlinkat(int dirfd, const std::string& path, char* buf,
                                     std::size_t size)
{
    return Hit("Readlinkat") ? -1 : TFileSystem::Readlinkat(dirfd, path, buf, size);
}

int FaultyFileSystem::Accessat(int dirfd, const std::string& path, int mode)
{
    return Hit("Accessat") ? -1 : TFileSystem::Accessat(dirfd, path, mode);
}

int FaultyFileSystem::Clone(int fd, int source)
{
    return Hit("Clone") ? -1 : TFileSystem::Clone(fd, source);
}

int FaultyFileSystem::Flock(int fd, int operation)
{
    return Hit("Flock") ? -1 : TFileSystem::Flock(fd, operation);
}

int FaultyFileSystem::Fstatvfs(int fd, struct statvfs* st)
{
    if (Hit("Fstatvfs"))
        return -1;
    const int result = TFileSystem::Fstatvfs(fd, st);
    // Only the blocks open to ordinary users are replaced, and only after a real success; the
    // other figures stay those of the disk.
    if (result == 0 && FreeBlocks)
        st->f_bavail = *FreeBlocks;
    return result;
}

int FaultyFileSystem::Fcntl(int fd, int command, int argument)
{
    if (Hit("Fcntl"))
        return -1;
    const int result = TFileSystem::Fcntl(fd, command, argument);
    // Only the duplicating commands return a new descriptor. The result of another command, such
    // as a set of flags, must not enter OpenDescriptors.
    return command == F_DUPFD || command == F_DUPFD_CLOEXEC ? Opened(result) : result;
}

ssize_t FaultyFileSystem::Pwrite(int fd, const void* buf, std::size_t count, off_t offset)
{
    return Hit("Pwrite") ? -1 : TFileSystem::Pwrite(fd, buf, count, offset);
}

ssize_t FaultyFileSystem::Read(int fd, void* buf, std::size_t count)
{
    // Read before Hit, which clears Armed when the fault strikes.
    const bool isShort = Armed && Armed->Short;
    if (Hit("Read")) {
        if (!isShort)
            return -1;
        // A file that ends early: a read of 100 bytes gets at most 50, and later reads return 0.
        // The mark belongs to this object and not to the descriptor, so reads of other files end
        // as well.
        readEnded = true;
        return TFileSystem::Read(fd, buf, count / 2);
    }
    return readEnded ? 0 : TFileSystem::Read(fd, buf, count);
}

ssize_t FaultyFileSystem::Write(int fd, const void* buf, std::size_t count)
{
    const bool isShort = Armed && Armed->Short;
    if (Hit("Write")) {
        if (!isShort)
            return -1;
        // A disk that takes half and then no more.
        const ssize_t n = TFileSystem::Write(fd, buf, count / 2);
        // Armed afresh, so that the caller's next Write, usually the one for the rest, fails with
        // ENOSPC. Of 4096 bytes at most 2048 reach the file.
        Armed = Fault{"Write", 1, ENOSPC, false};
        return n;
    }
    return TFileSystem::Write(fd, buf, count);
}

int FaultyFileSystem::Fsync(int fd)
{
    return Hit("Fsync") ? -1 : TFileSystem::Fsync(fd);
}

int FaultyFileSystem::Fchmod(int fd, mode_t mode)
{
    return Hit("Fchmod") ? -1 : TFileSystem::Fchmod(fd, mode);
}

int FaultyFileSystem::Fchown(int fd, uid_t owner, gid_t group)
{
    return Hit("Fchown") ? -1 : TFileSystem::Fchown(fd, owner, group);
}

int FaultyFileSystem::Ftruncate(int fd, off_t length)
{
    return Hit("Ftruncate") ? -1 : TFileSystem::Ftruncate(fd, length);
}

int FaultyFileSystem::Access(const std::string& path, int mode)
{
    return Hit("Access") ? -1 : TFileSystem::Access(path, mode);
}

int FaultyFileSystem::Mkdir(const std::string& path, mode_t mode)
{
    return Hit("Mkdir") ? -1 : TFileSystem::Mkdir(path, mode);
}

// Passes a failed open through untouched. Descriptor numbers are reused, so an ordinary open also
// removes the number from pathDescriptors; otherwise its Close would be taken for a ClosePath.
int FaultyFileSystem::Opened(int fd, int flags)
{
    if (fd >= 0) {
        OpenDescriptors.insert(fd);
        if (flags & O_PATH)
            pathDescriptors.insert(fd);
        else
            pathDescriptors.erase(fd);
    }
    return fd;
}

// Descriptors opened with O_PATH are closed under the name ClosePath, so a fault armed for Close
// counts only the others. The number leaves both sets whether or not the close is made to fail.
int FaultyFileSystem::Close(int fd)
{
    OpenDescriptors.erase(fd);
    const bool lookedOnly = pathDescriptors.erase(fd) > 0;
    if (Hit(lookedOnly ? "ClosePath" : "Close")) {
        TFileSystem::Close(fd); // the descriptor is gone even when close reports an error
        return -1;
    }
    return TFileSystem::Close(fd);
}

int FaultyFileSystem::Rename(const std::string& from, const std::string& to)
{
    return Hit("Rename") ? -1 : TFileSystem::Rename(from, to);
}

// On an injected failure resolved keeps what the caller had in it.
int FaultyFileSystem::Realpath(const std::string& path, std::string& resolved)
{
    return Hit("Realpath") ? -1 : TFileSystem::Realpath(path, resolved);
}

int FaultyFileSystem::Getcwd(std::string& path)
{
    return Hit("Getcwd") ? -1 : TFileSystem::Getcwd(path);
}
