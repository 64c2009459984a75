// Finding and making a file's folder, and listing its versions.
#include "history/FileFolders.h"

#include "system/Digest.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr std::size_t DigestDigits = 32;

std::string CandidateName(const std::string& key, int n)
{
    const std::string base = Sha256Hex(key).substr(0, DigestDigits);
    return n == 0 ? base : base + "-" + std::to_string(n);
}

// Makes the folder under a name of its own with the key inside, then gives it its real name in
// one step, so that no other save ever sees it without its key. false when another save made
// that name first.
bool MakeFileFolder(const THistoryFolder& root, const std::string& name, const std::string& key)
{
    static unsigned counter = 0;
    const std::string temp =
        ".new-" + std::to_string(::getpid()) + "-" + std::to_string(++counter) + "-" + name;
    if (FileSystem().Mkdirat(root.Fd.Get(), temp, 0700) != 0)
        FailErrno("cannot make a history folder in " + root.Path, errno);
    const auto removeTemp = [&] {
        FileSystem().Unlinkat(root.Fd.Get(), temp + "/path", 0);
        FileSystem().Unlinkat(root.Fd.Get(), temp, AT_REMOVEDIR);
    };
    try {
        const auto made = OpenOwnFolder(root, temp);
        if (!made)
            FailErrno("cannot open " + root.Path + "/" + temp, ENOENT);
        WriteNewFile(*made, "path", std::vector<std::uint8_t>(key.begin(), key.end()));
        unsigned flags = RENAME_NOREPLACE;
        int renamed = FileSystem().Renameat(root.Fd.Get(), temp, root.Fd.Get(), name, flags);
        // A file system without the flag: a rename cannot replace a folder that has a key.
        if (renamed != 0 && errno == EINVAL)
            renamed = FileSystem().Renameat(root.Fd.Get(), temp, root.Fd.Get(), name, 0);
        if (renamed != 0) {
            if (errno != EEXIST && errno != ENOTEMPTY)
                FailErrno("cannot name the history folder " + root.Path + "/" + name, errno);
            removeTemp();
            return false;
        }
    } catch (...) {
        removeTemp();
        throw;
    }
    SyncFolder(root);
    return true;
}

} // namespace

std::string FolderName(const THistoryFolder& folder)
{
    return folder.Path.substr(folder.Path.rfind('/') + 1);
}

bool IsFileFolderName(const std::string& name)
{
    if (name.size() < DigestDigits || name.find_first_not_of("0123456789abcdef") < DigestDigits)
        return false;
    if (name.size() == DigestDigits)
        return true;
    return name[DigestDigits] == '-' && name.size() > DigestDigits + 1 &&
           name.find_first_not_of("0123456789", DigestDigits + 1) == std::string::npos;
}

std::optional<std::string> FolderKey(const THistoryFolder& folder)
{
    TDescriptor file = OpenOwnFile(folder, "path");
    if (!file)
        return std::nullopt;
    const auto bytes = ReadUpTo(file.Get(), 65536);
    return std::string(bytes.begin(), bytes.end());
}

std::optional<THistoryFolder> FindFileFolder(const THistoryFolder& root, const std::string& key,
                                             bool make)
{
    for (int n = 0, tries = 0; n < 100 && tries < 1000; ++tries) {
        const std::string name = CandidateName(key, n);
        auto folder = OpenOwnFolder(root, name);
        if (folder) {
            if (FolderKey(*folder) == key)
                return folder;
            ++n;
            continue;
        }
        if (!make)
            return std::nullopt;
        // Made by this save, or by another one just now: either way, look again.
        MakeFileFolder(root, name, key);
    }
    throw THistoryError("no free history folder for " + key, false, EEXIST);
}

std::vector<THistoryVersion> VersionsIn(const THistoryFolder& folder)
{
    std::vector<std::string> names;
    if (FileSystem().ReadDirectoryAt(folder.Fd.Get(), names) != 0)
        FailErrno("cannot list " + folder.Path, errno);
    std::vector<THistoryVersion> versions;
    const uid_t me = ::geteuid();
    for (const std::string& name : names) {
        const auto times = ParseVersionFileName(name);
        struct stat st
        {
        };
        // Only the history's own files: this user's, and written by no one else.
        if (!times || FileSystem().Fstatat(folder.Fd.Get(), name, &st, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(st.st_mode) || st.st_uid != me || (st.st_mode & (S_IWGRP | S_IWOTH)))
            continue;
        versions.push_back(THistoryVersion{FolderName(folder), name, folder.Path + "/" + name,
                                           times->Kept, times->Saved,
                                           static_cast<std::uint64_t>(st.st_size)});
    }
    std::sort(versions.begin(), versions.end(), [](const auto& a, const auto& b) {
        return a.Kept != b.Kept ? a.Kept > b.Kept : a.Name > b.Name;
    });
    return versions;
}
