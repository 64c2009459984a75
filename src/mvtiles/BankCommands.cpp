// mvtiles apply and info: whole-tile commands over a tiles file, and what a tiles file holds.
#include "core/Counts.h"
#include "files/TilesFormat.h"
#include "mvtiles/BankInPlace.h"
#include "mvtiles/CommandFamilies.h"
#include "mvtiles/CommandFiles.h"
#include "mvtiles/CommandLine.h"
#include "mvtiles/FileKinds.h"
#include "mvtiles/PictureInput.h"
#include "transforms/TileOps.h"

#include <algorithm>
#include <functional>
#include <ostream>
#include <sys/stat.h>

namespace {

using TStep = std::function<void(TTile&)>;

// Reads the whole-tile commands of `apply` into steps over a tile.
class TEditScript
{
public:
    // Keeps a reference to the words, so they must outlive the script. The steps that Parse
    // returns hold their numbers by value and may outlive both.
    explicit TEditScript(const TArguments& words) : words(words) {}

    std::vector<TStep> Parse()
    {
        std::vector<TStep> steps;
        // The position moves past the name before Step runs, so that Number finds the command's
        // arguments next; "shift 1 0 invert" takes three words for the first step and one for the
        // second.
        while (at < words.size())
            steps.push_back(Step(words[at++]));
        if (steps.empty())
            throw EUsageError("apply", "needs at least one tile command");
        return steps;
    }

private:
    TStep Step(const std::string& name)
    {
        if (name == "flip-h")
            return [](TTile& t) { t = FlippedHorizontally(t); };
        if (name == "flip-v")
            return [](TTile& t) { t = FlippedVertically(t); };
        if (name == "rotate")
            return [](TTile& t) { t = Rotated(t); };
        if (name == "offset")
            return [](TTile& t) { t = Offset(t); };
        if (name == "invert")
            return [](TTile& t) { Invert(t); };
        if (name == "shift") {
            // Read in separate statements because each call advances the position: DX has to be
            // taken before DY.
            const int dx = Number(name, "DX", -32768, 32767);
            const int dy = Number(name, "DY", -32768, 32767);
            return [dx, dy](TTile& t) { t = Shifted(t, dx, dy); };
        }
        if (name == "fill") {
            const auto c = static_cast<std::uint8_t>(Number(name, "C", 0, 3));
            return [c](TTile& t) { Fill(t, c); };
        }
        if (name == "change") {
            const auto from = static_cast<std::uint8_t>(Number(name, "L", 0, 3));
            const auto to = static_cast<std::uint8_t>(Number(name, "R", 0, 3));
            return [from, to](TTile& t) { ChangeColor(t, from, to); };
        }
        throw EUsageError(name, "not a tile command");
    }

    // Takes the next word, or passes on nullopt when the words have run out, leaving the wording
    // of the complaint to NumberArgument.
    int Number(const std::string& command, const std::string& what, int low, int high)
    {
        const auto text = at < words.size() ? std::optional(words[at++]) : std::nullopt;
        return NumberArgument(command, what, text, low, high);
    }

    const TArguments& words;
    std::size_t at = 0;
};

} // namespace

int Apply(const TArguments& args, std::ostream& out)
{
    if (args.size() < 2)
        throw EUsageError("apply", "TILES is missing");
    if (args.size() < 3)
        throw EUsageError("apply", "needs --tile N or --all");
    const std::string& name = args[1];
    std::optional<int> tile;
    std::size_t next = 3;
    if (args[2] == "--tile") {
        const auto text = args.size() > 3 ? std::optional(args[3]) : std::nullopt;
        tile = NumberArgument("--tile", "N", text, 0, TileCount - 1);
        next = 4;
    } else if (args[2] != "--all") {
        throw EUsageError(args[2], "apply needs --tile N or --all before its commands");
    }
    const TArguments words(args.begin() + static_cast<std::ptrdiff_t>(next), args.end());
    // The whole script is parsed before the bank is read, so an unknown command stops the run with
    // the file untouched.
    const auto steps = TEditScript(words).Parse();
    TBankToRewrite bank = ReadBankToRewrite(name, "apply", false);
    // --all is every tile the file holds: the tiles beyond its end are not the game's.
    const int first = tile.value_or(0);
    // For --all on an empty file this is -1, so the loop runs for no tile and zero records are
    // written back.
    const int last = tile.value_or(bank.Records - 1);
    // The steps run on each tile in the order they were typed, which matters: "fill 1 invert" and
    // "invert fill 1" do not mean the same.
    for (int n = first; n <= last; ++n)
        for (const auto& step : steps)
            step(bank.Bank[n]);
    // Keeps the file's length unless the chosen tile lies beyond it: --tile 5 on a file of 2
    // records writes 6, while on one of 128 it still writes 128.
    WriteBankRecords(name, bank.Bank, std::max(bank.Records, last + 1), out);
    return 0;
}

namespace {

// The input's first bytes, as many as telling its kind takes, and its size when that is known
// without reading it all: a device or a pipe may never end.
struct TInfoInput
{
    std::vector<std::uint8_t> Head;
    // nullopt means that the input goes on past Head and its end was not looked for.
    std::optional<std::uint64_t> Size;
};

TInfoInput ReadForInfo(const std::string& name)
{
    TInput in(name);
    // One byte more than a tiles file can hold tells a full file from a longer one.
    TInfoInput info{in.Read(TilesFileMaxBytes + 1), std::nullopt};
    // A picture is judged by the readers of the picture commands, which take it whole.
    const std::size_t wanted =
        PictureSignature(info.Head)
            ? MaxPictureBytes + 1
            : std::max<std::size_t>(TilesFileMaxBytes + 1, BytesToTellKind(info.Head));
    // A head shorter than the first request means that the input has already ended, so there is
    // nothing more to fetch.
    if (info.Head.size() == TilesFileMaxBytes + 1 && wanted > info.Head.size()) {
        const auto more = in.Read(wanted - info.Head.size());
        info.Head.insert(info.Head.end(), more.begin(), more.end());
    }
    struct stat st
    {
    };
    // Getting fewer bytes than wanted proves that the end was reached, so the head's length is the
    // size, even for a pipe. Otherwise a kept version is counted to its end, and a regular file's
    // size comes from its status. "-" is left out of that lookup because it stands for standard
    // input, not for a file of that name.
    if (info.Head.size() < wanted)
        info.Size = info.Head.size();
    else if (VersionNamed(name))
        info.Size = info.Head.size() + in.Skip();
    else if (name != "-" && FileSystem().Stat(name, &st) == 0 && S_ISREG(st.st_mode))
        info.Size = static_cast<std::uint64_t>(st.st_size);
    return info;
}

std::string Bytes(std::uint64_t count)
{
    return CountOf(count, "byte", "bytes");
}

} // namespace

int Info(const TArguments& args, std::ostream& out)
{
    const TCommandLine line(args, 1, "info", {});
    line.ExpectFiles({"TILES"});
    const std::string name = InputName(line.File(0));
    const TInfoInput in = ReadForInfo(line.File(0));
    const auto kind = KindOfFile(in.Head, in.Size);
    // With no size known, the last byte of the head only proves that there is more, so 8193 bytes
    // read are shown as more than 8192.
    const std::string size =
        in.Size ? Bytes(*in.Size)
                : "more than " + Bytes(in.Head.size() - 1) + " (not read to its end)";
    // A kind that is certain ends the report here; one that is only likely is mentioned after the
    // tile listing instead.
    if (kind && kind->Sure) {
        out << name << ": " << size << ", " << kind->Description << "\n";
        return 0;
    }
    // The head may be longer than a bank, because telling the kind can take more bytes, so it is
    // cut before it is unpacked.
    const std::size_t bankSize = std::min<std::size_t>(in.Head.size(), TilesFileMaxBytes);
    const std::vector<std::uint8_t> bankBytes(
        in.Head.begin(), in.Head.begin() + static_cast<std::ptrdiff_t>(bankSize));
    const TBank bank = BankFromBytes(bankBytes);
    // Integer division leaves a partial record out: 130 bytes count as 2 whole records, and the
    // rest is reported by the warning about 64-byte records below.
    const std::size_t records = bankBytes.size() / TileRecordBytes;
    out << name << ": " << size << ", "
        << CountOf(records, "whole tile record", "whole tile records") << "\n";
    std::string used;
    for (int n = 0; n < TileCount; ++n)
        if (bank[n] != TTile{})
            used += (used.empty() ? "" : " ") + std::to_string(n);
    out << "tiles not all black: " << (used.empty() ? "none" : used) << "\n";
    if (!in.Size)
        out << "warning: the bytes beyond 8192 are ignored by the editor\n";
    else if (*in.Size > TilesFileMaxBytes)
        out << "warning: " << Bytes(*in.Size - TilesFileMaxBytes)
            << (*in.Size - TilesFileMaxBytes == 1 ? " beyond 8192 is" : " beyond 8192 are")
            << " ignored by the editor\n";
    // Can follow the warning above: 8193 bytes are both too long and not a multiple of 64.
    if (in.Size && *in.Size % TileRecordBytes != 0)
        out << "warning: " << Bytes(*in.Size) << " is not a whole number of 64-byte tile records\n";
    if (kind)
        out << "it looks like " << kind->Description << "\n";
    return 0;
}
