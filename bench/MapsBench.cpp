// Numbering a large picture's cells with the tiles of a bank: cells that are all new tiles,
// which do not fit and are counted for the shortfall, beside cells of one tile.
#include "maps/TileAssignment.h"

#include <benchmark/benchmark.h>

namespace {

// 65536 cells, the largest map slice numbers: each its own tile, or all the same one.
std::vector<TTile> Cells(bool distinct)
{
    std::vector<TTile> cells(65536);
    for (std::size_t i = 0; i < cells.size(); ++i)
        for (int p = 0; p < 8; ++p)
            cells[i][static_cast<std::size_t>(p)] =
                static_cast<std::uint8_t>(distinct ? (i >> (2 * p)) & 3 : 1);
    return cells;
}

void Assign(benchmark::State& state, bool distinct)
{
    const std::vector<TTile> cells = Cells(distinct);
    const std::vector<TBank> banks(1);
    for (auto _ : state) {
        TTileAssignment assignment(banks, 0);
        benchmark::DoNotOptimize(assignment.Place(cells));
    }
}

} // namespace

BENCHMARK_CAPTURE(Assign, DistinctTiles, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Assign, OneTile, false)->Unit(benchmark::kMillisecond);
