// A write that never leaves a half-written file behind, and the hook that keeps what it replaces.
#pragma once

#include "system/FileIO.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <sys/stat.h>

enum class TWriteResult
{
    Written,
    CannotCreate
};

// Replaces the file `name` with `size` bytes of `data`, only where this user may write that file.
// A regular file (or a new one) is written to a temporary file beside it, readable by this user
// alone until it takes the old file's owner, group and mode, then flushed and renamed over it, and
// the folder flushed; a symbolic link is followed so the link stays. Written in place instead: a
// file with other hard links or an access list, one the folder does not let this user replace,
// devices and pipes (never waiting for a pipe's reader). CannotCreate when the file cannot be
// made (read-only, folder missing, a directory, a pipe with no reader), with the system's reason
// in *error when asked; EInOutError for failures after that. A failure before the rename leaves
// an existing file as it was.
TWriteResult WriteFileSafely(const std::string& name, const void* data, std::size_t size,
                             int* error = nullptr);

// The same write for files that are this user's alone: a new one gets mode 0600, and the
// replace hook is not called.
TWriteResult WritePrivateFile(const std::string& name, const void* data, std::size_t size,
                              int* error = nullptr);

// What WriteFileSafely tells the replace hook before it replaces an existing regular file's
// contents: the resolved path, the new contents, and whether the new file will be renamed over
// the old one (the old file's inode then outlives the save) or written where it is.
struct TReplaceEvent
{
    const std::string& Target;
    const void* Data;
    std::size_t Size;
    bool ByRename;
};

// What the hook holds for the length of the write (a lock, say); told when the write ended
// whether the file was replaced.
class TReplaceHold
{
public:
    virtual ~TReplaceHold() = default;
    virtual void Ended(bool replaced) = 0;
};

// Called before WriteFileSafely replaces an existing regular file's contents, late enough that
// the new contents already take their room on the disk where they can; what it throws is
// ignored. An empty function removes it.
using TReplaceHook = std::function<std::unique_ptr<TReplaceHold>(const TReplaceEvent& event)>;
void SetReplaceHook(TReplaceHook hook);

// Asked when a file about to be replaced has other names: whether each of them is one the hook
// made itself (a kept version that a save killed before its rename left linked to the file), so
// that a rename over the file takes no one's contents away. Without it, or when it says no, such
// a file is written where it is.
using TOwnLinksQuery = std::function<bool(const std::string& target, const struct stat& st)>;
void SetOwnLinksQuery(TOwnLinksQuery query);
