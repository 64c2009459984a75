// Where a save writes: the folder that holds the file, opened one step at a time, and the file's
// name in it. A symbolic link on the way is followed only when it belongs to the user saving or
// to root, whoever owns its folder; each link is opened itself (O_PATH | O_NOFOLLOW) and judged
// and read through that descriptor, so a link swapped in after a look is never followed.
#pragma once

#include "system/FileIO.h"

#include <string>
#include <sys/stat.h>
#include <variant>

struct TSavePlace
{
    TDescriptor Folder; // the folder, opened O_PATH: for the *at calls
    std::string Name;   // the file's name in it, not a link
    std::string Path;   // the same as a path with its links followed, for the history
    bool Exists = false;
    struct stat Stat
    {
    }; // the file as found, when it exists
};

// Why a name gives no place to save: the errno (ENOENT for a missing folder, EACCES for a link
// not followed), and for a link not followed, a line that names it and its owner.
struct TNoSavePlace
{
    int Errno;
    std::string Why;
};

// Follows `name` to where a save writes, or says why there is no such place.
std::variant<TSavePlace, TNoSavePlace> FindSavePlace(const std::string& name);
