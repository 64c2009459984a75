// Error codes, the file-system seam and reading handles.
#include "system/FileIO.h"
#include "system/FileTransfer.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/xattr.h>
#include <thread>
#include <unistd.h>
#include <vector>

// Carries file work from a system call to a result or an exception. The TFileSystem methods pass
// each call on and leave its failure in errno; the handles and helpers reach them through
// FileSystem(), so whatever SetFileSystem put there answers. TFile's static openers report failure
// in what they return, while its reading methods and Close throw EInOutError, whose code
// IoCodeFromErrno derives from errno and whose text IoErrorMessage gives. TFile and TDescriptor
// each own one descriptor, with -1 for none, and close it when they go.
EInOutError::EInOutError(int code, int err)
    : std::runtime_error(IoErrorMessage(code)), ErrorCode(code), Errno(err)
{}

std::string SystemReason(const EInOutError& e)
{
    // A read that ended early has Errno 0, so its text is the code's own: "Read beyond end of
    // file".
    return e.Errno ? std::strerror(e.Errno) : e.what();
}

std::string IoErrorMessage(int code)
{
    switch (code) {
    case 2:
        return "File not found";
    case 3:
        return "Invalid filename";
    case 4:
        return "Too many open files";
    case 5:
        return "File access denied";
    case 15:
        return "Invalid drive";
    case 100:
        return "Read beyond end of file";
    case 101:
        return "Disk full";
    case 106:
        return "Invalid numeric input";
    default:
        return "I/O error " + std::to_string(code);
    }
}

int IoCodeFromErrno(int err)
{
    switch (err) {
    case ENOENT:
        return ioFileNotFound;
    case ENAMETOOLONG:
    case EINVAL:
    case ENOTDIR:
        return ioInvalidFilename;
    case EMFILE:
    case ENFILE:
        return ioTooManyFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
        return ioAccessDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return ioDiskFull;
    default:
        // The base keeps a bare errno from passing for a named code: EIO is 5 on Linux, which
        // alone would read as "File access denied"; it becomes 1005.
        return ioErrnoBase + err;
    }
}

int TFileSystem::Open(const std::string& path, int flags, mode_t mode)
{
    // O_CLOEXEC is added for every caller, so that a program started from this process does not
    // inherit the file.
    return ::open(path.c_str(), flags | O_CLOEXEC, mode);
}
ssize_t TFileSystem::Read(int fd, void* buf, std::size_t count)
{
    return ::read(fd, buf, count);
}
ssize_t TFileSystem::Write(int fd, const void* buf, std::size_t count)
{
    return ::write(fd, buf, count);
}
int TFileSystem::Fsync(int fd)
{
    return ::fsync(fd);
}
int TFileSystem::Fchmod(int fd, mode_t mode)
{
    return ::fchmod(fd, mode);
}
int TFileSystem::Fchown(int fd, uid_t owner, gid_t group)
{
    return ::fchown(fd, owner, group);
}
int TFileSystem::Ftruncate(int fd, off_t length)
{
    return ::ftruncate(fd, length);
}
int TFileSystem::Close(int fd)
{
    return ::close(fd);
}
int TFileSystem::Rename(const std::string& from, const std::string& to)
{
    return std::rename(from.c_str(), to.c_str());
}
int TFileSystem::Unlink(const std::string& path)
{
    return ::unlink(path.c_str());
}
int TFileSystem::Mkdir(const std::string& path, mode_t mode)
{
    return ::mkdir(path.c_str(), mode);
}
int TFileSystem::Stat(const std::string& path, struct stat* st)
{
    return ::stat(path.c_str(), st);
}
int TFileSystem::Lstat(const std::string& path, struct stat* st)
{
    return ::lstat(path.c_str(), st);
}
int TFileSystem::Fstat(int fd, struct stat* st)
{
    return ::fstat(fd, st);
}
ssize_t TFileSystem::Readlink(const std::string& path, char* buf, std::size_t size)
{
    return ::readlink(path.c_str(), buf, size);
}
int TFileSystem::Access(const std::string& path, int mode)
{
    return ::faccessat(AT_FDCWD, path.c_str(), mode, AT_EACCESS);
}
ssize_t TFileSystem::Getxattr(const std::string& path, const char* name, void* value,
                              std::size_t size)
{
    return ::getxattr(path.c_str(), name, value, size);
}
namespace {

// The entries of an open folder but "." and "..", then the folder closed.
int ReadEntries(DIR* dir, std::vector<std::string>& names)
{
    // Names are added to whatever the list already holds.
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    return ::closedir(dir);
}

} // namespace

int TFileSystem::ReadDirectory(const std::string& path, std::vector<std::string>& names)
{
    DIR* dir = ::opendir(path.c_str());
    return dir ? ReadEntries(dir, names) : -1;
}

int TFileSystem::Realpath(const std::string& path, std::string& resolved)
{
    // Given no buffer, realpath allocates one, which must be freed here; on failure `resolved`
    // keeps its old value.
    char* real = ::realpath(path.c_str(), nullptr);
    if (!real)
        return -1;
    resolved = real;
    std::free(real);
    return 0;
}

mode_t TFileSystem::Umask()
{
    // Read, not set: setting it even for a moment races with any other thread creating a file.
    if (FILE* status = std::fopen("/proc/self/status", "re")) {
        char line[256];
        unsigned mask = 0;
        bool found = false;
        // Stops at the first line that matches; the mask is printed in octal, hence %o.
        while (!found && std::fgets(line, sizeof line, status))
            found = std::sscanf(line, "Umask: %o", &mask) == 1;
        std::fclose(status);
        if (found)
            return static_cast<mode_t>(mask);
    }
    // Reached when the status file cannot be opened or has no such line. The call can only tell
    // the mask by setting one, so the old mask is put back at once.
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

int TFileSystem::Getcwd(std::string& path)
{
    char* cwd = ::getcwd(nullptr, 0);
    if (!cwd)
        return -1;
    path = cwd;
    std::free(cwd);
    return 0;
}

int TFileSystem::Openat(int dirfd, const std::string& path, int flags, mode_t mode)
{
    return ::openat(dirfd, path.c_str(), flags | O_CLOEXEC, mode);
}
int TFileSystem::Mkdirat(int dirfd, const std::string& path, mode_t mode)
{
    return ::mkdirat(dirfd, path.c_str(), mode);
}
int TFileSystem::Fstatat(int dirfd, const std::string& path, struct stat* st, int flags)
{
    return ::fstatat(dirfd, path.c_str(), st, flags);
}
int TFileSystem::Unlinkat(int dirfd, const std::string& path, int flags)
{
    return ::unlinkat(dirfd, path.c_str(), flags);
}
int TFileSystem::Renameat(int fromdir, const std::string& from, int todir, const std::string& to,
                          unsigned flags)
{
    return ::renameat2(fromdir, from.c_str(), todir, to.c_str(), flags);
}
int TFileSystem::Linkat(int fromdir, const std::string& from, int todir, const std::string& to,
                        int flags)
{
    return ::linkat(fromdir, from.c_str(), todir, to.c_str(), flags);
}
int TFileSystem::ReadDirectoryAt(int dirfd, std::vector<std::string>& names)
{
    // fdopendir takes the descriptor it is given, so it gets one of its own.
    const int own = ::openat(dirfd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A fresh open, unlike a duplicate, has its own reading position, so the listing starts at the
    // first entry and leaves that of `dirfd` alone. Once fdopendir succeeds, the closedir in
    // ReadEntries closes `own`; until then it must be closed here.
    DIR* dir = own < 0 ? nullptr : ::fdopendir(own);
    if (!dir) {
        if (own >= 0)
            ::close(own);
        return -1;
    }
    return ReadEntries(dir, names);
}
ssize_t TFileSystem::Readlinkat(int dirfd, const std::string& path, char* buf, std::size_t size)
{
    return ::readlinkat(dirfd, path.c_str(), buf, size);
}
int TFileSystem::Accessat(int dirfd, const std::string& path, int mode)
{
    return ::faccessat(dirfd, path.c_str(), mode, AT_EACCESS);
}
int TFileSystem::Clone(int fd, int source)
{
    return ::ioctl(fd, FICLONE, source);
}
int TFileSystem::Flock(int fd, int operation)
{
    return ::flock(fd, operation);
}
int TFileSystem::Fstatvfs(int fd, struct statvfs* st)
{
    return ::fstatvfs(fd, st);
}
int TFileSystem::Fcntl(int fd, int command, int argument)
{
    return ::fcntl(fd, command, argument);
}

ssize_t TFileSystem::Pwrite(int fd, const void* buf, std::size_t count, off_t offset)
{
    return ::pwrite(fd, buf, count, offset);
}

namespace {

TFileSystem realFileSystem;
TFileSystem* currentFileSystem = &realFileSystem;

} // namespace

TFileSystem& FileSystem()
{
    return *currentFileSystem;
}
void SetFileSystem(TFileSystem* fs)
{
    // The object is borrowed, not owned, so it must outlive its use here. Handles look the seam up
    // at each call: one opened before a switch is closed through the new object.
    currentFileSystem = fs ? fs : &realFileSystem;
}

TDescriptor& TDescriptor::operator=(TDescriptor&& other) noexcept
{
    // Without this check, moving a descriptor onto itself would close it and then keep the closed
    // number.
    if (this != &other) {
        if (fd >= 0)
            FileSystem().Close(fd);
        fd = other.Release();
    }
    return *this;
}

TDescriptor::~TDescriptor()
{
    // A failure to close goes unreported here; a caller that must know takes the descriptor with
    // Release and closes it itself.
    if (fd >= 0)
        FileSystem().Close(fd);
}

int TDescriptor::Release()
{
    // The caller now owns the descriptor and must close it; an empty holder gives -1.
    const int held = fd;
    fd = -1;
    return held;
}

bool LockWithin(int fd, int waitMs)
{
    using Clock = std::chrono::steady_clock;
    // The steady clock keeps the wait the same length when the system's time is changed.
    const auto deadline = Clock::now() + std::chrono::milliseconds(waitMs);
    auto pause = std::chrono::microseconds(200);
    for (;;) {
        // Tried before the deadline is looked at, so even a wait of 0 makes one attempt. LOCK_NB
        // is needed because a blocking flock has no time limit.
        if (FileSystem().Flock(fd, LOCK_EX | LOCK_NB) == 0)
            return true;
        if (errno != EWOULDBLOCK && errno != EINTR)
            return false;
        if (Clock::now() >= deadline) {
            // The last attempt may have ended in EINTR; the caller is told that the lock was busy
            // all the same.
            errno = EWOULDBLOCK;
            return false;
        }
        std::this_thread::sleep_for(pause);
        // Pauses run 200, 400, 800 microseconds and so on to 12800, then stay at 20000: a short
        // hold is noticed soon and a long one costs few wakeups. The last pause may run past the
        // deadline.
        pause = std::min(pause * 2, std::chrono::microseconds(20000));
    }
}

std::vector<std::string> PathComponents(const std::string& path)
{
    std::vector<std::string> parts;
    std::size_t at = 0;
    while (at <= path.size()) {
        // With no slash left the part runs to the end, and `at` then passes the size and ends the
        // loop. "/a//./b/" gives "a" and "b"; ".." is kept, and a leading slash leaves no trace.
        const auto slash = std::min(path.find('/', at), path.size());
        const std::string part = path.substr(at, slash - at);
        if (!part.empty() && part != ".")
            parts.push_back(part);
        at = slash + 1;
    }
    return parts;
}

std::string DirectoryOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    // "/x" would otherwise give an empty path; "a/b/" gives "a/b", as the last slash decides.
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool FolderOfFileExists(const std::string& name)
{
    struct stat st
    {
    };
    return FileSystem().Stat(DirectoryOf(name), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsMarkedReadOnly(const std::string& name)
{
    struct stat st
    {
    };
    // A file that cannot be looked at is not called read-only, so the open that follows finds the
    // real reason.
    if (FileSystem().Stat(name, &st) != 0)
        return false;
    // One write bit for anyone is enough to clear the mark: 0444 is read-only, 0464 is not.
    return !S_ISDIR(st.st_mode) && (st.st_mode & 0222) == 0;
}

std::optional<TFile> TFile::OpenForUpdate(const std::string& name)
{
    // Root may write anything, so the missing write bit is checked here, the same for every user.
    if (name.empty() || IsMarkedReadOnly(name))
        return std::nullopt;
    const int fd = FileSystem().Open(name, O_RDWR | O_NONBLOCK, 0);
    if (fd < 0)
        return std::nullopt;
    return TFile(fd);
}

TOpenResult TFile::OpenRegular(const std::string& name)
{
    const int fd = name.empty() ? -1 : FileSystem().Open(name, O_RDONLY | O_NONBLOCK | O_NOCTTY, 0);
    // Saved at once, before another call can change errno; it is used only when the open failed.
    const int why = name.empty() ? ENOENT : errno;
    struct stat st
    {
    };
    // The type is asked of the open descriptor, not of the path, so it is that of the very file
    // that would be read. O_NONBLOCK has let a FIFO open without a writer, only to be refused
    // here.
    const bool regular = fd >= 0 && FileSystem().Fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (!regular) {
        // `st` starts zeroed, so a failed Fstat does not look like a folder and gives ENXIO.
        const int error = fd < 0 ? why : S_ISDIR(st.st_mode) ? EISDIR : ENXIO;
        if (fd >= 0)
            FileSystem().Close(fd);
        return {std::nullopt, error};
    }
    return {TFile(fd)};
}

TOpenResult TFile::OpenReadOnly(const std::string& name)
{
    const int fd = name.empty() ? -1 : FileSystem().Open(name, O_RDONLY, 0);
    const int why = name.empty() ? ENOENT : errno;
    if (fd < 0)
        return {std::nullopt, why};
    struct stat st
    {
    };
    // Linux opens a folder for reading without complaint, so it has to be turned away afterwards.
    if (FileSystem().Fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        // Taken before Close, which may change errno.
        const int error = S_ISDIR(st.st_mode) ? EISDIR : errno;
        FileSystem().Close(fd);
        return {std::nullopt, error};
    }
    return {TFile(fd)};
}

TOpenResult TFile::StandardInput()
{
    // The copy shares its reading position with descriptor 0, but closing it leaves that one open.
    // 0 here is the lowest number the copy may get.
    const int fd = FileSystem().Fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0);
    if (fd < 0)
        return {std::nullopt, errno};
    return {TFile(fd)};
}

TFile::TFile(TFile&& other) noexcept : fd(other.fd)
{
    // Leaves the source empty, so that just one of the two closes the descriptor.
    other.fd = -1;
}

TFile::~TFile()
{
    if (fd >= 0)
        FileSystem().Close(fd);
}

std::int64_t TFile::Size()
{
    struct stat st
    {
    };
    if (FileSystem().Fstat(fd, &st) != 0)
        ThrowErrno();
    // The length of the whole file, wherever reading has got to.
    return st.st_size;
}

void TFile::ReadBlock(void* buf, std::size_t count)
{
    auto* bytes = static_cast<unsigned char*>(buf);
    // Transfer goes on after short reads, as pipes give them, so fewer bytes than asked for means
    // the end of the file; a failed read throws from within it.
    const std::size_t got = Transfer(count, [&](std::size_t done, std::size_t left) {
        return FileSystem().Read(fd, bytes + done, left);
    });
    if (got < count)
        throw EInOutError(ioReadBeyondEnd);
}

std::vector<std::uint8_t> TFile::ReadAll(std::size_t maxBytes)
{
    std::vector<std::uint8_t> bytes;
    std::uint8_t chunk[65536];
    while (bytes.size() < maxBytes) {
        // The last piece is cut to the limit: for 100000 bytes the reads ask for 65536, then
        // 34464. A result of just maxBytes does not tell whether more follows; SkipToEnd can count
        // what does.
        const std::size_t want = std::min(sizeof chunk, maxBytes - bytes.size());
        const std::size_t got = Transfer(want, [&](std::size_t done, std::size_t left) {
            return FileSystem().Read(fd, chunk + done, left);
        });
        bytes.insert(bytes.end(), chunk, chunk + got);
        if (got < want)
            break;
    }
    return bytes;
}

std::uint64_t TFile::SkipToEnd()
{
    std::uint64_t total = 0;
    std::uint8_t chunk[65536];
    for (;;) {
        // Reads instead of seeking, so that pipes can be counted too. When the bytes left fill the
        // last chunk exactly, one more pass gets 0 and ends the loop.
        const std::size_t got = Transfer(sizeof chunk, [&](std::size_t done, std::size_t left) {
            return FileSystem().Read(fd, chunk + done, left);
        });
        total += got;
        if (got < sizeof chunk)
            return total;
    }
}

void TFile::Close()
{
    const int handle = fd;
    // Forgotten before the close, so that if this throws, the destructor does not close the number
    // again when another file may already have it.
    fd = -1;
    if (FileSystem().Close(handle) != 0)
        ThrowErrno();
}
