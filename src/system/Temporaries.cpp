// Unnamed and locked temporary files, and the removal of killed writers' leftovers.
#include "system/Temporaries.h"

#include "system/FileIO.h"

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// A writer locks its new file just after making it and only then writes; an empty file younger
// than this may be one whose writer has not locked it yet.
constexpr std::time_t FreshSeconds = 60;

bool SameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // namespace

namespace {

int OpenIn(int dirfd, const std::string& name, int flags, mode_t mode)
{
    return dirfd == AT_FDCWD ? FileSystem().Open(name, flags, mode)
                             : FileSystem().Openat(dirfd, name, flags, mode);
}

} // namespace

int OpenUnnamed(int dirfd, const std::string& folder)
{
    return OpenIn(dirfd, folder, O_TMPFILE | O_WRONLY, 0600);
}

bool UnnamedUnsupported(int err)
{
    return err == EOPNOTSUPP || err == EISDIR || err == EINVAL;
}

int LinkUnnamed(int fd, int dirfd, const std::string& name)
{
    if (FileSystem().Flock(fd, LOCK_EX) != 0)
        return -1;
    // Through /proc, so that no privilege is needed; AT_EMPTY_PATH where /proc is missing.
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    if (FileSystem().Linkat(AT_FDCWD, self, dirfd, name, AT_SYMLINK_FOLLOW) == 0)
        return 0;
    if (errno != ENOENT)
        return -1;
    return FileSystem().Linkat(fd, "", dirfd, name, AT_EMPTY_PATH);
}

int OpenLockedNamed(int dirfd, const std::string& name)
{
    const int fd =
        FileSystem().Openat(dirfd, name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY, 0600);
    if (fd < 0)
        return -1;
    if (FileSystem().Flock(fd, LOCK_EX) != 0) {
        const int why = errno;
        FileSystem().Unlinkat(dirfd, name, 0);
        FileSystem().Close(fd);
        errno = why;
        return -1;
    }
    return fd;
}

void RemoveIfLeftover(int dirfd, const std::string& name)
{
    TDescriptor file(
        FileSystem().Openat(dirfd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0));
    struct stat st
    {
    };
    if (!file || FileSystem().Fstat(file.Get(), &st) != 0 || !S_ISREG(st.st_mode))
        return;
    if (FileSystem().Flock(file.Get(), LOCK_EX | LOCK_NB) != 0)
        return; // its writer lives
    if (st.st_size == 0 && std::time(nullptr) - st.st_ctime < FreshSeconds)
        return;
    // Still the file that was judged, not one made under the name since.
    struct stat now
    {
    };
    if (FileSystem().Fstatat(dirfd, name, &now, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(st, now))
        FileSystem().Unlinkat(dirfd, name, 0);
}
