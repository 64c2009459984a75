// Timing of each Tile menu command and number key with the repaint it asks for, beside a plain
// copy of one tile.
#include "transforms/TileOps.h"
#include "ui/Mainunit.h"

#include <QApplication>
#include <QWidget>
#include <benchmark/benchmark.h>
#include <cstring>

namespace {

// Answers Fill's input box with a colour, so the command does its full work without a person.
class FillAnswer : public TDialogs
{
public:
    void MessageBox(const std::string&, const std::string&, TMsgIcon) override {}
    std::optional<std::string> InputBox(const std::string&, const std::string&,
                                        const std::string&) override
    {
        return "2";
    }
    std::optional<std::string> FileDialog(const TFileDialogRequest&) override
    {
        return std::nullopt;
    }
};

// One shown window for every run, with tile 37 current and a busy bank.
TMain& Window()
{
    static FillAnswer answers;
    static TMain* main = [] {
        Application->SetDialogs(&answers);
        auto* m = new TMain();
        m->Show();
        QApplication::processEvents();
        for (int t = 0; t < TileCount; ++t)
            for (int i = 0; i < TilePixels; ++i)
                m->Tiles[t][i] = static_cast<std::uint8_t>((t * 7 + i * 13 + i / 16) & 3);
        m->CurTile = 37;
        m->CurTileX = 37 % SheetColumns;
        m->CurTileY = 37 / SheetColumns;
        m->LColor = 1;
        m->RColor = 2;
        return m;
    }();
    return *main;
}

// Paints, now, what the command marked (canvas, preview, sheet square), in one pass as the event
// loop would after the command.
void RepaintWholeTile(TMain&)
{
    QApplication::processEvents();
}

template <class Command> void RunWithRepaint(benchmark::State& state, Command command)
{
    TMain& main = Window();
    for (auto _ : state) {
        command(main);
        RepaintWholeTile(main);
        benchmark::DoNotOptimize(main.Tiles[main.CurTile].data());
    }
}

void Menu(benchmark::State& state, TMenuItem* TMain::*item)
{
    RunWithRepaint(state, [item](TMain& main) { (main.*item)->Click(); });
}

void Key(benchmark::State& state, char typed)
{
    RunWithRepaint(state, [typed](TMain& main) {
        char key = typed;
        main.FormKeyPress(&main, key);
    });
}

void PlainTileCopy(benchmark::State& state)
{
    TTile source = Window().Tiles[5];
    TTile target{};
    for (auto _ : state) {
        // Both tiles go through memory each round, so the copy cannot be hoisted or dropped.
        benchmark::DoNotOptimize(source);
        std::memcpy(target.data(), source.data(), TilePixels);
        benchmark::DoNotOptimize(target);
    }
}

// The worker alone, without the window, to show how little of a command is the transform.
template <class Worker> void WorkerOnly(benchmark::State& state, Worker worker)
{
    TTile tile = Window().Tiles[5];
    for (auto _ : state) {
        benchmark::DoNotOptimize(tile);
        worker(tile);
        benchmark::DoNotOptimize(tile);
    }
}

// The repaint a command asks for, without the command: the whole tile marked, then painted.
void RepaintOnly(benchmark::State& state)
{
    RunWithRepaint(state, [](TMain& main) { main.InvalidateTileRect(0, 0, 15, 15); });
}

} // namespace

BENCHMARK(PlainTileCopy);
BENCHMARK(RepaintOnly);
BENCHMARK_CAPTURE(Menu, Fill, &TMain::mTileFill);
BENCHMARK_CAPTURE(Menu, FlipHorizontal, &TMain::mTileFlipHorizontal1);
BENCHMARK_CAPTURE(Menu, FlipVertical, &TMain::mTileFlipVertical1);
BENCHMARK_CAPTURE(Menu, Invert, &TMain::mTileInvert);
BENCHMARK_CAPTURE(Menu, ChangeLToR, &TMain::mTileChange);
BENCHMARK_CAPTURE(Menu, Offset, &TMain::mTileOffset);
BENCHMARK_CAPTURE(Menu, Rotate, &TMain::mTileRotate);
BENCHMARK_CAPTURE(Menu, Randomize, &TMain::mTileRandomize);
BENCHMARK_CAPTURE(Key, Up8, '8');
BENCHMARK_CAPTURE(Key, Down2, '2');
BENCHMARK_CAPTURE(Key, Left4, '4');
BENCHMARK_CAPTURE(Key, Right6, '6');
BENCHMARK_CAPTURE(Key, Half5, '5');
BENCHMARK_CAPTURE(Key, Rotate0, '0');
BENCHMARK_CAPTURE(WorkerOnly, FlipHorizontal, [](TTile& t) { t = FlippedHorizontally(t); });
BENCHMARK_CAPTURE(WorkerOnly, Rotate, [](TTile& t) { t = Rotated(t); });
BENCHMARK_CAPTURE(WorkerOnly, Shift, [](TTile& t) { t = Shifted(t, 1, 0); });
BENCHMARK_CAPTURE(WorkerOnly, Invert, [](TTile& t) { Invert(t); });
BENCHMARK_CAPTURE(WorkerOnly, Randomize, [](TTile& t) {
    static std::uint32_t seed = 0;
    Randomize(t, seed);
});
