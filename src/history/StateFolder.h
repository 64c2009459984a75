// The history's own folders, opened one step at a time from a folder the user owns, never
// through a link, and each checked to be this user's alone before it is used.
#pragma once

#include "system/FileIO.h"

#include <cerrno>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// Why the history could not be used. A lasting one (folders that are not this user's alone)
// holds for every save of this run.
class EHistoryError : public std::runtime_error
{
public:
    explicit EHistoryError(const std::string& why, bool lasting = false, int err = EPERM)
        : std::runtime_error(why), Lasting(lasting), Errno(err)
    {}
    const bool Lasting;
    const int Errno; // the system's reason; EPERM where the history itself would not go on
};

[[noreturn]] void FailErrno(const std::string& what, int err);

// An open folder of the history and its path, for messages.
struct THistoryFolder
{
    TDescriptor Fd;
    std::string Path;
};

// $XDG_STATE_HOME/moravane/history, else ~/.local/state/moravane/history; "" with no home.
std::string HistoryRootPath();
// Opens the history's root folder, making what is missing when `make` is set (nullopt when it is
// missing and `make` is not). Throws a lasting EHistoryError when a folder on the way is another
// user's, may be written by others, or is a link.
std::optional<THistoryFolder> OpenHistoryRoot(bool make);

// A folder inside a history folder: not a link, this user's, written by no one else. nullopt
// when there is none; throws when something else is there.
std::optional<THistoryFolder> OpenOwnFolder(const THistoryFolder& parent, const std::string& name);
// Opens a file of the history for reading: a regular file of this user's that no one else may
// write; -1 (errno ENOENT, or EPERM for a file that is not the history's own).
TDescriptor OpenOwnFile(const THistoryFolder& folder, const std::string& name);
// The whole contents of an open file, up to `most` bytes and one more.
std::vector<std::uint8_t> ReadUpTo(int fd, std::uint64_t most);
// Makes `name` in the folder, for this user alone, with the bytes flushed to disk before it
// has its name; throws when it cannot. EEXIST when the name is taken.
void WriteNewFile(const THistoryFolder& folder, const std::string& name,
                  const std::vector<std::uint8_t>& bytes);
// Flushes a folder, so that new names in it survive a power cut.
void SyncFolder(const THistoryFolder& folder);
