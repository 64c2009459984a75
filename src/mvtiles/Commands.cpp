// mvtiles: the usage text, the table of commands, and the one place failures become exit codes
// and lines on standard error.
#include "mvtiles/Commands.h"

#include "core/Version.h"
#include "mvtiles/CommandFamilies.h"
#include "mvtiles/CommandLine.h"
#include "mvtiles/Warnings.h"
#include "system/FileIO.h"

#include <cerrno>
#include <cstring>
#include <functional>
#include <map>
#include <new>
#include <ostream>

namespace {

// Printed as it stands by --help; nothing parses it. The ranges, defaults and option names in it
// repeat what the commands' option tables and code hold, so a change there has to be made here by
// hand as well. In a raw literal, line breaks and leading blanks are part of the text, and the two
// characters ) and " side by side would end it.
const char* const Usage = R"(usage:
  mvtiles topng TILES PNG [--scale N] [--grid] [PALETTE] [--format png|bsave]
                                  the bank as a 256 x 128 picture (N times), or as a BSAVE
                                  screen with the sheet at its top left
  mvtiles frompng PICTURE TILES [READING] [--pad [C]]
                                  a 256 x 128 picture (N times, grid or not), or its first
                                  whole rows of tiles, back into TILES
  mvtiles tile topng MRV PNG [--scale N] [PALETTE]
                                  a single-tile file as a 16 x 16 picture
  mvtiles tile frompng PICTURE MRV [READING]
                                  a 16 x 16 picture (or N times) into MRV
  mvtiles apply TILES (--tile N | --all) COMMAND...
                                  whole-tile commands, in order, written back (--all: every
                                  tile the file holds; the file keeps its length):
      flip-h, flip-v, rotate (a quarter turn counter-clockwise), invert, offset,
      shift DX DY (the picture moves DX columns left and DY rows up; negative: right, down),
      fill C, change L R (colour L becomes R)
  mvtiles info TILES              what a tiles file holds, or what else the file looks like
  mvtiles history FILE            the versions of FILE that saves replaced, newest (1) first
  mvtiles restore FILE N [--to OTHER]
                                  writes version N back to FILE (or to OTHER)
  mvtiles tosrc BANK [OUT] [--format c|h|asm] [--name IDENT] [--tile N | --sprite WxH]
                [--mask C [--clear]]
                                  the bank's tiles (or tile N, or sprites of W x H cut from the
                                  sheet in reading order) as C or NASM/MASM source: c the
                                  arrays, h a header declaring them for any number of files,
                                  by default as OUT's name ends (.h; .asm, .inc, .nasm; else c);
                                  --mask C adds IDENT_mask, 11 where a pixel is colour C, and
                                  --clear writes those pixels as 0; IDENT defaults to the file's
                                  name, OUT to standard output
  mvtiles fromsrc SOURCE BANK [--name IDENT] [--sprite WxH] [--rows N] [--first T]
                  [--big-endian] [--interleave N:I] [--type NAME=TYPE]...
                                  the bytes of a C array or of assembler data lines (IDENT, or
                                  the first of bytes, else of other integers) into BANK from
                                  tile (or sprite) T: N rows a tile or sprite (default all, the
                                  rest black); integers of 2 and 4 bytes low byte first (high
                                  first with --big-endian); --interleave keeps integer I (from
                                  0) of each N; --type names the integer type NAME stands for
  mvtiles slice PICTURE BANK MAP [--first N] [--map-format raw|c] [READING] [--pad [C]]
                [--bank BANK2]... [--cell 1|2]
                                  cuts a picture (sides multiples of 16) into tiles: a tile
                                  a bank has keeps its number, a new one takes the next free
                                  slot from N (default: after the last tile in use), then in
                                  BANK2 and on; MAP gets one tile number a cell, row by row
                                  (raw, or a C array), 128 k + t for tile t of bank k (BANK is
                                  0), in cells of 1 byte or 2 (little-endian)
  mvtiles map MAP BANK PNG --width W [--scale N] [--grid] [PALETTE] [--format png|bsave]
              [--bank BANK2]... [--cell 1|2]
                                  a raw map of W cells a row drawn with the banks' tiles
  mvtiles thumbnail TILES PNG SIZE
                                  the sheet no larger than SIZE x SIZE: the largest whole
                                  scale that fits, or scaled down below 256; exit code 1 for
                                  a file that is not a bank as the editor writes them
  mvtiles --help | --version
PALETTE is how the colour numbers 0 1 2 3 show:
  --palette editor                black, cyan, magenta, white (the default)
  --palette 0 [--bright]          background, green, red, brown (light green, light red, yellow)
  --palette 1 [--bright]          background, cyan, magenta, light grey (light cyan, light
                                  magenta, white)
  --palette 5 [--bright]          background, cyan, red, light grey (light cyan, light red, white)
  --background C                  colour 0, an RGBI colour 0 to 15 (default 0, black)
A picture read without PALETTE is read in the editor's palette, or the one CGA palette its
colours fit. Pictures read are PNG, BMP, GIF (its first frame), PCX, LBM/IFF and BSAVE screens
of the CGA's 320 x 200 four colours, known by their content. READING is PALETTE and:
  --crop WxH+X+Y                  reads only that rectangle of the picture
  --transparent C                 transparent pixels are colour C (without it, refused)
  --nearest                       a colour is taken as the palette colour clearly nearest
                                  it: within 85 in RGB, at most half as far as the next
                                  (one warning says how many)
  --indices                       palette entry N is colour N, whatever its colour (a
                                  picture with a palette; entries 0 to 3)
  --format bsave                  the picture is the CGA's screen memory, header or not
                                  (of a dump longer than the screen, its first 16 KiB)
  --pad [C]                       sides not multiples of 16 are filled up with colour C (0)
Pictures are written as palette PNGs in the colour numbers' order, or with --format bsave as
BSAVE screens of 16384 bytes at B800:0000; --scale is 1 to 64. A file name "-" is standard input or standard output; an input FILE@N is version N of
FILE's history.
Exit codes: 0 done, 1 bad input (one line on standard error, nothing written), 2 bad usage.
)";

using TCommand = std::function<int(const TArguments&, std::ostream&)>;

// Looks up by the exact first word, upper and lower case told apart. A new command needs an entry
// here and its lines in Usage; without the entry, Run refuses its name as unknown.
const std::map<std::string, TCommand>& Commands()
{
    // Built on the first call and kept until the program ends, so the reference handed out stays
    // valid and --help or --version never builds it.
    static const std::map<std::string, TCommand> commands = {
        {"topng", ToPng},      {"frompng", FromPng},     {"info", Info},
        {"tile", TileCommand}, {"apply", Apply},         {"tosrc", ToSource},
        {"slice", Slice},      {"map", DrawMap},         {"history", HistoryCommand},
        {"restore", Restore},  {"thumbnail", Thumbnail}, {"fromsrc", FromSource},
    };
    return commands;
}

// Picks what to do from the first word alone. Failures leave as exceptions, which RunMvtiles turns
// into an exit code and a line, so a returned value is a command's own code or ExitOk.
int Run(const TArguments& args, std::ostream& out)
{
    // Has to come before args[0] is read below. The empty argument makes the message just the
    // problem, with no word to blame.
    if (args.empty())
        throw EUsageError("", "no command given");
    // Seen only as the first word: what follows it is ignored, while in "topng --help" the word
    // goes to ToPng as one of its arguments. The text goes to standard output, as it was asked
    // for.
    if (args[0] == "--help" || args[0] == "-h") {
        out << Usage;
        return ExitOk;
    }
    if (args[0] == "--version") {
        // The version is joined to its neighbours as adjacent string literals, so MORAVANE_VERSION
        // must be a macro that expands to a literal.
        out << "mvtiles " MORAVANE_VERSION "\n" << CopyrightNotice;
        return ExitOk;
    }
    const auto command = Commands().find(args[0]);
    if (command == Commands().end())
        throw EUsageError(args[0], "unknown command");
    // The command gets all the words, its own name still at index 0, which is why the command
    // lines of history and slice are parsed from index 1. Its return value becomes the exit code
    // unchanged.
    return command->second(args, out);
}

} // namespace

// Runs the command, flushes its output, then prints the warnings. Both of the program's own
// failure types derive from std::runtime_error, so their handlers must stay above the one for
// std::exception, or a usage error would end with code 1 and without its pointer to --help.
int RunMvtiles(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    // The result is dropped on purpose: a run that fails skips the loop that prints warnings, and
    // what it gathered must not show up in a later call in the same process.
    TakeWarnings();
    try {
        const int code = Run(args, out);
        // Cleared so that the message below tells of this flush and not of some earlier call. A
        // write that failed before leaves the stream bad, so it is noticed here too; errno may
        // then still be 0, and EIO stands in for it.
        errno = 0;
        if (!out.flush())
            throw EInputError("standard output",
                              std::string("cannot write: ") + std::strerror(errno ? errno : EIO));
        // Reached only once the output is known to be written, so a failed run prints its one
        // error line and no warnings. A warning does not change the exit code.
        for (const std::string& warning : TakeWarnings())
            err << "mvtiles: warning: " << warning << "\n";
        return code;
    } catch (const EUsageError& e) {
        // For the arguments "cut a.png" this prints "mvtiles: cut: unknown command; see mvtiles
        // --help" and the exit code is 2.
        err << "mvtiles: " << e.what() << "; see mvtiles --help\n";
        return ExitBadUsage;
    } catch (const EInputError& e) {
        // This handler and the two after it do not return; they fall through to ExitBadInput at
        // the end.
        err << "mvtiles: " << e.what() << "\n";
    } catch (const std::bad_alloc&) {
        err << "mvtiles: out of memory\n";
    } catch (const std::exception& e) {
        // Whatever else the standard library or a command throws also ends as one line and code 1
        // instead of stopping the program.
        err << "mvtiles: " << e.what() << "\n";
    }
    return ExitBadInput;
}
