// Files opened for one command: error codes, the file-system seam, a closing handle and paths.
// All system calls go through TFileSystem so tests can fail any step.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/types.h>
#include <vector>

// An input/output failure after a file was opened: the old run-time's error code, which the
// editor's window shows, and the system's errno it came from (0 where none did).
class EInOutError : public std::runtime_error
{
public:
    explicit EInOutError(int code, int err = 0);
    const int ErrorCode;
    const int Errno;
};

constexpr int ioFileNotFound = 2;
constexpr int ioInvalidFilename = 3;
constexpr int ioTooManyFiles = 4;
constexpr int ioAccessDenied = 5;
constexpr int ioReadBeyondEnd = 100;
constexpr int ioDiskFull = 101;
// Codes for errno values without a named code start here, so they never look like one.
constexpr int ioErrnoBase = 1000;

std::string IoErrorMessage(int code);
// The failure as the system words it: its errno's text, or its code's message where no errno
// made it (a file that ended early).
std::string SystemReason(const EInOutError& e);
int IoCodeFromErrno(int err);

// The system calls used for files, one virtual each.
class TFileSystem
{
public:
    virtual ~TFileSystem() = default;
    virtual int Open(const std::string& path, int flags, mode_t mode);
    virtual ssize_t Read(int fd, void* buf, std::size_t count);
    virtual ssize_t Write(int fd, const void* buf, std::size_t count);
    virtual int Fsync(int fd);
    virtual int Fchmod(int fd, mode_t mode);
    virtual int Fchown(int fd, uid_t owner, gid_t group);
    virtual int Ftruncate(int fd, off_t length);
    virtual int Close(int fd);
    virtual int Rename(const std::string& from, const std::string& to);
    virtual int Unlink(const std::string& path);
    virtual int Mkdir(const std::string& path, mode_t mode);
    virtual int Stat(const std::string& path, struct stat* st);
    virtual int Lstat(const std::string& path, struct stat* st);
    virtual int Fstat(int fd, struct stat* st);
    virtual ssize_t Readlink(const std::string& path, char* buf, std::size_t size);
    // Whether the effective user may access the path so (faccessat with AT_EACCESS).
    virtual int Access(const std::string& path, int mode);
    virtual ssize_t Getxattr(const std::string& path, const char* name, void* value,
                             std::size_t size);
    // The names in a folder, without "." and "..".
    virtual int ReadDirectory(const std::string& path, std::vector<std::string>& names);
    // The absolute path with every link followed, into `resolved` (realpath).
    virtual int Realpath(const std::string& path, std::string& resolved);
    // The current folder's absolute path, into `path` (getcwd).
    virtual int Getcwd(std::string& path);
    // The process's file mode creation mask, read without setting it.
    virtual mode_t Umask();

    // The same, relative to an open folder, for code that must not follow anyone's links.
    virtual int Openat(int dirfd, const std::string& path, int flags, mode_t mode);
    virtual int Mkdirat(int dirfd, const std::string& path, mode_t mode);
    virtual int Fstatat(int dirfd, const std::string& path, struct stat* st, int flags);
    virtual int Unlinkat(int dirfd, const std::string& path, int flags);
    // renameat2; flags 0 or RENAME_NOREPLACE.
    virtual int Renameat(int fromdir, const std::string& from, int todir, const std::string& to,
                         unsigned flags);
    virtual int Linkat(int fromdir, const std::string& from, int todir, const std::string& to,
                       int flags);
    virtual int ReadDirectoryAt(int dirfd, std::vector<std::string>& names);
    // readlinkat; an empty path reads the link that an O_PATH descriptor holds.
    virtual ssize_t Readlinkat(int dirfd, const std::string& path, char* buf, std::size_t size);
    // Whether the effective user may access the path so, relative to an open folder.
    virtual int Accessat(int dirfd, const std::string& path, int mode);
    // Makes the file `fd` share the blocks of `source` (FICLONE), where the file system can.
    virtual int Clone(int fd, int source);
    virtual int Flock(int fd, int operation);
    virtual int Fstatvfs(int fd, struct statvfs* st);
    virtual int Fcntl(int fd, int command, int argument);
    virtual ssize_t Pwrite(int fd, const void* buf, std::size_t count, off_t offset);
};

TFileSystem& FileSystem();
// Replace the file system seam; nullptr restores the real one.
void SetFileSystem(TFileSystem* fs);

struct TOpenResult;

// An open file that is read from; closed on every path.
class TFile
{
public:
    // Opens for reading and writing, so a file marked read-only, a folder or a missing file does
    // not open.
    static std::optional<TFile> OpenForUpdate(const std::string& name);
    // Opens for reading only, for input that is never written back. Reads wait for data, so a
    // pipe or a FIFO is read to its end (opening a FIFO waits for its writer). A folder does not
    // open (EISDIR).
    static TOpenResult OpenReadOnly(const std::string& name);
    // Opens a regular file for reading only, never waiting: a pipe, device or folder put in its
    // place is refused (ENXIO, EISDIR) instead of opened.
    static TOpenResult OpenRegular(const std::string& name);
    // Standard input, read as OpenReadOnly reads (a descriptor of its own, closed on its own).
    static TOpenResult StandardInput();
    TFile(TFile&& other) noexcept;
    TFile& operator=(TFile&&) = delete;
    ~TFile();

    std::int64_t Size();
    // Reads count bytes into buf; what was read stays there if fewer came (then code 100).
    void ReadBlock(void* buf, std::size_t count);
    // Reads up to maxBytes from the current position to the end of the file.
    std::vector<std::uint8_t> ReadAll(std::size_t maxBytes);
    // Reads on to the end of the file, keeping nothing; returns how many bytes that was.
    std::uint64_t SkipToEnd();
    void Close();

private:
    explicit TFile(int fd) : fd(fd) {}
    int fd;
};

// The file an open gave, or the system's reason it gave none.
struct TOpenResult
{
    std::optional<TFile> File;
    int Errno = 0; // why there is no file; 0 when there is one
};

// An open descriptor, closed when it goes.
class TDescriptor
{
public:
    TDescriptor() = default;
    explicit TDescriptor(int fd) : fd(fd) {}
    TDescriptor(TDescriptor&& other) noexcept : fd(other.Release()) {}
    TDescriptor& operator=(TDescriptor&& other) noexcept;
    ~TDescriptor();
    int Get() const { return fd; }
    explicit operator bool() const { return fd >= 0; }
    int Release();

private:
    int fd = -1;
};

// Takes an exclusive lock on the open file, trying again until `waitMs` milliseconds have
// passed; false when it was not granted (errno says why).
bool LockWithin(int fd, int waitMs);

// Whether the path is an existing file whose mode grants no write permission.
bool IsMarkedReadOnly(const std::string& name);
// The names between a path's slashes, without empty ones and ".".
std::vector<std::string> PathComponents(const std::string& path);
// The folder part of a path: "." for a bare name, "/" for a name in the root.
std::string DirectoryOf(const std::string& path);
// Whether the folder part of a file's name is an existing folder, asked through the seam.
bool FolderOfFileExists(const std::string& name);
