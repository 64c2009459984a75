// Temporary files that are complete before anyone sees their name, and the leftovers of killed
// writers told apart from live ones by a lock, never by a process number (another container's
// processes have numbers of their own).
#pragma once

#include <string>

// Opens a file with no name in the folder (O_TMPFILE), for this user alone. -1 with errno set
// when that fails; ENOTSUP, EISDIR and EINVAL mean the file system cannot, and a caller falls
// back to a named file (OpenLockedNamed).
int OpenUnnamed(int dirfd, const std::string& folder);
// Whether OpenUnnamed's errno says only that the file system has no unnamed files.
bool UnnamedUnsupported(int err);
// Gives an unnamed file, already locked, the name `name` (relative to dirfd); -1 and errno
// (EEXIST when the name is taken).
int LinkUnnamed(int fd, int dirfd, const std::string& name);
// Creates `name` (relative to dirfd) new, for this user alone, and locks it at once.
int OpenLockedNamed(int dirfd, const std::string& name);
// Removes `name` (relative to dirfd) when it is a writer's leftover: a regular file whose lock
// nobody holds and that is not a file its writer is just making (empty and under a minute
// old). Whatever else it is, and whatever fails, it is left alone.
void RemoveIfLeftover(int dirfd, const std::string& name);
