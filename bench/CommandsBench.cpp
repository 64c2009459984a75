// What a call of mvtiles costs as a shell runs it, start to exit, beside /bin/true: info on a
// tiles file, and frompng of a sheet as a BMP and as a PNG, each decoded by its own decoder.
#include "files/TilesIO.h"
#include "pictures/PngEncoder.h"
#include "pictures/TileDrawing.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

struct TScratch
{
    std::string Folder;
    ~TScratch()
    {
        for (const char* name : {"tiles.cga", "sheet.bmp", "sheet.png", "out.bin", "err.txt"})
            ::unlink((Folder + "/" + name).c_str());
        ::rmdir(Folder.c_str());
    }
};

void PutLe(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// An 8-bit BMP of the picture: the file and information headers, the palette, then the rows
// from the bottom up, each padded to four bytes.
std::vector<std::uint8_t> Bmp(const TIndexedImage& image)
{
    const auto rowBytes = static_cast<std::uint32_t>((image.Width + 3) / 4 * 4);
    const auto dataAt = static_cast<std::uint32_t>(54 + 4 * image.Colors.size());
    std::vector<std::uint8_t> bmp = {'B', 'M'};
    PutLe(bmp, dataAt + rowBytes * static_cast<std::uint32_t>(image.Height), 4);
    PutLe(bmp, 0, 4);
    PutLe(bmp, dataAt, 4);
    for (const std::uint32_t field :
         {40u, static_cast<std::uint32_t>(image.Width), static_cast<std::uint32_t>(image.Height)})
        PutLe(bmp, field, 4);
    PutLe(bmp, 1, 2);
    PutLe(bmp, 8, 2);
    for (const std::uint32_t field :
         {0u, 0u, 2835u, 2835u, static_cast<std::uint32_t>(image.Colors.size()), 0u})
        PutLe(bmp, field, 4);
    for (const TColor c : image.Colors)
        PutLe(bmp, (c >> 16 & 0xFF) | (c & 0xFF00) | (c & 0xFF) << 16, 4);
    for (int y = image.Height - 1; y >= 0; --y) {
        bmp.insert(bmp.end(), image.Row(y), image.Row(y) + image.Width);
        bmp.resize(bmp.size() + rowBytes - static_cast<std::uint32_t>(image.Width), 0);
    }
    return bmp;
}

void Write(const std::string& name, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream(name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

// The folder of the run, with a full bank and its sheet as BMP and PNG.
const TScratch& Files()
{
    static const TScratch scratch = [] {
        std::string pattern = "/tmp/mvtiles-bench-XXXXXX";
        if (!::mkdtemp(pattern.data()))
            std::abort();
        TBank bank{};
        for (int n = 0; n < TileCount; ++n)
            for (int i = 0; i < TilePixels; ++i)
                bank[n][i] = static_cast<std::uint8_t>((i * 5 + n * 3 + i / 17) & 3);
        if (WriteTilesFile(pattern + "/tiles.cga", bank) != TWriteResult::Written)
            std::abort();
        const TIndexedImage sheet = BankToImage(bank, 1, false, EditorPalette());
        Write(pattern + "/sheet.bmp", Bmp(sheet));
        Write(pattern + "/sheet.png", EncodePng(sheet));
        return TScratch{pattern};
    }();
    return scratch;
}

// Runs the program to its exit, standard output and error into files of the scratch folder.
int Spawn(const std::vector<std::string>& args)
{
    const std::string folder = Files().Folder;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, (folder + "/out.bin").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, (folder + "/err.txt").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<char*> argv;
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (spawned != 0 || ::waitpid(child, &status, 0) != child)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void Command(benchmark::State& state, std::vector<std::string> args)
{
    for (std::string& arg : args)
        if (arg.front() == '@')
            arg = Files().Folder + "/" + arg.substr(1);
    if (Spawn(args) != 0) {
        state.SkipWithError("the command failed; see err.txt in the scratch folder");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(Spawn(args));
}

} // namespace

BENCHMARK_CAPTURE(Command, true, {"/bin/true"})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Command, info, {MVTILES_PROGRAM, "info", "@tiles.cga"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Command, frompng_bmp, {MVTILES_PROGRAM, "frompng", "@sheet.bmp", "-"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Command, frompng_png, {MVTILES_PROGRAM, "frompng", "@sheet.png", "-"})
    ->Unit(benchmark::kMillisecond);
