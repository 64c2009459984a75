// Opening the history's folders and files without following anyone's links.
#include "history/StateFolder.h"

#include "system/Temporaries.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

namespace {

std::string HomeFolder()
{
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/')
        return home;
    const passwd* user = ::getpwuid(::geteuid());
    return user && user->pw_dir && user->pw_dir[0] == '/' ? user->pw_dir : "";
}

// Whether `path` is `folder` or lies inside it, by their names.
bool Inside(const std::string& path, const std::string& folder)
{
    const auto a = PathComponents(path);
    const auto b = PathComponents(folder);
    return a.size() >= b.size() && std::equal(b.begin(), b.end(), a.begin());
}

[[noreturn]] void NotOwn(const std::string& path, const std::string& why)
{
    throw EHistoryError("the history is not used while " + path + " " + why +
                            ": it lives only in folders of this user's alone",
                        true);
}

enum class TTrust
{
    Own,      // this user's, written by no one else
    Ancestor, // root's or this user's, written by no one else unless sticky
};

void CheckFolder(const std::string& path, const struct stat& st, TTrust trust)
{
    const uid_t me = ::geteuid();
    if (!S_ISDIR(st.st_mode))
        NotOwn(path, "is not a folder");
    const bool ownerOk = st.st_uid == me || (trust == TTrust::Ancestor && st.st_uid == 0);
    if (!ownerOk)
        NotOwn(path, "belongs to user " + std::to_string(st.st_uid));
    const bool othersWrite = (st.st_mode & (S_IWGRP | S_IWOTH)) != 0;
    if (othersWrite && !(trust == TTrust::Ancestor && (st.st_mode & S_ISVTX)))
        NotOwn(path, "may be written by others");
}

// Opens (or makes, when `make`) the folder `name` in `parent`, checked for `trust`.
std::optional<THistoryFolder> Step(const THistoryFolder& parent, const std::string& name,
                                   TTrust trust, bool make)
{
    const std::string path = parent.Path == "/" ? "/" + name : parent.Path + "/" + name;
    if (name == "..")
        NotOwn(path, "climbs out of its folder");
    const int flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW;
    int fd = FileSystem().Openat(parent.Fd.Get(), name, flags, 0);
    if (fd < 0 && errno == ENOENT && make) {
        if (FileSystem().Mkdirat(parent.Fd.Get(), name, 0700) != 0 && errno != EEXIST)
            FailErrno("cannot make the history folder " + path, errno);
        fd = FileSystem().Openat(parent.Fd.Get(), name, flags, 0);
    }
    if (fd < 0) {
        if (errno == ENOENT)
            return std::nullopt;
        // With O_DIRECTORY a link gives ENOTDIR rather than ELOOP: tell which it is.
        const int why = errno;
        struct stat entry
        {
        };
        if ((why == ELOOP || why == ENOTDIR) &&
            FileSystem().Fstatat(parent.Fd.Get(), name, &entry, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISLNK(entry.st_mode))
            NotOwn(path, "is a symbolic link");
        FailErrno("cannot open the history folder " + path, why);
    }
    THistoryFolder folder{TDescriptor(fd), path};
    struct stat st
    {
    };
    if (FileSystem().Fstat(fd, &st) != 0)
        FailErrno("cannot look at " + path, errno);
    CheckFolder(path, st, trust);
    return folder;
}

} // namespace

void FailErrno(const std::string& what, int err)
{
    throw EHistoryError(what + ": " + std::strerror(err), false, err);
}

std::string HistoryRootPath()
{
    // A relative XDG_STATE_HOME is not valid and is ignored, as the base directory rules say.
    const char* state = std::getenv("XDG_STATE_HOME");
    std::string base = state && state[0] == '/' ? state : "";
    if (base.empty()) {
        const std::string home = HomeFolder();
        if (home.empty())
            return "";
        base = home + "/.local/state";
    }
    return base + "/moravane/history";
}

std::optional<THistoryFolder> OpenHistoryRoot(bool make)
{
    const std::string root = HistoryRootPath();
    if (root.empty())
        throw EHistoryError("no home folder for the history", true, ENOENT);
    const std::string home = HomeFolder();
    // Under the home, the walk starts at the home, which must be this user's own: the history
    // never makes a folder in someone else's home. Elsewhere it starts at the root folder.
    const bool inHome = !home.empty() && Inside(root, home);
    THistoryFolder at{TDescriptor(), inHome ? home : "/"};
    at.Fd = TDescriptor(FileSystem().Open(at.Path, O_RDONLY | O_DIRECTORY, 0));
    if (!at.Fd)
        FailErrno("cannot open " + at.Path, errno);
    struct stat st
    {
    };
    if (FileSystem().Fstat(at.Fd.Get(), &st) != 0)
        FailErrno("cannot look at " + at.Path, errno);
    CheckFolder(at.Path, st, inHome ? TTrust::Own : TTrust::Ancestor);

    const auto parts = PathComponents(root);
    const std::size_t first = inHome ? PathComponents(home).size() : 0;
    // Outside the home, the folders above the state folder are the system's; from the state
    // folder down they are this user's.
    const std::size_t ownFrom = inHome ? first : parts.size() >= 3 ? parts.size() - 3 : 0;
    for (std::size_t i = first; i < parts.size(); ++i) {
        const bool own = i >= ownFrom;
        auto next = Step(at, parts[i], own ? TTrust::Own : TTrust::Ancestor, make && own);
        if (!next) {
            if (make)
                FailErrno("cannot make the history folder " + at.Path + "/" + parts[i], ENOENT);
            return std::nullopt;
        }
        at = std::move(*next);
    }
    return at;
}

std::optional<THistoryFolder> OpenOwnFolder(const THistoryFolder& parent, const std::string& name)
{
    return Step(parent, name, TTrust::Own, false);
}

TDescriptor OpenOwnFile(const THistoryFolder& folder, const std::string& name)
{
    TDescriptor fd(FileSystem().Openat(folder.Fd.Get(), name,
                                       O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0));
    struct stat st
    {
    };
    if (!fd)
        return fd;
    if (FileSystem().Fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode) ||
        st.st_uid != ::geteuid() || (st.st_mode & (S_IWGRP | S_IWOTH))) {
        errno = EPERM;
        return TDescriptor();
    }
    return fd;
}

std::vector<std::uint8_t> ReadUpTo(int fd, std::uint64_t most)
{
    std::vector<std::uint8_t> bytes;
    // Room for a regular file's whole size at once, so that a large one is not copied as it grows.
    struct stat st
    {
    };
    if (FileSystem().Fstat(fd, &st) == 0 && S_ISREG(st.st_mode))
        bytes.reserve(static_cast<std::size_t>(
            std::min<std::uint64_t>(static_cast<std::uint64_t>(st.st_size), most) + 1));
    std::uint8_t chunk[65536];
    while (bytes.size() <= most) {
        // Never past one byte more than `most`, so that a caller can tell a larger file.
        const auto room = std::min<std::uint64_t>(sizeof chunk, most + 1 - bytes.size());
        const ssize_t n = FileSystem().Read(fd, chunk, static_cast<std::size_t>(room));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            FailErrno("cannot read", errno);
        if (n == 0)
            break;
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    return bytes;
}

namespace {

void WriteAll(int fd, const std::vector<std::uint8_t>& bytes, const std::string& path)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = FileSystem().Write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            FailErrno("cannot write " + path, n < 0 ? errno : ENOSPC);
        done += static_cast<std::size_t>(n);
    }
    if (FileSystem().Fsync(fd) != 0)
        FailErrno("cannot write " + path, errno);
}

} // namespace

void WriteNewFile(const THistoryFolder& folder, const std::string& name,
                  const std::vector<std::uint8_t>& bytes)
{
    const std::string path = folder.Path + "/" + name;
    TDescriptor file(OpenUnnamed(folder.Fd.Get(), "."));
    if (file) {
        // Killed before its name, the file is gone with the process.
        WriteAll(file.Get(), bytes, path);
        if (LinkUnnamed(file.Get(), folder.Fd.Get(), name) != 0)
            FailErrno("cannot write " + path, errno);
        return;
    }
    if (!UnnamedUnsupported(errno))
        FailErrno("cannot write " + path, errno);
    // A named temporary file, locked while it lives, so a later save can tell it is a leftover.
    static unsigned counter = 0;
    const std::string temp = ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
    file = TDescriptor(OpenLockedNamed(folder.Fd.Get(), temp));
    if (!file)
        FailErrno("cannot write " + path, errno);
    try {
        WriteAll(file.Get(), bytes, path);
        if (FileSystem().Linkat(folder.Fd.Get(), temp, folder.Fd.Get(), name, 0) != 0)
            FailErrno("cannot write " + path, errno);
    } catch (...) {
        FileSystem().Unlinkat(folder.Fd.Get(), temp, 0);
        throw;
    }
    FileSystem().Unlinkat(folder.Fd.Get(), temp, 0);
}

void SyncFolder(const THistoryFolder& folder)
{
    // Some file systems cannot flush a folder (EINVAL); the names stand all the same.
    if (FileSystem().Fsync(folder.Fd.Get()) != 0 && errno != EINVAL)
        FailErrno("cannot flush " + folder.Path, errno);
}
