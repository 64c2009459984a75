// Reading a bank that a command writes back, and writing it at the length it keeps.
#include "mvtiles/BankInPlace.h"

#include "files/TilesFormat.h"
#include "mvtiles/CommandFiles.h"
#include "mvtiles/CommandLine.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

void RefuseKeptVersion(const std::string& name)
{
    // Written back, the version would become a file of that name, and FILE@N would read the
    // file from then on instead of the version.
    if (const auto version = VersionNamed(name))
        throw EInputError(name, "a kept version is read-only; write it back first with mvtiles "
                                "restore " +
                                    version->File + " " + version->Number + " [--to OTHER]");
}

std::string KindOf(mode_t mode)
{
    if (S_ISFIFO(mode))
        return "a FIFO";
    if (S_ISCHR(mode))
        return "a character device";
    if (S_ISBLK(mode))
        return "a block device";
    if (S_ISSOCK(mode))
        return "a socket";
    return "not a regular file";
}

[[noreturn]] void RefuseKind(const std::string& name, const std::string& kind,
                             const std::string& command)
{
    throw EInputError(name, kind + ": " + command +
                                " writes its bank back in place, so the bank must be a regular "
                                "file");
}

// The file's bytes, up to one more than a bank; nullopt when it does not exist.
std::optional<std::vector<std::uint8_t>> ReadRegularBank(const std::string& name,
                                                         const std::string& command)
{
    struct stat st
    {
    };
    // Looked at before the open, so that no device is ever opened.
    if (FileSystem().Stat(name, &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode))
        RefuseKind(name, KindOf(st.st_mode), command);
    TOpenResult opened = TFile::OpenRegular(name);
    if (!opened.File && opened.Errno == ENOENT)
        return std::nullopt;
    if (!opened.File && opened.Errno == ENXIO) // put in the file's place since the look
        RefuseKind(name, "not a regular file", command);
    if (!opened.File)
        throw EInputError(name, std::string("cannot open: ") + std::strerror(opened.Errno));
    try {
        return opened.File->ReadAll(TilesFileMaxBytes + 1);
    } catch (const EInOutError& e) {
        throw EInputError(name, "cannot read: " + SystemReason(e));
    }
}

} // namespace

TBankToRewrite ReadBankToRewrite(const std::string& name, const std::string& command, bool mayBeNew)
{
    RefuseKeptVersion(name);
    const auto bytes = name == "-" ? std::optional(TInput(name).Read(TilesFileMaxBytes + 1))
                                   : ReadRegularBank(name, command);
    if (!bytes && !mayBeNew)
        throw EInputError(name, "cannot open: No such file or directory");
    TBankToRewrite read;
    if (!bytes)
        return read;
    if (bytes->size() > TilesFileMaxBytes)
        throw EInputError(InputName(name), "longer than a bank of 128 tiles (8192 bytes); " +
                                               command + " would cut it, so it writes nothing");
    read.Bank = BankFromBytes(*bytes);
    read.Records = static_cast<int>(RecordsHolding(bytes->size()));
    return read;
}

void WriteBankRecords(const std::string& name, const TBank& bank, int records, std::ostream& out)
{
    TTilesImage image{};
    PackBank(bank, image);
    const int count = std::clamp(records, 0, TileCount) * TileRecordBytes;
    WriteOutput(name, std::vector<std::uint8_t>(image.begin(), image.begin() + count), out);
}
