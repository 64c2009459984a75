// Timing of File > Save and the reload of a full bank, and of saving a 4 MiB file (a large picture
// from mvtiles), beside plain writes and reads of as many bytes.
#include "history/History.h"
#include "system/SafeWrite.h"
#include "ui/Mainunit.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::size_t FullFileBytes = 8192;
constexpr std::size_t LargeFileBytes = std::size_t{4} << 20;

// The real file system, except that a flush to disk returns at once.
class NoFlush : public TFileSystem
{
public:
    int Fsync(int) override { return 0; }
};

// A scratch folder for the whole run, and the one editor window working in it.
struct Scratch
{
    std::string folder;
    TMain* main;
    ~Scratch()
    {
        ::unlink((folder + "/tiles.cga").c_str());
        ::unlink((folder + "/plain.bin").c_str());
        ::unlink((folder + "/large.png").c_str());
        std::filesystem::remove_all(folder + "/state");
        ::rmdir(folder.c_str());
    }
};

Scratch& Files()
{
    static Scratch scratch = [] {
        std::string pattern = "/tmp/moravane-bench-XXXXXX";
        const char* made = mkdtemp(pattern.data());
        if (!made)
            std::abort();
        auto* m = new TMain();
        // Every tile in use, so a save writes the whole 8192 bytes.
        for (int t = 0; t < TileCount; ++t)
            for (int i = 0; i < TilePixels; ++i)
                m->Tiles[t][i] = static_cast<std::uint8_t>((t + i) % 3 + 1);
        m->Filename = std::string(made) + "/tiles.cga";
        m->SaveTiles();
        return Scratch{made, m};
    }();
    return scratch;
}

// The history on or off for the length of a benchmark, and flushes to disk or not.
class TSaveSetting
{
public:
    TSaveSetting(bool flush, bool history)
    {
        if (!flush)
            SetFileSystem(&noFlush);
        const std::string stateFolder = Files().folder + "/state";
        ::setenv("XDG_STATE_HOME", stateFolder.c_str(), 1);
        ::setenv("MORAVANE_HISTORY", history ? "on" : "off", 1);
        InstallHistory({});
    }
    ~TSaveSetting()
    {
        ::setenv("MORAVANE_HISTORY", "off", 1);
        InstallHistory({});
        SetFileSystem(nullptr);
    }

private:
    NoFlush noFlush;
};

// Each save changes one pixel, so that with the history on every save keeps the version it
// replaces (the history keeps nothing for a save of the same contents).
void Save(benchmark::State& state, bool flush, bool history)
{
    TMain& main = *Files().main;
    const TSaveSetting setting(flush, history);
    for (auto _ : state) {
        main.Tiles[0][0] ^= 1;
        main.mFileSaveClick(&main);
    }
}

// The same for a 4 MiB file, each save one byte different.
void SaveLarge(benchmark::State& state, bool history)
{
    const std::string name = Files().folder + "/large.png";
    std::vector<std::uint8_t> bytes(LargeFileBytes);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 31 + i / 4093);
    const TSaveSetting setting(true, history);
    WriteFileSafely(name, bytes.data(), bytes.size());
    for (auto _ : state) {
        bytes[0] ^= 1;
        if (WriteFileSafely(name, bytes.data(), bytes.size()) != TWriteResult::Written)
            state.SkipWithError("the save failed");
    }
}

void Reload(benchmark::State& state)
{
    TMain& main = *Files().main;
    for (auto _ : state) {
        main.LoadTiles();
        benchmark::DoNotOptimize(main.Tiles[0].data());
    }
}

// The least a save can do: create, write the bytes, maybe flush, close.
void PlainWrite(benchmark::State& state, bool flush, std::size_t size)
{
    const std::string name = Files().folder + "/plain.bin";
    std::vector<std::uint8_t> bytes(size, 0x5A);
    for (auto _ : state) {
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        benchmark::DoNotOptimize(::write(fd, bytes.data(), bytes.size()));
        if (flush)
            ::fsync(fd);
        ::close(fd);
    }
}

void PlainRead(benchmark::State& state)
{
    const std::string name = Files().main->Filename;
    std::vector<std::uint8_t> bytes(FullFileBytes);
    for (auto _ : state) {
        const int fd = ::open(name.c_str(), O_RDONLY);
        benchmark::DoNotOptimize(::read(fd, bytes.data(), bytes.size()));
        ::close(fd);
    }
}

} // namespace

BENCHMARK_CAPTURE(Save, Flushed, true, false);
BENCHMARK_CAPTURE(Save, Unflushed, false, false);
BENCHMARK_CAPTURE(Save, FlushedWithHistory, true, true);
BENCHMARK_CAPTURE(Save, UnflushedWithHistory, false, true);
BENCHMARK_CAPTURE(SaveLarge, Flushed4MiB, false);
BENCHMARK_CAPTURE(SaveLarge, Flushed4MiBWithHistory, true);
BENCHMARK(Reload);
BENCHMARK_CAPTURE(PlainWrite, Flushed, true, FullFileBytes);
BENCHMARK_CAPTURE(PlainWrite, Unflushed, false, FullFileBytes);
BENCHMARK_CAPTURE(PlainWrite, Flushed4MiB, true, LargeFileBytes);
BENCHMARK(PlainRead);
