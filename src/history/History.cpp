// The history's folders and version files, kept through the same safe writer as every save.
#include "history/History.h"

#include "platform/Digest.h"
#include "platform/FileIO.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <pwd.h>
#include <stdexcept>
#include <unistd.h>

namespace {

// A step of keeping that failed, with the reason for the user.
struct THistoryError : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

[[noreturn]] void Fail(const std::string& what, int err)
{
    throw THistoryError(what + ": " + std::strerror(err));
}

std::string HomeFolder()
{
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/')
        return home;
    const passwd* user = ::getpwuid(::geteuid());
    return user && user->pw_dir && user->pw_dir[0] == '/' ? user->pw_dir : "";
}

std::optional<std::string> RealPath(const std::string& path)
{
    char* real = ::realpath(path.c_str(), nullptr);
    if (!real)
        return std::nullopt;
    std::string result = real;
    std::free(real);
    return result;
}

std::int64_t NowNs()
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return std::int64_t{now.tv_sec} * 1000000000 + now.tv_nsec;
}

// Version files are named "KEPT-SAVED.version", both nineteen-digit nanosecond counts, so that
// the names sort as the versions were kept.
std::string VersionName(std::int64_t kept, std::int64_t saved)
{
    char name[64];
    std::snprintf(name, sizeof name, "%019lld-%019lld.version", static_cast<long long>(kept),
                  static_cast<long long>(saved));
    return name;
}

std::optional<THistoryVersion> ParseVersion(const std::string& dir, const std::string& name)
{
    long long kept = 0;
    long long saved = 0;
    int used = 0;
    if (name.size() != 47 ||
        std::sscanf(name.c_str(), "%19lld-%19lld.version%n", &kept, &saved, &used) != 2 ||
        used != 47)
        return std::nullopt;
    struct stat st
    {
    };
    const std::string path = dir + "/" + name;
    if (FileSystem().Lstat(path, &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return THistoryVersion{path, kept, saved, static_cast<std::uint64_t>(st.st_size)};
}

// Regular files only: the history never waits on a pipe put where a file was.
std::optional<std::vector<std::uint8_t>> ReadWhole(const std::string& path)
{
    auto file = TFile::OpenRegular(path);
    if (!file)
        return std::nullopt;
    auto bytes = file->ReadAll(THistoryLimits::MaxBytes + 1);
    file->Close();
    return bytes;
}

// Makes the folder and any missing parents, each for this user alone.
void MakeFolders(const std::string& path)
{
    struct stat st
    {
    };
    if (FileSystem().Stat(path, &st) == 0) {
        if (!S_ISDIR(st.st_mode))
            Fail("cannot make the history folder " + path, ENOTDIR);
        return;
    }
    const auto slash = path.rfind('/');
    if (slash != std::string::npos && slash > 0)
        MakeFolders(path.substr(0, slash));
    if (FileSystem().Mkdir(path, 0700) != 0 && errno != EEXIST)
        Fail("cannot make the history folder " + path, errno);
}

// The folder of one file's history, found by the file's key kept inside it; a folder whose key
// differs belongs to another file whose key hashes alike. Made when `make` is set.
std::optional<std::string> FileFolder(const std::string& key, bool make)
{
    const std::string root = HistoryRoot();
    if (root.empty())
        throw THistoryError("no home folder for the history");
    const std::string base = root + "/" + Sha256Hex(key).substr(0, 32);
    for (int n = 0; n < 100; ++n) {
        const std::string dir = n == 0 ? base : base + "-" + std::to_string(n);
        struct stat st
        {
        };
        const bool exists = FileSystem().Stat(dir, &st) == 0;
        const auto stored = exists ? ReadWhole(dir + "/path") : std::nullopt;
        if (stored && std::string(stored->begin(), stored->end()) == key)
            return dir;
        if (stored || (exists && !make))
            continue;
        if (!make)
            return std::nullopt;
        MakeFolders(dir);
        int error = 0;
        if (WritePrivateFile(dir + "/path", key.data(), key.size(), &error) !=
            TWriteResult::Written)
            Fail("cannot write " + dir + "/path", error);
        return dir;
    }
    throw THistoryError("no free history folder for " + key);
}

std::vector<THistoryVersion> VersionsIn(const std::string& dir)
{
    std::vector<std::string> names;
    FileSystem().ReadDirectory(dir, names);
    std::vector<THistoryVersion> versions;
    for (const std::string& name : names)
        if (auto version = ParseVersion(dir, name))
            versions.push_back(*version);
    std::sort(versions.begin(), versions.end(),
              [](const auto& a, const auto& b) { return a.Path > b.Path; });
    return versions;
}

// Drops what the limits no longer allow, the newest kept always.
void Prune(const std::string& dir, std::int64_t now)
{
    const std::int64_t maxAge = std::int64_t{THistoryLimits::MaxAgeDays} * 86400 * 1000000000;
    const auto versions = VersionsIn(dir);
    for (std::size_t i = THistoryLimits::AlwaysKept; i < versions.size(); ++i)
        if (i >= THistoryLimits::MaxVersions || now - versions[i].KeptNs > maxAge)
            FileSystem().Unlink(versions[i].Path);
}

void Keep(const std::string& file, const std::vector<std::uint8_t>& replacement)
{
    const std::string key = HistoryKey(file);
    const auto bytes = ReadWhole(file);
    if (!bytes)
        Fail("cannot read " + file, errno);
    if (bytes->size() > THistoryLimits::MaxBytes)
        throw THistoryError(file + " is too large to keep");
    // A save of the same contents replaces nothing worth keeping.
    if (*bytes == replacement)
        return;
    struct stat st
    {
    };
    if (FileSystem().Stat(file, &st) != 0)
        Fail("cannot read " + file, errno);
    const std::string dir = *FileFolder(key, true);
    const auto versions = VersionsIn(dir);
    if (!versions.empty() && ReadWhole(versions.front().Path) == bytes)
        return;
    // Later than the newest even if the clock was set back, so the order stays.
    const std::int64_t now = std::max(NowNs(), versions.empty() ? 0 : versions.front().KeptNs + 1);
    const std::int64_t saved = std::int64_t{st.st_mtim.tv_sec} * 1000000000 + st.st_mtim.tv_nsec;
    const std::string name = dir + "/" + VersionName(now, saved);
    int error = 0;
    if (WritePrivateFile(name, bytes->data(), bytes->size(), &error) != TWriteResult::Written)
        Fail("cannot write " + name, error);
    Prune(dir, now);
}

} // namespace

bool HistoryEnabled()
{
    const char* setting = std::getenv("MORAVANE_HISTORY");
    return !setting || std::string(setting) != "off";
}

std::string HistoryRoot()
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

std::string HistoryKey(const std::string& file)
{
    if (auto real = RealPath(file))
        return *real;
    // A file that is gone: its folder's real path and its own name.
    const auto slash = file.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : file.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? file : file.substr(slash + 1);
    if (auto real = RealPath(dir))
        return *real + (*real == "/" ? "" : "/") + name;
    return file;
}

std::string KeepVersion(const std::string& file, const std::vector<std::uint8_t>& replacement)
{
    try {
        Keep(file, replacement);
        return "";
    } catch (const std::exception& e) {
        return e.what();
    }
}

std::vector<THistoryVersion> Versions(const std::string& file)
{
    const auto dir = FileFolder(HistoryKey(file), false);
    return dir ? VersionsIn(*dir) : std::vector<THistoryVersion>{};
}

std::optional<std::vector<std::uint8_t>> ReadVersion(const std::string& file, std::size_t n)
{
    const auto versions = Versions(file);
    if (n < 1 || n > versions.size())
        return std::nullopt;
    return ReadVersion(versions[n - 1]);
}

std::optional<std::vector<std::uint8_t>> ReadVersion(const THistoryVersion& version)
{
    return ReadWhole(version.Path);
}

void InstallHistory(std::function<void(const std::string& file, const std::string& why)> warn)
{
    if (!HistoryEnabled()) {
        SetReplaceHook({});
        return;
    }
    SetReplaceHook([warn = std::move(warn)](const std::string& file, const void* data,
                                            std::size_t size) {
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        const std::string why = KeepVersion(file, std::vector<std::uint8_t>(bytes, bytes + size));
        if (!why.empty() && warn)
            warn(file, why);
    });
}
