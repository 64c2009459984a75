// Walking a name to the place a save writes, one opened step at a time.
#include "system/SavePlace.h"

#include <cerrno>
#include <deque>
#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace {

// The kernel's own limit on links in one name.
constexpr int MostLinks = 40;

std::string Joined(const std::string& folder, const std::string& name)
{
    if (folder.empty())
        return name;
    return folder == "/" ? "/" + name : folder + "/" + name;
}

std::string UserNamed(uid_t uid)
{
    const passwd* user = ::getpwuid(uid);
    const std::string number = "user " + std::to_string(uid);
    return user && user->pw_name ? number + " (" + user->pw_name + ")" : number;
}

// Whose links a save follows: its own user's and root's. Another user's link could send the
// save onto any file this user may write.
bool MayFollow(const struct stat& link)
{
    return link.st_uid == ::geteuid() || link.st_uid == 0;
}

// What the link that `fd` holds (opened O_PATH | O_NOFOLLOW) points at; false with errno set.
bool ReadLink(int fd, std::string& target)
{
    std::vector<char> buffer(4096);
    const ssize_t n = FileSystem().Readlinkat(fd, "", buffer.data(), buffer.size());
    if (n < 0)
        return false;
    if (static_cast<std::size_t>(n) >= buffer.size() || n == 0) {
        errno = n == 0 ? ENOENT : ENAMETOOLONG;
        return false;
    }
    target.assign(buffer.data(), static_cast<std::size_t>(n));
    return true;
}

TDescriptor OpenStart(bool absolute)
{
    return TDescriptor(FileSystem().Open(absolute ? "/" : ".", O_PATH | O_DIRECTORY, 0));
}

TNoSavePlace Errno(int err)
{
    return TNoSavePlace{err, ""};
}

} // namespace

std::variant<TSavePlace, TNoSavePlace> FindSavePlace(const std::string& name)
{
    if (name.empty())
        return Errno(ENOENT);
    const auto parts = PathComponents(name);
    std::deque<std::string> rest(parts.begin(), parts.end());
    // A name ending in a slash names a folder, which a save cannot replace.
    bool folderOnly = name.back() == '/';
    std::string at = name.front() == '/' ? "/" : "";
    TDescriptor folder = OpenStart(name.front() == '/');
    if (!folder)
        return Errno(errno);
    int links = 0;
    while (!rest.empty()) {
        const std::string part = std::move(rest.front());
        rest.pop_front();
        const bool last = rest.empty();
        const std::string path = Joined(at, part);
        TDescriptor step(FileSystem().Openat(folder.Get(), part, O_PATH | O_NOFOLLOW, 0));
        struct stat st
        {
        };
        if (!step) {
            if (errno != ENOENT || !last || folderOnly)
                return Errno(errno);
            return TSavePlace{std::move(folder), part, path, false, {}};
        }
        if (FileSystem().Fstat(step.Get(), &st) != 0)
            return Errno(errno);
        if (S_ISLNK(st.st_mode)) {
            if (!MayFollow(st))
                return TNoSavePlace{EACCES, "the symbolic link " + path + " belongs to " +
                                                UserNamed(st.st_uid) +
                                                ", and a save follows only its own user's links "
                                                "and root's"};
            std::string target;
            if (++links > MostLinks)
                return Errno(ELOOP);
            if (!ReadLink(step.Get(), target))
                return Errno(errno);
            const auto inLink = PathComponents(target);
            rest.insert(rest.begin(), inLink.begin(), inLink.end());
            folderOnly = folderOnly || (last && (target.back() == '/' || inLink.empty()));
            // An absolute link starts again from the root; a relative one from its folder.
            if (target.front() == '/') {
                folder = OpenStart(true);
                if (!folder)
                    return Errno(errno);
                at = "/";
            }
            if (rest.empty())
                return Errno(EISDIR);
            continue;
        }
        if (last && !folderOnly)
            return TSavePlace{std::move(folder), part, path, true, st};
        if (!S_ISDIR(st.st_mode))
            return Errno(ENOTDIR);
        if (last)
            return Errno(EISDIR);
        folder = std::move(step);
        at = path;
    }
    // "/", "." and the like: a folder.
    return Errno(EISDIR);
}
