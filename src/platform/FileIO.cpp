// Error codes, the file-system seam, reading handles and the safe replacing write.
#include "platform/FileIO.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

// Reports file failures as numbered I/O errors and sends the file calls through a replaceable
// TFileSystem. Opening functions answer failure with an empty result or CannotCreate, while
// failures after that throw EInOutError with a code made from errno. Transfer carries the reads
// and writes of both TFile and the writing functions. WriteFileSafely follows links, checks the
// target, then fills a temporary file beside it and renames that over the target; what is not a
// regular file is written directly.
EInOutError::EInOutError(int code) : std::runtime_error(IoErrorMessage(code)), ErrorCode(code) {}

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

// Several errno values share one code; the others are offset by ioErrnoBase, so the original
// number can still be recovered from the code.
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
        return ioErrnoBase + err;
    }
}

int TFileSystem::Open(const std::string& path, int flags, mode_t mode)
{
    // O_CLOEXEC keeps the descriptor from being inherited by programs this process starts.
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

namespace {

TFileSystem realFileSystem;
TFileSystem* currentFileSystem = &realFileSystem;

// Must run right after the failed call, before anything else can change errno.
[[noreturn]] void ThrowErrno()
{
    throw EInOutError(IoCodeFromErrno(errno));
}

// Reads or writes until count bytes moved, the file ends, or an error; returns bytes moved.
template <class Step> std::size_t Transfer(std::size_t count, Step step)
{
    // A step may move fewer bytes than asked: for 10 bytes, a first step of 4 is followed by
    // step(4, 6).
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = step(done, count - done);
        if (n < 0) {
            // A signal interrupted the call before it moved anything, so the same range is tried
            // again.
            if (errno == EINTR)
                continue;
            ThrowErrno();
        }
        // Not an error here: each caller compares the returned count with what it asked for.
        if (n == 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    return done;
}

} // namespace

TFileSystem& FileSystem()
{
    return *currentFileSystem;
}
void SetFileSystem(TFileSystem* fs)
{
    // The pointer is kept without ownership, so the object must outlive its use; null restores the
    // real file system.
    currentFileSystem = fs ? fs : &realFileSystem;
}

bool IsMarkedReadOnly(const std::string& name)
{
    struct stat st
    {
    };
    // A file that cannot be examined counts as not read-only, which leaves the failure to the open
    // that follows.
    if (FileSystem().Stat(name, &st) != 0)
        return false;
    // 0222 covers the write bits of owner, group and others; one of them set is enough to count as
    // writable.
    return !S_ISDIR(st.st_mode) && (st.st_mode & 0222) == 0;
}

std::optional<TFile> TFile::OpenForReading(const std::string& name)
{
    // Root may write anything, so the missing write bit is checked here, the same for every user.
    if (name.empty() || IsMarkedReadOnly(name))
        return std::nullopt;
    // Opened for writing too, though only reading is meant, so a file the user may not write is
    // refused, and so is a directory.
    const int fd = FileSystem().Open(name, O_RDWR | O_NONBLOCK, 0);
    if (fd < 0)
        return std::nullopt;
    return TFile(fd);
}

std::optional<TFile> TFile::OpenReadOnly(const std::string& name)
{
    // O_NONBLOCK keeps the open from waiting for a writer when the name is a pipe.
    const int fd = name.empty() ? -1 : FileSystem().Open(name, O_RDONLY | O_NONBLOCK, 0);
    if (fd < 0)
        return std::nullopt;
    struct stat st
    {
    };
    // A read-only open succeeds on a directory, so that case has to be found here and the
    // descriptor given back.
    if (FileSystem().Fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        FileSystem().Close(fd);
        return std::nullopt;
    }
    return TFile(fd);
}

TFile::TFile(TFile&& other) noexcept : fd(other.fd)
{
    // The source gives up the descriptor, otherwise both destructors would close it.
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
    return st.st_size;
}

void TFile::ReadBlock(void* buf, std::size_t count)
{
    auto* bytes = static_cast<unsigned char*>(buf);
    // All or nothing for the caller: a file that ends before count bytes throws, although the
    // buffer may already be partly filled.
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
        // With maxBytes 100000 the first round asks for 65536 bytes and the second for 34464.
        // Reaching the limit ends the loop without an error, so a longer file comes back cut off.
        const std::size_t want = std::min(sizeof chunk, maxBytes - bytes.size());
        const std::size_t got = Transfer(want, [&](std::size_t done, std::size_t left) {
            return FileSystem().Read(fd, chunk + done, left);
        });
        bytes.insert(bytes.end(), chunk, chunk + got);
        // Transfer stops short only at the end of the file, as errors throw.
        if (got < want)
            break;
    }
    return bytes;
}

void TFile::Close()
{
    const int handle = fd;
    // Cleared before closing, so the destructor does not close the descriptor again if this
    // throws.
    fd = -1;
    if (FileSystem().Close(handle) != 0)
        ThrowErrno();
}

namespace {

std::string DirectoryOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    // A slash at position 0 is the root itself; cutting before it would leave an empty name.
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Follows symbolic links to the file they finally name, even when that file does not exist yet.
std::string ResolveLinks(std::string path)
{
    // The limit ends a circle of links; the path reached by then is returned.
    for (int hop = 0; hop < 40; ++hop) {
        struct stat st
        {
        };
        // A missing file stops the search too, which lets a link to a file not yet created name
        // the place to create it.
        if (FileSystem().Lstat(path, &st) != 0 || !S_ISLNK(st.st_mode))
            return path;
        std::vector<char> target(4096);
        const ssize_t n = FileSystem().Readlink(path, target.data(), target.size());
        // A result that fills the buffer may have been cut off, so it is not followed.
        if (n <= 0 || static_cast<std::size_t>(n) >= target.size())
            return path;
        std::string next(target.data(), static_cast<std::size_t>(n));
        // A relative target counts from the link's own directory: /a/link naming b/c becomes
        // /a/b/c.
        path = next.front() == '/' ? next : DirectoryOf(path) + "/" + next;
    }
    return path;
}

// A temporary file beside the target; removed again unless Commit succeeded.
class TTempFile
{
public:
    explicit TTempFile(const std::string& target) : target(target) {}
    ~TTempFile()
    {
        if (fd >= 0)
            FileSystem().Close(fd);
        // The path is set only between a successful Create and the rename, so nothing is unlinked
        // after a commit or a failed Create.
        if (!path.empty())
            FileSystem().Unlink(path);
    }

    bool Create()
    {
        // Shared by all temporary files of the process, so each attempt gets a new number.
        static unsigned counter = 0;
        const std::string dir = DirectoryOf(target);
        // Short enough for any file system's name limit, whatever the target's length.
        const std::string base = target.substr(target.rfind('/') + 1).substr(0, 64);
        for (int attempt = 0; attempt < 100; ++attempt) {
            // For the target dir/a.txt, process 42 and counter 1 this gives dir/.a.txt.42-1.tmp.
            // Staying in the target's directory keeps both on one file system, which rename needs.
            const std::string name = dir + "/." + base + "." + std::to_string(::getpid()) + "-" +
                                     std::to_string(++counter) + ".tmp";
            // O_EXCL makes the open fail if the name exists, so no other file is overwritten.
            fd = FileSystem().Open(name, O_WRONLY | O_CREAT | O_EXCL, 0666);
            if (fd >= 0) {
                path = name;
                return true;
            }
            // Only a taken name is worth another attempt; other errors would come back with the
            // next name.
            if (errno != EEXIST)
                return false;
        }
        return false;
    }

    void Write(const void* data, std::size_t size)
    {
        const auto* bytes = static_cast<const unsigned char*>(data);
        const std::size_t put = Transfer(size, [&](std::size_t done, std::size_t left) {
            return FileSystem().Write(fd, bytes + done, left);
        });
        if (put < size)
            throw EInOutError(ioDiskFull);
    }

    // The order matters: mode and data are settled before the rename makes them visible under the
    // target's name. If a step throws, the path is still set and the destructor removes the
    // temporary file.
    void Commit(const struct stat* old)
    {
        // A replacement is a new file, so the old one's permission bits are copied to it; with no
        // old file the mode from Create stays.
        if (old && FileSystem().Fchmod(fd, old->st_mode & 07777) != 0)
            ThrowErrno();
        // Forces the data to disk first, so that a crash after the rename does not leave the
        // target's name on an unwritten file.
        if (FileSystem().Fsync(fd) != 0)
            ThrowErrno();
        const int handle = fd;
        fd = -1;
        if (FileSystem().Close(handle) != 0)
            ThrowErrno();
        if (FileSystem().Rename(path, target) != 0)
            ThrowErrno();
        path.clear();
    }

private:
    std::string target;
    std::string path;
    int fd = -1;
};

// Devices and pipes cannot be replaced by a rename; they are written where they are.
TWriteResult WriteInPlace(const std::string& name, const void* data, std::size_t size)
{
    const int fd = FileSystem().Open(name, O_WRONLY | O_TRUNC, 0);
    if (fd < 0)
        return TWriteResult::CannotCreate;
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::size_t put = 0;
    try {
        put = Transfer(size, [&](std::size_t done, std::size_t left) {
            return FileSystem().Write(fd, bytes + done, left);
        });
    } catch (...) {
        // The exception already carries its code, so this close cannot disturb it through errno.
        FileSystem().Close(fd);
        throw;
    }
    const bool closed = FileSystem().Close(fd) == 0;
    if (put < size)
        throw EInOutError(ioDiskFull);
    if (!closed)
        ThrowErrno();
    return TWriteResult::Written;
}

} // namespace

TWriteResult WriteFileSafely(const std::string& name, const void* data, std::size_t size)
{
    if (name.empty())
        return TWriteResult::CannotCreate;
    // Renaming onto a link would replace the link itself, so the file it names becomes the target.
    const std::string target = ResolveLinks(name);
    struct stat old
    {
    };
    const bool exists = FileSystem().Stat(target, &old) == 0;
    if (exists && S_ISDIR(old.st_mode))
        return TWriteResult::CannotCreate;
    // Rename needs write permission on the directory only, so without this test a read-only file
    // would be replaced.
    if (exists && (old.st_mode & 0222) == 0)
        return TWriteResult::CannotCreate;
    if (exists && !S_ISREG(old.st_mode))
        return WriteInPlace(target, data, size);

    TTempFile temp(target);
    if (!temp.Create())
        return TWriteResult::CannotCreate;
    temp.Write(data, size);
    temp.Commit(exists ? &old : nullptr);
    return TWriteResult::Written;
}
