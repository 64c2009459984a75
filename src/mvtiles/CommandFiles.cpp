// Reading mvtiles's inputs and writing its outputs, with the file and the reason in each error.
#include "mvtiles/CommandFiles.h"

#include "core/Counts.h"
#include "files/SingleTileFile.h"
#include "files/TilesFormat.h"
#include "files/TilesIO.h"
#include "history/History.h"
#include "mvtiles/CommandLine.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ostream>
#include <utility>

// Turns the names given to a command into bytes, tiles and banks, and writes results back out.
// Reading goes through TInput, which settles at construction whether a name means a kept version,
// standard input or a file, and then hands out bytes from one position onward. Writing goes
// through WriteOutput, which SaveBank and SaveTile call once their bytes are laid out. NameOneFile
// and CheckWritable only ask the file system about outputs and change nothing, so they belong
// before the first write.
std::string InputName(const std::string& name)
{
    return name == "-" ? "standard input" : name;
}

std::string OutputName(const std::string& name)
{
    return name == "-" ? "standard output" : name;
}

namespace {

std::optional<TFile> OpenInput(const std::string& name)
{
    TOpenResult opened = name == "-" ? TFile::StandardInput() : TFile::OpenReadOnly(name);
    if (!opened.File)
        throw EInputError(InputName(name),
                          std::string("cannot open: ") + std::strerror(opened.Errno));
    return std::move(opened.File);
}

// Gives nothing when the name is not a version reference, so the caller opens it as a file; a
// reference whose version cannot be had throws instead of falling back.
std::optional<std::vector<std::uint8_t>> KeptVersionNamed(const std::string& name)
{
    const auto version = VersionNamed(name);
    if (!version)
        return std::nullopt;
    const std::string& file = version->File;
    const std::string& number = version->Number;
    std::optional<std::vector<std::uint8_t>> bytes;
    try {
        // At most six digits keeps std::stoul within range. A longer number leaves bytes empty and
        // ends in the same message as a version that is not kept.
        if (number.size() < 7)
            bytes = ReadVersion(file, std::stoul(number));
    } catch (const EHistoryError& e) {
        throw EInputError(name, e.what());
    }
    if (!bytes)
        throw EInputError(name, "no such file, nor version " + number + " of " + file + " " +
                                    KeptVersionsHint(file));
    return bytes;
}

} // namespace

// Splits at the last '@', so "x@2@5" is version 5 of "x@2". Both sides must be non-empty and the
// right side all digits; an existing entry of the full name wins over the history.
std::optional<TVersionReference> VersionNamed(const std::string& name)
{
    const auto at = name.rfind('@');
    struct stat st
    {
    };
    if (at == std::string::npos || at == 0 || at + 1 == name.size() ||
        name.find_first_not_of("0123456789", at + 1) != std::string::npos ||
        FileSystem().Lstat(name, &st) == 0)
        return std::nullopt;
    return TVersionReference{name.substr(0, at), name.substr(at + 1)};
}

std::string KeptVersionsHint(const std::string& file)
{
    std::size_t kept = 0;
    try {
        kept = Versions(file).size();
    } catch (const EHistoryError& e) {
        // This text ends another error's message, so a history failure becomes part of that
        // message instead of replacing it with a second exception.
        return std::string("(") + e.what() + ")";
    }
    return "(" + std::to_string(kept) + (kept == 1 ? " is" : " are") +
           " kept; see mvtiles history)";
}

// Members are initialised in the order the class declares them, and file's initialiser looks at
// kept, so kept must stay declared before file. Afterwards exactly one of the two holds a value.
TInput::TInput(const std::string& name)
    : name(name), kept(KeptVersionNamed(name)), file(kept ? std::nullopt : OpenInput(name))
{}

std::vector<std::uint8_t> TInput::Read(std::size_t maxBytes)
{
    if (kept) {
        // keptAt never passes the end, so the subtraction cannot wrap. With 10 bytes kept, reads
        // of 8 give 8 bytes, then 2, then none.
        const std::size_t count = std::min(maxBytes, kept->size() - keptAt);
        const auto from = kept->begin() + static_cast<std::ptrdiff_t>(keptAt);
        keptAt += count;
        return std::vector<std::uint8_t>(from, from + static_cast<std::ptrdiff_t>(count));
    }
    try {
        return file->ReadAll(maxBytes);
    } catch (const EInOutError& e) {
        throw EInputError(InputName(name), "cannot read: " + SystemReason(e));
    }
}

std::uint64_t TInput::Skip()
{
    if (kept) {
        const std::size_t rest = kept->size() - keptAt;
        // Moving to the end makes a second Skip return 0 and a later Read return nothing, as at
        // the end of a file.
        keptAt = kept->size();
        return rest;
    }
    try {
        return file->SkipToEnd();
    } catch (const EInOutError& e) {
        throw EInputError(InputName(name), "cannot read: " + SystemReason(e));
    }
}

void WriteOutput(const std::string& name, const std::vector<std::uint8_t>& bytes, std::ostream& out)
{
    if (name == "-") {
        // A stream does not promise to set errno when it fails; clearing it first keeps an older
        // error out of the message, and EIO stands in when it is still 0.
        errno = 0;
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        // Without the flush, bytes could wait in the buffer and a full disk or closed pipe would
        // go unnoticed here.
        out.flush();
        if (!out)
            throw EInputError(OutputName(name),
                              std::string("cannot write: ") + std::strerror(errno ? errno : EIO));
        return;
    }
    const TWriteResult written = WriteFileSafely(name, bytes.data(), bytes.size());
    if (written == TWriteResult::Written)
        return;
    // The writer's own words where it gives them (a link it would not follow), else the system's.
    const std::string why = written.Why.empty() ? std::strerror(written.Errno) : written.Why;
    throw EInputError(name, std::string(written == TWriteResult::CannotCreate ? "cannot create: "
                                                                              : "cannot write: ") +
                                why);
}

namespace {

std::string BaseName(const std::string& name)
{
    const auto slash = name.rfind('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

// Inode numbers are unique only within one device, so both fields must match.
bool SameInode(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // namespace

bool NameOneFile(const std::string& a, const std::string& b)
{
    if (a == b)
        return true;
    struct stat first
    {
    };
    struct stat second
    {
    };
    const bool hasFirst = FileSystem().Stat(a, &first) == 0;
    const bool hasSecond = FileSystem().Stat(b, &second) == 0;
    // Once either name exists the inodes decide alone: if only one exists, the two cannot be the
    // same file.
    if (hasFirst || hasSecond)
        return hasFirst && hasSecond && SameInode(first, second);
    // Neither file exists yet, so the folders are compared by inode and first and second are
    // reused for them. "maps/a" and "./maps/a" match although their text differs.
    return BaseName(a) == BaseName(b) && FileSystem().Stat(DirectoryOf(a), &first) == 0 &&
           FileSystem().Stat(DirectoryOf(b), &second) == 0 && SameInode(first, second);
}

void CheckWritable(const std::string& name)
{
    if (name == "-")
        return;
    struct stat st
    {
    };
    int why = 0;
    if (FileSystem().Stat(name, &st) == 0) {
        if (S_ISDIR(st.st_mode))
            why = EISDIR;
        else if ((st.st_mode & 0222) == 0) // read-only for every user, root too
            why = EACCES;
        else if (FileSystem().Access(name, W_OK) != 0)
            why = errno;
    } else if (errno == ENOENT && FileSystem().Access(DirectoryOf(name), W_OK | X_OK) != 0) {
        why = errno;
    }
    if (why != 0)
        throw EInputError(name, std::string("cannot create: ") + std::strerror(why));
}

TBank LoadBank(const std::string& name)
{
    return ReadBank(name).Bank;
}

TReadBank ReadBank(const std::string& name)
{
    // The size limit applies to the bytes read, so the tile count below describes what was read
    // and not the file's size on disk.
    const std::vector<std::uint8_t> bytes = TInput(name).Read(TilesFileMaxBytes);
    const auto tiles = static_cast<int>(RecordsHolding(bytes.size()));
    return TReadBank{BankFromBytes(bytes), tiles};
}

void SaveBank(const std::string& name, const TBank& bank, std::ostream& out)
{
    TTilesImage image{};
    PackBank(bank, image);
    // A new bank ends at its last tile in use (the editor's save adds a record when that tile's
    // last byte is not zero), and an all-black one is one record, as the editor saves it.
    int records = TileCount;
    // Only black tiles at the end are dropped; those between used tiles stay, so tile positions
    // hold. If the last tile in use is index 4, records stops at 5; the lower bound of 1 keeps an
    // all-black bank from becoming an empty file.
    while (records > 1 && bank[records - 1] == TTile{})
        --records;
    const auto end = image.begin() + records * TileRecordBytes;
    WriteOutput(name, std::vector<std::uint8_t>(image.begin(), end), out);
}

TTile LoadTile(const std::string& name)
{
    const std::vector<std::uint8_t> bytes = TInput(name).Read(TilePixels);
    // Read returns fewer bytes only at the end of the input, so a short result means a short file.
    // Checking here ensures that StoreTileBytes gets a full tile.
    if (bytes.size() < TilePixels)
        throw EInputError(InputName(name), "cannot read: it ends after " +
                                               CountOf(bytes.size(), "byte", "bytes") +
                                               "; a single-tile file has 256");
    TTile tile{};
    StoreTileBytes(bytes, tile);
    return tile;
}

void SaveTile(const std::string& name, const TTile& tile, std::ostream& out)
{
    WriteOutput(name, std::vector<std::uint8_t>(tile.begin(), tile.end()), out);
}
