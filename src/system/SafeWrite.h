// A write that never leaves a half-written file behind, and the hook that keeps what it replaces.
#pragma once

#include "system/FileIO.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <utility>

// What a write came to: the one result of the write path, from the safe writer and the history
// up to the two programs, each turning it into its own words in one place (mvtiles's WriteOutput,
// the editor's TMain::ReportWriteResult, with the old run-time codes). Written; CannotCreate when
// the file could not be made at all (read-only, folder missing, a directory, a pipe with no
// reader), nothing changed; Failed when a later step failed (a full disk, say). Errno is the
// system's reason (0 when written); Why, where given, says what was being done.
class TWriteResult
{
public:
    enum TKind
    {
        Written,
        CannotCreate,
        Failed
    };
    TWriteResult(TKind kind = Written, int err = 0, std::string why = {})
        : Kind(kind), Errno(err), Why(std::move(why))
    {}
    bool operator==(TKind kind) const { return Kind == kind; }

    TKind Kind;
    int Errno;
    std::string Why;
};

// Replaces the file `name` with `size` bytes of `data`, only where this user may write that file.
// A regular file (or a new one) is written to a temporary file beside it, readable by this user
// alone until it takes the old file's owner, group and mode, then flushed and renamed over it, and
// the folder flushed. A symbolic link is followed so the link stays, but only a link of this
// user's or of root's (CannotCreate, EACCES, with a Why that names the link and its owner). A new
// file takes its name only where none has appeared since the look. Written in place instead: a
// file with other hard links or an access list, one the folder does not let this user replace,
// devices and pipes (never waiting for a pipe's reader). A failure before the rename leaves an
// existing file as it was.
TWriteResult WriteFileSafely(const std::string& name, const void* data, std::size_t size);

// The same write for files that are this user's alone: a new one gets mode 0600, and the
// replace hook is not called.
TWriteResult WritePrivateFile(const std::string& name, const void* data, std::size_t size);

// What WriteFileSafely tells the replace hook before it replaces a file: where the file is (its
// folder open, its name there, and its path with links followed), the new contents, and whether
// the new file will be renamed over the old one (the old file's inode then outlives the save) or
// written where it is. What is there is for the hook to look at: it may have changed, or appeared,
// since the writer's own look.
struct TReplaceEvent
{
    const std::string& Target;
    int Folder;
    const std::string& Name;
    const void* Data;
    std::size_t Size;
    bool ByRename;
};

// What the hook holds for the length of the write (a lock, say); told when the write ended
// whether the file may have been replaced (renamed over, or written in place at all).
class TReplaceHold
{
public:
    virtual ~TReplaceHold() = default;
    virtual void Ended(bool replaced) = 0;
};

// Called before WriteFileSafely replaces an existing regular file's contents (or makes a new
// file on a file system that cannot refuse to replace one), late enough that the new contents
// already take their room on the disk where they can; what it throws is ignored. A save replaces
// a file only while the hold lives, so a hook that locks sees all that each save replaces. An
// empty function removes it.
using TReplaceHook = std::function<std::unique_ptr<TReplaceHold>(const TReplaceEvent& event)>;
void SetReplaceHook(TReplaceHook hook);

// Asked when a file about to be replaced has other names: whether each of them is one the hook
// made itself (a version that an earlier build's save, killed before its rename, left linked to
// the file), so that a rename over the file takes no one's contents away. Without it, or when it
// says no, such a file is written where it is.
using TOwnLinksQuery = std::function<bool(const std::string& target, const struct stat& st)>;
void SetOwnLinksQuery(TOwnLinksQuery query);
