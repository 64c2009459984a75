// The safe replacing write: a temporary file beside the target, flushed and renamed over it.
#include "platform/FileIO.h"
#include "platform/FileTransfer.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace {

// Replaces a file's contents by writing the new bytes to a temporary file in the target's own
// directory and renaming it over the target. WriteFileSafely resolves links, turns away names it
// cannot write, and hands anything that is not a regular file to WriteInPlace. Otherwise TTempFile
// is taken through Create, Write and Commit in that order. Trouble up to opening the output comes
// back as CannotCreate with an errno value; later failures are thrown, and TTempFile's destructor
// then removes what is left.
std::string DirectoryOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    // For "/a.txt" the slash is at 0, where substr would give an empty string; "/tmp/a.txt" gives
    // "/tmp".
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Follows symbolic links to the file they finally name, even when that file does not exist yet.
std::string ResolveLinks(std::string path)
{
    // The hop limit ends the walk when links form a cycle.
    for (int hop = 0; hop < 40; ++hop) {
        struct stat st
        {
        };
        if (FileSystem().Lstat(path, &st) != 0 || !S_ISLNK(st.st_mode))
            return path;
        std::vector<char> target(4096);
        const ssize_t n = FileSystem().Readlink(path, target.data(), target.size());
        // readlink cuts a long target without an error, so a result that fills the buffer counts
        // as unusable.
        if (n <= 0 || static_cast<std::size_t>(n) >= target.size())
            return path;
        std::string next(target.data(), static_cast<std::size_t>(n));
        // A relative target starts from the link's own directory: "/a/b" linking to "c/d" becomes
        // "/a/c/d".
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
        // fd and path record what is still to be undone; Commit resets each once it no longer
        // applies.
        if (fd >= 0)
            FileSystem().Close(fd);
        if (!path.empty())
            FileSystem().Unlink(path);
    }

    bool Create()
    {
        static unsigned counter = 0;
        const std::string dir = DirectoryOf(target);
        // Short enough for any file system's name limit, whatever the target's length.
        const std::string base = target.substr(target.rfind('/') + 1).substr(0, 64);
        for (int attempt = 0; attempt < 100; ++attempt) {
            const std::string name = dir + "/." + base + "." + std::to_string(::getpid()) + "-" +
                                     std::to_string(++counter) + ".tmp";
            // O_EXCL makes a taken name fail with EEXIST instead of opening another writer's file.
            // The umask narrows 0666, which is the final mode when there is no old file.
            fd = FileSystem().Open(name, O_WRONLY | O_CREAT | O_EXCL, 0666);
            if (fd >= 0) {
                path = name;
                return true;
            }
            // Only a name clash is worth another try; any other errno is left for WriteFileSafely
            // to return.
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

    void Commit(const struct stat* old)
    {
        if (old && FileSystem().Fchmod(fd, old->st_mode & 07777) != 0)
            ThrowErrno();
        // The flush comes before the rename, so that the target's name does not come to stand for
        // data still unwritten after a crash.
        if (FileSystem().Fsync(fd) != 0)
            ThrowErrno();
        // fd is given up before the close, so the destructor does not close the same descriptor
        // again if this one fails.
        const int handle = fd;
        fd = -1;
        if (FileSystem().Close(handle) != 0)
            ThrowErrno();
        if (FileSystem().Rename(path, target) != 0)
            ThrowErrno();
        // The temporary name is gone after the rename, so the destructor must not unlink it.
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
    // There is no O_CREAT: the caller has just found the device or pipe by Stat.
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
        FileSystem().Close(fd);
        throw;
    }
    // Closing comes before both checks, so neither throw leaks the descriptor.
    const bool closed = FileSystem().Close(fd) == 0;
    if (put < size)
        throw EInOutError(ioDiskFull);
    if (!closed)
        ThrowErrno();
    return TWriteResult::Written;
}

} // namespace

TWriteResult WriteFileSafely(const std::string& name, const void* data, std::size_t size,
                             int* error)
{
    const auto refuse = [error](int why) {
        if (error)
            *error = why;
        return TWriteResult::CannotCreate;
    };
    if (name.empty())
        return refuse(ENOENT);
    const std::string target = ResolveLinks(name);
    struct stat old
    {
    };
    const bool exists = FileSystem().Stat(target, &old) == 0;
    if (exists && S_ISDIR(old.st_mode))
        return refuse(EISDIR);
    // A rename needs write permission on the directory only, and would replace a read-only file.
    // Mode 0444 has no bit of 0222 and is refused; 0644 goes on.
    if (exists && (old.st_mode & 0222) == 0)
        return refuse(EACCES);
    if (exists && !S_ISREG(old.st_mode)) {
        const TWriteResult result = WriteInPlace(target, data, size);
        return result == TWriteResult::CannotCreate ? refuse(errno) : result;
    }

    TTempFile temp(target);
    if (!temp.Create())
        return refuse(errno);
    temp.Write(data, size);
    temp.Commit(exists ? &old : nullptr);
    return TWriteResult::Written;
}
