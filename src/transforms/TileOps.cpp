// Whole-tile transforms and the tile generator.
#include "transforms/TileOps.h"

namespace {

constexpr int LastCoord = TileSize - 1;

// Builds a new tile whose pixel (x, y) is the old pixel at sourceOf(x, y). The result is a
// separate buffer, so every read sees the tile as it was before.
template <class SourceOf> TTile Remapped(const TTile& old, SourceOf sourceOf)
{
    TTile result;
    for (int x = 0; x < TileSize; ++x)
        for (int y = 0; y < TileSize; ++y) {
            const auto [sx, sy] = sourceOf(x, y);
            result[PixelIndex(x, y)] = old[PixelIndex(sx, sy)];
        }
    return result;
}

struct Coord
{
    int X;
    int Y;
};

} // namespace

TTile FlippedHorizontally(const TTile& tile)
{
    return Remapped(tile, [](int x, int y) { return Coord{LastCoord - x, y}; });
}

TTile FlippedVertically(const TTile& tile)
{
    return Remapped(tile, [](int x, int y) { return Coord{x, LastCoord - y}; });
}

TTile Rotated(const TTile& tile)
{
    return Remapped(tile, [](int x, int y) { return Coord{LastCoord - y, x}; });
}

TTile Shifted(const TTile& tile, int dx, int dy)
{
    // The low four bits wrap negative offsets too: -1 & 15 is 15.
    return Remapped(tile, [dx, dy](int x, int y) {
        return Coord{(x + dx) & LastCoord, (y + dy) & LastCoord};
    });
}

TTile Offset(const TTile& tile)
{
    return Shifted(tile, TileSize / 2, TileSize / 2);
}

void Invert(TTile& tile)
{
    for (std::uint8_t& v : tile)
        v = static_cast<std::uint8_t>(3 - v);
}

void ChangeColor(TTile& tile, std::uint8_t from, std::uint8_t to)
{
    for (std::uint8_t& v : tile)
        if (v == from)
            v = to;
}

void Fill(TTile& tile, std::uint8_t value)
{
    tile.fill(value);
}

std::uint8_t NextRandomColor(std::uint32_t& state)
{
    state = state * 134775813u + 1u;
    return static_cast<std::uint8_t>(state >> 30);
}

void Randomize(TTile& tile, std::uint32_t& state)
{
    // A local copy: a byte store may alias the caller's state, which would send it through
    // memory on every pixel.
    std::uint32_t local = state;
    // Index order is column by column, each column from the top.
    for (std::uint8_t& v : tile)
        v = NextRandomColor(local);
    state = local;
}

std::optional<std::uint8_t> FillColorFromAnswer(const std::string& answer)
{
    if (answer.size() != 1 || answer[0] < '0' || answer[0] > '3')
        return std::nullopt;
    return static_cast<std::uint8_t>(answer[0] - '0');
}
