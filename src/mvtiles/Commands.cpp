// mvtiles: the usage text, the table of commands, and the one place failures become exit codes
// and lines on standard error.
#include "mvtiles/Commands.h"

#include "mvtiles/CommandFamilies.h"
#include "mvtiles/CommandLine.h"
#include "platform/FileIO.h"

#include <cerrno>
#include <cstring>
#include <functional>
#include <map>
#include <new>
#include <ostream>

namespace {

const char* const Usage = R"(usage:
  mvtiles topng TILES PNG [--scale N] [--grid]   the bank as a 256 x 128 picture
  mvtiles frompng PNG TILES                      a 256 x 128 picture (or N times, or with the
                                                 grid) back into TILES
  mvtiles tile topng MRV PNG [--scale N]         a single-tile file as a 16 x 16 picture
  mvtiles tile frompng PNG MRV                   a 16 x 16 picture (or N times) into MRV
  mvtiles apply TILES (--tile N | --all) COMMAND...
                                                 whole-tile commands, in order, written back:
      flip-h, flip-v, rotate (a quarter turn counter-clockwise), invert, offset,
      shift DX DY (the picture moves DX columns left and DY rows up; negative: right, down),
      fill C, change L R (colour L becomes R); colours are 0 black, 1 cyan, 2 magenta, 3 white
  mvtiles info TILES                             what a tiles file holds
  mvtiles history FILE                           the versions of FILE that saves replaced,
                                                 newest (1) first
  mvtiles restore FILE N [--to OTHER]            writes version N back to FILE (or OTHER)
  mvtiles --help | --version
Pictures are PNGs whose palette is 0 black, 1 cyan, 2 magenta, 3 white (and the grid's grey);
--scale is 1 to 64. A file name "-" is standard input or standard output; an input FILE@N is
version N of FILE's history.
Exit codes: 0 done, 1 bad input (one line on standard error), 2 bad usage.
)";

using TCommand = std::function<int(const TArguments&, std::ostream&)>;

const std::map<std::string, TCommand>& Commands()
{
    static const std::map<std::string, TCommand> commands = {
        {"topng", ToPng}, {"frompng", FromPng},        {"info", Info},       {"tile", TileCommand},
        {"apply", Apply}, {"history", HistoryCommand}, {"restore", Restore},
    };
    return commands;
}

int Run(const TArguments& args, std::ostream& out)
{
    if (args.empty())
        throw UsageError("", "no command given");
    if (args[0] == "--help" || args[0] == "-h") {
        out << Usage;
        return ExitOk;
    }
    if (args[0] == "--version") {
        out << "mvtiles " MORAVANE_VERSION "\n";
        return ExitOk;
    }
    const auto command = Commands().find(args[0]);
    if (command == Commands().end())
        throw UsageError(args[0], "unknown command");
    return command->second(args, out);
}

} // namespace

int RunMvtiles(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    try {
        const int code = Run(args, out);
        errno = 0;
        if (!out.flush())
            throw InputError("standard output",
                             std::string("cannot write: ") + std::strerror(errno ? errno : EIO));
        return code;
    } catch (const UsageError& e) {
        err << "mvtiles: " << e.what() << "; see mvtiles --help\n";
        return ExitBadUsage;
    } catch (const InputError& e) {
        err << "mvtiles: " << e.what() << "\n";
    } catch (const std::bad_alloc&) {
        err << "mvtiles: out of memory\n";
    } catch (const std::exception& e) {
        err << "mvtiles: " << e.what() << "\n";
    }
    return ExitBadInput;
}
