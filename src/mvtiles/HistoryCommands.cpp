// The history commands: the versions that saves replaced, listed, and one written back.
#include "core/Counts.h"
#include "files/TilesFormat.h"
#include "history/History.h"
#include "mvtiles/CommandFamilies.h"
#include "mvtiles/CommandFiles.h"
#include "mvtiles/CommandLine.h"

#include <ctime>
#include <ostream>

namespace {

std::string LocalTime(std::int64_t seconds)
{
    const std::time_t when = static_cast<std::time_t>(seconds);
    std::tm local{};
    char text[32];
    if (!::localtime_r(&when, &local) ||
        std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local) == 0)
        return "?";
    return text;
}

// Tiles not all black when the bytes are read as the editor reads a tiles file.
int TilesInUse(const std::vector<std::uint8_t>& bytes)
{
    const TBank bank = BankFromBytes(bytes);
    int used = 0;
    for (const TTile& tile : bank)
        used += tile != TTile{};
    return used;
}

// The history's own failures, as this command's failure about the file.
template <class F> auto AboutFile(const std::string& file, F read)
{
    try {
        return read();
    } catch (const EHistoryError& e) {
        throw EInputError(file, e.what());
    }
}

} // namespace

int HistoryCommand(const TArguments& args, std::ostream& out)
{
    const TCommandLine line(args, 1, "history", {});
    line.ExpectFiles({"FILE"});
    const std::string& file = line.File(0);
    const auto versions = AboutFile(file, [&] { return Versions(file); });
    if (versions.empty()) {
        out << file << ": no versions kept\n";
        return 0;
    }
    for (std::size_t n = 1; n <= versions.size(); ++n) {
        const THistoryVersion& version = versions[n - 1];
        const auto bytes = ReadVersion(version);
        out << n << "  " << LocalTime(version.Saved.Seconds) << "  "
            << CountOf(version.Size, "byte", "bytes") << "  ";
        if (bytes)
            out << TilesInUse(*bytes) << " tiles in use\n";
        else
            out << "unreadable\n";
    }
    return 0;
}

int Restore(const TArguments& args, std::ostream& out)
{
    const TCommandLine line(args, 1, "restore", {{"--to", TOptionSpec::Word, "OTHER", 0, 0, {}}});
    line.ExpectFiles({"FILE", "N"});
    const std::string& file = line.File(0);
    const int n = NumberArgument("restore", "N (a version number)", line.File(1), 1, 1000000);
    const auto bytes =
        AboutFile(file, [&] { return ReadVersion(file, static_cast<std::size_t>(n)); });
    if (!bytes)
        throw EInputError(file, "no version " + std::to_string(n) + " " + KeptVersionsHint(file));
    // Through the safe writer, so what this replaces is kept in turn and can be restored too.
    WriteOutput(line.Word("--to").value_or(file), *bytes, out);
    return 0;
}
