// mvtiles's inputs and outputs: files read read-only, "-" for standard input and output, every
// file written through the editor's safe writer, every failure an EInputError naming the file.
#pragma once

#include "core/Refusal.h"
#include "core/Tile.h"
#include "mvtiles/CommandLine.h"
#include "pictures/PngEncoder.h"
#include "pictures/TileDrawing.h"
#include "system/FileIO.h"

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

// The name messages give a file: "standard input" or "standard output" for "-".
std::string InputName(const std::string& name);
std::string OutputName(const std::string& name);
// How many versions of `file` the history keeps, as a message about a missing one ends:
// "(2 are kept; see mvtiles history)".
std::string KeptVersionsHint(const std::string& file);

// "FILE@N" read as version N of FILE's history: where no file has that very name.
struct TVersionReference
{
    std::string File;
    std::string Number; // the digits as given
};
std::optional<TVersionReference> VersionNamed(const std::string& name);

// An input opened for reading only; "-" is standard input, and "FILE@N" (when no file has that
// very name) version N of FILE's history. Read to its end, never by its size.
class TInput
{
public:
    explicit TInput(const std::string& name);
    // Up to maxBytes more bytes; fewer only at the end.
    std::vector<std::uint8_t> Read(std::size_t maxBytes);
    // Reads on to the end; how many bytes that was.
    std::uint64_t Skip();
    const std::string& Name() const { return name; }

private:
    std::string name;
    std::optional<std::vector<std::uint8_t>> kept; // a kept version's bytes, when it is one
    std::size_t keptAt = 0;
    std::optional<TFile> file;
};

// Writes the bytes to the file through the safe writer, or to `out` for "-".
void WriteOutput(const std::string& name, const std::vector<std::uint8_t>& bytes,
                 std::ostream& out);

// Whether the two names reach one file: the same file, or for a file yet to be made, the same
// name in the same folder.
bool NameOneFile(const std::string& a, const std::string& b);
// Refuses, as the safe writer would, an output it cannot create: an existing file it may not
// write, a directory, a missing folder, a folder it may not write a new file into. Checked
// before a command that writes several files writes any.
void CheckWritable(const std::string& name);

// The bank as the editor reads it: the first 8192 bytes, black beyond a short file.
TBank LoadBank(const std::string& name);
// A bank read as LoadBank reads it, and how many tiles its file holds (a part counts as one).
struct TReadBank
{
    TBank Bank{};
    int Tiles = 0;
};
TReadBank ReadBank(const std::string& name);
// A new bank's bytes: its tiles up to the last one in use (at least one).
void SaveBank(const std::string& name, const TBank& bank, std::ostream& out);

// A single-tile file: its first 256 bytes, each byte's low two bits; a shorter file is refused.
TTile LoadTile(const std::string& name);
void SaveTile(const std::string& name, const TTile& tile, std::ostream& out);

// Where a reader's refusal meets mvtiles's command boundary: what the file `name` holds, or an
// input error naming that file with the reader's reason.
template <class T> T AcceptedOrInputError(TReadResult<T> read, const std::string& name)
{
    if (auto* refusal = std::get_if<TRefusal>(&read))
        throw EInputError(InputName(name), refusal->Message);
    return std::get<T>(std::move(read));
}
