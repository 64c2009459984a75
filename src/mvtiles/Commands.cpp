// mvtiles: argument parsing and the commands, each a short function over the shared file code.
#include "mvtiles/Commands.h"

#include "files/SingleTile.h"
#include "files/TilesFile.h"
#include "mvtiles/PngConvert.h"
#include "platform/FileIO.h"
#include "transforms/TileOps.h"

#include <charconv>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <utility>
#include <variant>

namespace {

const char* const Usage = R"(usage:
  mvtiles topng TILES PNG [--scale N] [--grid]   the bank as a 256 x 128 picture
  mvtiles frompng PNG TILES                      a 256 x 128 picture (or N times) back into TILES
  mvtiles tile topng MRV PNG [--scale N]         a single-tile file as a 16 x 16 picture
  mvtiles tile frompng PNG MRV                   a 16 x 16 picture (or N times) into MRV
  mvtiles apply TILES (--tile N | --all) COMMAND...
                                                 whole-tile commands, in order, written back:
      flip-h, flip-v, rotate (a quarter turn counter-clockwise), invert, offset,
      shift DX DY (the picture moves DX columns left and DY rows up; negative: right, down),
      fill C, change L R (colour L becomes R); colours are 0 black, 1 cyan, 2 magenta, 3 white
  mvtiles info TILES                             what a tiles file holds
  mvtiles --help | --version
Exit codes: 0 done, 1 bad input (message on standard error), 2 bad usage.
)";

// A problem with the input: the command stops with exit code 1 and this line.
struct InputError : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

// A problem with the command line: exit code 2.
struct UsageError : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

std::optional<int> ParseInt(const std::string& text)
{
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || text.empty())
        return std::nullopt;
    return value;
}

// The arguments of one command: positional ones in order, and options.
struct TArgs
{
    std::vector<std::string> Positional;
    int Scale = 1;
    bool Grid = false;
};

TArgs ParseArgs(const std::vector<std::string>& args, std::size_t first, bool pictureOptions)
{
    TArgs parsed;
    for (std::size_t i = first; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (pictureOptions && a == "--grid") {
            parsed.Grid = true;
        } else if (pictureOptions && a == "--scale") {
            const auto n = i + 1 < args.size() ? ParseInt(args[++i]) : std::nullopt;
            if (!n || *n < 1 || *n > 64)
                throw UsageError("--scale takes a whole number from 1 to 64");
            parsed.Scale = *n;
        } else if (a.size() > 1 && a[0] == '-') {
            throw UsageError("unknown option " + a);
        } else {
            parsed.Positional.push_back(a);
        }
    }
    return parsed;
}

void ExpectCount(const TArgs& args, std::size_t count, const char* command)
{
    if (args.Positional.size() != count)
        throw UsageError(std::string(command) + " takes " + std::to_string(count) + " file names");
}

std::vector<std::uint8_t> ReadInput(const std::string& name, std::size_t maxBytes)
{
    auto file = TFile::OpenReadOnly(name);
    if (!file)
        throw InputError("cannot open " + name);
    auto bytes = file->ReadAll(maxBytes);
    file->Close();
    return bytes;
}

[[noreturn]] void CannotCreate(const std::string& name, int error)
{
    throw InputError("cannot create " + name + ": " + std::strerror(error));
}

void WriteOutput(const std::string& name, const std::vector<std::uint8_t>& bytes)
{
    int error = 0;
    if (WriteFileSafely(name, bytes.data(), bytes.size(), &error) == TWriteResult::CannotCreate)
        CannotCreate(name, error);
}

// The bank as the editor loads it; a file the editor cannot open is an error here.
TBank LoadBank(const std::string& name)
{
    TTilesImage image;
    if (!ReadTilesImage(name, image))
        throw InputError("cannot open " + name +
                         " (missing, a folder, or without write "
                         "permission, which the editor requires)");
    TBank bank;
    UnpackBank(image, bank);
    return bank;
}

void SaveBank(const std::string& name, const TBank& bank)
{
    int error = 0;
    if (WriteTilesFile(name, bank, &error) == TWriteResult::CannotCreate)
        CannotCreate(name, error);
}

TRgbImage LoadPicture(const std::string& name)
{
    // Large enough for a 64-times sheet; a picture beyond it is not ours.
    auto picture = DecodePng(ReadInput(name, 64u << 20));
    if (!picture)
        throw InputError(name + " is not a PNG picture");
    return *picture;
}

int ToPng(const std::vector<std::string>& args, std::ostream&)
{
    const TArgs a = ParseArgs(args, 1, true);
    ExpectCount(a, 2, "topng");
    WriteOutput(a.Positional[1],
                EncodePng(BankToImage(LoadBank(a.Positional[0]), a.Scale, a.Grid)));
    return ExitOk;
}

// What a picture holds, or an input error naming the picture's file.
template <class T> T Decoded(std::variant<T, TPictureError> read, const std::string& name)
{
    if (auto* error = std::get_if<TPictureError>(&read))
        throw InputError(name + ": " + error->Message);
    return std::get<T>(std::move(read));
}

int FromPng(const std::vector<std::string>& args, std::ostream&)
{
    const TArgs a = ParseArgs(args, 1, false);
    ExpectCount(a, 2, "frompng");
    SaveBank(a.Positional[1], Decoded(ImageToBank(LoadPicture(a.Positional[0])), a.Positional[0]));
    return ExitOk;
}

TTile LoadTile(const std::string& name)
{
    TTile tile{};
    if (!ReadSingleTileFile(name, tile))
        throw InputError("cannot open " + name +
                         " (missing, a folder, or without write "
                         "permission, which the editor requires)");
    return tile;
}

int TileToPng(const std::vector<std::string>& args, std::ostream&)
{
    const TArgs a = ParseArgs(args, 2, true);
    ExpectCount(a, 2, "tile topng");
    if (a.Grid)
        throw UsageError("--grid is for whole banks");
    WriteOutput(a.Positional[1], EncodePng(TileToImage(LoadTile(a.Positional[0]), a.Scale)));
    return ExitOk;
}

int TileFromPng(const std::vector<std::string>& args, std::ostream&)
{
    const TArgs a = ParseArgs(args, 2, false);
    ExpectCount(a, 2, "tile frompng");
    const TTile tile = Decoded(ImageToTile(LoadPicture(a.Positional[0])), a.Positional[0]);
    int error = 0;
    if (WriteSingleTileFile(a.Positional[1], tile, &error) == TWriteResult::CannotCreate)
        CannotCreate(a.Positional[1], error);
    return ExitOk;
}

int Tile(const std::vector<std::string>& args, std::ostream& out)
{
    const std::string sub = args.size() > 1 ? args[1] : "";
    if (sub == "topng")
        return TileToPng(args, out);
    if (sub == "frompng")
        return TileFromPng(args, out);
    throw UsageError("tile takes topng or frompng");
}

// Reads the whole-tile commands of `apply` into one function over a tile.
class TEditScript
{
public:
    TEditScript(const std::vector<std::string>& words) : words(words) {}

    std::vector<std::function<void(TTile&)>> Parse()
    {
        std::vector<std::function<void(TTile&)>> steps;
        while (at < words.size())
            steps.push_back(Step(words[at++]));
        if (steps.empty())
            throw UsageError("apply needs at least one command");
        return steps;
    }

private:
    std::function<void(TTile&)> Step(const std::string& name)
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
            const int dx = Number(name, -32768, 32767);
            const int dy = Number(name, -32768, 32767);
            return [dx, dy](TTile& t) { t = Shifted(t, dx, dy); };
        }
        if (name == "fill") {
            const auto c = static_cast<std::uint8_t>(Number(name, 0, 3));
            return [c](TTile& t) { Fill(t, c); };
        }
        if (name == "change") {
            const auto from = static_cast<std::uint8_t>(Number(name, 0, 3));
            const auto to = static_cast<std::uint8_t>(Number(name, 0, 3));
            return [from, to](TTile& t) { ChangeColor(t, from, to); };
        }
        throw UsageError("unknown tile command " + name);
    }

    int Number(const std::string& command, int low, int high)
    {
        const auto n = at < words.size() ? ParseInt(words[at++]) : std::nullopt;
        if (!n || *n < low || *n > high)
            throw UsageError(command + " takes whole numbers from " + std::to_string(low) + " to " +
                             std::to_string(high));
        return *n;
    }

    const std::vector<std::string>& words;
    std::size_t at = 0;
};

int Apply(const std::vector<std::string>& args, std::ostream&)
{
    if (args.size() < 3)
        throw UsageError("apply takes TILES, --tile N or --all, and commands");
    const std::string& name = args[1];
    int first = 0;
    int last = TileCount - 1;
    std::size_t next = 3;
    if (args[2] == "--tile") {
        const auto n = args.size() > 3 ? ParseInt(args[3]) : std::nullopt;
        if (!n || *n < 0 || *n >= TileCount)
            throw UsageError("--tile takes a tile number from 0 to 127");
        first = last = *n;
        next = 4;
    } else if (args[2] != "--all") {
        throw UsageError("apply needs --tile N or --all before its commands");
    }
    const std::vector<std::string> words(args.begin() + static_cast<std::ptrdiff_t>(next),
                                         args.end());
    const auto steps = TEditScript(words).Parse();
    TBank bank = LoadBank(name);
    for (int n = first; n <= last; ++n)
        for (const auto& step : steps)
            step(bank[n]);
    SaveBank(name, bank);
    return ExitOk;
}

int Info(const std::vector<std::string>& args, std::ostream& out)
{
    const TArgs a = ParseArgs(args, 1, false);
    ExpectCount(a, 1, "info");
    const std::string& name = a.Positional[0];
    auto file = TFile::OpenReadOnly(name);
    if (!file)
        throw InputError("cannot open " + name);
    const std::int64_t size = file->Size();
    file->Close();
    const TBank bank = LoadBank(name);

    out << name << ": " << size << " bytes, " << std::min<std::int64_t>(size, 8192) / 64
        << " whole tile records\n";
    std::string used;
    for (int n = 0; n < TileCount; ++n)
        if (bank[n] != TTile{})
            used += (used.empty() ? "" : " ") + std::to_string(n);
    out << "tiles not all black: " << (used.empty() ? "none" : used) << "\n";
    if (size > TilesFileMaxBytes)
        out << "warning: " << size - TilesFileMaxBytes
            << " bytes beyond 8192 are ignored by the editor\n";
    if (size % TileRecordBytes != 0)
        out << "warning: " << size << " bytes is not a whole number of 64-byte tile records\n";
    return ExitOk;
}

using TCommand = std::function<int(const std::vector<std::string>&, std::ostream&)>;

const std::map<std::string, TCommand>& Commands()
{
    static const std::map<std::string, TCommand> commands = {
        {"topng", ToPng}, {"frompng", FromPng}, {"info", Info}, {"tile", Tile}, {"apply", Apply},
    };
    return commands;
}

} // namespace

int RunMvtiles(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    if (args.empty()) {
        err << Usage;
        return ExitBadUsage;
    }
    if (args[0] == "--help" || args[0] == "-h") {
        out << Usage;
        return ExitOk;
    }
    if (args[0] == "--version") {
        out << "mvtiles " MORAVANE_VERSION "\n";
        return ExitOk;
    }
    const auto command = Commands().find(args[0]);
    if (command == Commands().end()) {
        err << "mvtiles: unknown command " << args[0] << "; see mvtiles --help\n";
        return ExitBadUsage;
    }
    try {
        return command->second(args, out);
    } catch (const UsageError& e) {
        err << "mvtiles: " << e.what() << "; see mvtiles --help\n";
        return ExitBadUsage;
    } catch (const InputError& e) {
        err << "mvtiles: " << e.what() << "\n";
    } catch (const EInOutError& e) {
        err << "mvtiles: " << e.what() << "\n";
    } catch (const std::exception& e) {
        err << "mvtiles: " << e.what() << "\n";
    }
    return ExitBadInput;
}
