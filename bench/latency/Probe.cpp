// The latency probe: the time from an input event injected into the X server to the repaint
// that shows its result, for the editor and for the reference program, in blocks interleaved in
// one run. After each block it reads the canvas back and checks that the cells really changed.
//
// Usage: latency_probe bank FILE            writes the tiles file both programs load
//        latency_probe run ROUNDS OUT.json [FIGURE...]
//                                           measures on $DISPLAY (only the blocks of the figures
//                                           named, if any), writes the samples
#include "Plan.h"
#include "XSession.h"

#include <X11/keysym.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using Samples = std::vector<double>;
using Grid = std::array<int, plan::Cells * plan::Cells>; // pixel values, x * 16 + y

constexpr int Left = 1, Right = 3;
// Client points of the editor's Brush button and of a stretch of bare window.
constexpr int BrushButtonX = 234, BrushButtonY = 92;
constexpr int BareX = 172, BareY = 108;
// The last pixel of the sheet: of the last tile, at its lower right.
constexpr int LastSheetX = plan::SheetLeft + plan::SheetColumns * plan::Square - 1;
constexpr int LastSheetY = plan::SheetTop + plan::Tiles / plan::SheetColumns * plan::Square - 1;
constexpr int WholeWindowSamples = 32;
// The hover timer runs every 50 ms; this is long enough for a tick to have seen the pointer.
constexpr int HoverMs = 120;

void WriteBank(const char* path)
{
    std::vector<unsigned char> bytes;
    for (int n = 0; n < plan::Tiles; ++n)
        for (int y = 0; y < plan::Cells; ++y)
            for (int b = 0; b < 4; ++b) {
                int byte = 0;
                for (int k = 0; k < 4; ++k)
                    byte |= plan::Pixel(n, 4 * b + k, y) << (6 - 2 * k);
                bytes.push_back(static_cast<unsigned char>(byte));
            }
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error(std::string("cannot write ") + path);
}

int CellCentre(int cell)
{
    return plan::CanvasLeft + plan::Cell * cell + plan::Cell / 2;
}

Rgb LastSheetColour()
{
    return plan::Palette[static_cast<std::size_t>(
        plan::Pixel(plan::Tiles - 1, plan::Cells - 1, plan::Cells - 1))];
}

int SquareCentreX(int n)
{
    return plan::SheetLeft + plan::Square * (n % plan::SheetColumns) + plan::Square / 2;
}

int SquareCentreY(int n)
{
    return plan::SheetTop + plan::Square * (n / plan::SheetColumns) + plan::Square / 2;
}

struct CellXY
{
    int X, Y;
};

// Every cell once, row by row, each row walked the other way from the one before.
std::vector<CellXY> SerpentinePath()
{
    std::vector<CellXY> path;
    for (int y = 0; y < plan::Cells; ++y)
        for (int i = 0; i < plan::Cells; ++i)
            path.push_back({y % 2 ? plan::Cells - 1 - i : i, y});
    return path;
}

Grid TileGrid(int n)
{
    Grid grid{};
    for (int x = 0; x < plan::Cells; ++x)
        for (int y = 0; y < plan::Cells; ++y)
            grid[x * plan::Cells + y] = plan::Pixel(n, x, y);
    return grid;
}

// The brush captured from the whole brush source tile, stamped centred on cell c, as the editor
// stamps it: black, the right button's colour, is left out.
void Stamp(Grid& grid, CellXY c)
{
    for (int j = 0; j < plan::Cells; ++j)
        for (int i = 0; i < plan::Cells; ++i) {
            const int x = c.X - plan::Cells / 2 + j, y = c.Y - plan::Cells / 2 + i;
            const int v = plan::Pixel(plan::BrushSource, j, i);
            if (v != 0 && x >= 0 && y >= 0 && x < plan::Cells && y < plan::Cells)
                grid[x * plan::Cells + y] = v;
        }
}

class Probe
{
public:
    explicit Probe(XSession& server) : server(server) {}

    void PickTile(const TargetWindow& t, int n)
    {
        server.Click(t, SquareCentreX(n), SquareCentreY(n), Left);
    }

    // Holds the left button down from cell `path[0]` and moves through the rest of `path`; each
    // move is one sample, timed to the moment its cell shows `want`.
    Samples Drag(const TargetWindow& t, const std::vector<CellXY>& path, Rgb want)
    {
        Press(t, path.front());
        Samples samples;
        for (std::size_t i = 1; i < path.size(); ++i) {
            const CellXY c = path[i];
            samples.push_back(
                Timed(t, c, want, [&] { server.MoveTo(t, CellCentre(c.X), CellCentre(c.Y)); }));
        }
        Release(t);
        return samples;
    }

    // The same drag with nothing timed.
    void PlainDrag(const TargetWindow& t, const std::vector<CellXY>& path)
    {
        Press(t, path.front());
        for (CellXY c : path) {
            server.MoveTo(t, CellCentre(c.X), CellCentre(c.Y));
            server.Settle(5);
        }
        Release(t);
    }

    // Presses on each pick tile in turn; each press is one sample, timed to the moment the
    // canvas shows the tile.
    Samples Picks(const TargetWindow& t)
    {
        PickTile(t, plan::BrushSource);
        Samples samples;
        for (int k = 0; k < plan::PickTiles; ++k) {
            const int n = plan::FirstPickTile + k;
            server.MoveTo(t, SquareCentreX(n), SquareCentreY(n));
            server.Settle(2);
            const Rgb want = plan::Palette[static_cast<std::size_t>(plan::Pixel(n, 7, 7))];
            samples.push_back(Timed(t, {7, 7}, want, [&] { server.Button(Left, true); }));
            server.Button(Left, false);
        }
        return samples;
    }

    // Lays a window over the whole of `t` and takes it away; each time is one sample, timed to
    // the moment the program has repainted the last pixel of its sheet.
    Samples Exposes(const TargetWindow& t)
    {
        Samples samples;
        for (int k = 0; k < WholeWindowSamples; ++k) {
            server.Cover(t);
            samples.push_back(
                Timed(t, LastSheetX, LastSheetY, LastSheetColour(), [&] { server.Uncover(); }));
        }
        return samples;
    }

    // Paints the last pixel of the last tile white, then reloads the bank from its file, which
    // repaints canvas, preview and sheet whole; the editor through File > Reload (Alt+F, R),
    // the reference by its R key. Each reload is one sample, timed to the moment the sheet's
    // last pixel shows the file's colour again.
    Samples Reloads(const TargetWindow& t, bool throughMenu)
    {
        Samples samples;
        for (int k = 0; k < WholeWindowSamples; ++k) {
            PickTile(t, plan::Tiles - 1);
            server.Click(t, CellCentre(plan::Cells - 1), CellCentre(plan::Cells - 1), Left);
            server.MoveTo(t, BareX, BareY);
            if (throughMenu) {
                server.Key(t, XK_Alt_L, true);
                server.Key(t, XK_f, true);
                server.Key(t, XK_f, false);
                server.Key(t, XK_Alt_L, false);
            }
            server.Settle(20);
            samples.push_back(Timed(t, LastSheetX, LastSheetY, LastSheetColour(),
                                    [&] { server.Key(t, XK_r, true); }));
            server.Key(t, XK_r, false);
        }
        return samples;
    }

    // Waits until the canvas, with no overlay, shows `expected`; throws if it never does.
    void Check(const TargetWindow& t, const Grid& expected, const std::string& block)
    {
        const double deadline = NowMicros() + 1e6;
        int wrong = 0;
        do {
            server.Settle(5);
            const std::vector<Rgb> shown =
                server.Area(t, plan::CanvasLeft, plan::CanvasTop, plan::Cells * plan::Cell,
                            plan::Cells * plan::Cell);
            wrong = 0;
            for (int cx = 0; cx < plan::Cells; ++cx)
                for (int cy = 0; cy < plan::Cells; ++cy) {
                    const int px = plan::Cell * cx + plan::Cell / 2;
                    const int py = plan::Cell * cy + plan::Cell / 2;
                    const Rgb want =
                        plan::Palette[static_cast<std::size_t>(expected[cx * plan::Cells + cy])];
                    wrong += shown[py * plan::Cells * plan::Cell + px] != want;
                }
        } while (wrong && NowMicros() < deadline);
        if (wrong)
            throw std::runtime_error(block + " on '" + t.Title + "': " + std::to_string(wrong) +
                                     " cells do not show what was drawn");
    }

private:
    // The pointer rests over the cell until the hover timer has seen it, then presses.
    void Press(const TargetWindow& t, CellXY c)
    {
        server.MoveTo(t, CellCentre(c.X), CellCentre(c.Y));
        std::this_thread::sleep_for(std::chrono::milliseconds(HoverMs));
        server.Settle(5);
        server.Button(Left, true);
        server.Settle(5);
    }

    void Release(const TargetWindow& t)
    {
        server.Button(Left, false);
        server.Settle(5);
        server.MoveTo(t, BareX, BareY);
    }

    // One sample: the cell's colour must change to `want`, or the figure would time nothing.
    double Timed(const TargetWindow& t, CellXY c, Rgb want, const std::function<void()>& inject)
    {
        return Timed(t, CellCentre(c.X), CellCentre(c.Y), want, inject);
    }

    // The same for client pixel (x, y).
    double Timed(const TargetWindow& t, int x, int y, Rgb want, const std::function<void()>& inject)
    {
        const std::string where =
            "pixel " + std::to_string(x) + ", " + std::to_string(y) + " of '" + t.Title + "'";
        if (server.PixelAt(t, x, y) == want)
            throw std::runtime_error(where + " already shows its new colour");
        const double us = server.Measure(t, x, y, want, inject);
        if (us < 0)
            throw std::runtime_error(where + " never showed its new colour");
        // A person's mouse reports a few hundred moves a second at most.
        server.Settle(1, 20);
        return us;
    }

    XSession& server;
};

struct Run
{
    XSession& server;
    Probe probe;
    TargetWindow editor, reference;
    std::map<std::string, std::vector<Samples>> figures;

    void EditorPaint(int round)
    {
        server.Click(editor, BrushButtonX, BrushButtonY, Right); // no brush: Paint sets one pixel
        const int tile = plan::FirstFreshTile + 2 * round;
        probe.PickTile(editor, tile);
        figures["editor-paint"].push_back(probe.Drag(editor, SerpentinePath(), plan::Palette[3]));
        Grid white;
        white.fill(3);
        probe.Check(editor, white, "Paint drag");
    }

    void EditorBrush(int round)
    {
        probe.PickTile(editor, plan::BrushSource);
        server.Click(editor, BrushButtonX, BrushButtonY, Left);
        probe.PlainDrag(editor, {{0, 0}, {5, 5}, {10, 10}, {15, 15}});
        const int tile = plan::FirstFreshTile + 2 * round + 1;
        probe.PickTile(editor, tile);
        // The brush's middle pixel (8, 8) is cyan; the cells beside it are white.
        const std::vector<CellXY> path = SerpentinePath();
        figures["editor-brush"].push_back(probe.Drag(editor, path, plan::Palette[1]));
        Grid expected = TileGrid(tile);
        for (CellXY c : path)
            Stamp(expected, c);
        probe.Check(editor, expected, "brush drag");
    }

    void ReferenceDrag(int round)
    {
        probe.PickTile(reference, plan::FirstFreshTile + 2 * round);
        figures["reference-drag"].push_back(
            probe.Drag(reference, SerpentinePath(), plan::Palette[3]));
        Grid white;
        white.fill(3);
        probe.Check(reference, white, "drag");
    }

    void Exposes(const TargetWindow& t, const std::string& figure)
    {
        figures[figure].push_back(probe.Exposes(t));
    }

    void Reloads(const TargetWindow& t, const std::string& figure)
    {
        figures[figure].push_back(probe.Reloads(t, &t == &editor));
    }

    void Picks(const TargetWindow& t, const std::string& figure)
    {
        figures[figure].push_back(probe.Picks(t));
        probe.Check(t, TileGrid(plan::FirstPickTile + plan::PickTiles - 1), "tile picks");
    }
};

void WriteJson(const std::map<std::string, std::vector<Samples>>& figures, const char* path)
{
    std::FILE* out = std::fopen(path, "w");
    if (!out)
        throw std::runtime_error(std::string("cannot write ") + path);
    std::fprintf(out, "{");
    const char* figureSep = "";
    for (const auto& [name, rounds] : figures) {
        std::fprintf(out, "%s\n\"%s\": [", figureSep, name.c_str());
        const char* roundSep = "";
        for (const Samples& samples : rounds) {
            std::fprintf(out, "%s[", roundSep);
            for (std::size_t i = 0; i < samples.size(); ++i)
                std::fprintf(out, "%s%.1f", i ? ", " : "", samples[i]);
            std::fprintf(out, "]");
            roundSep = ", ";
        }
        std::fprintf(out, "]");
        figureSep = ",";
    }
    std::fprintf(out, "\n}\n");
    std::fclose(out);
}

void Measure(int rounds, const char* outPath, const std::vector<std::string>& only)
{
    if (rounds < 1 || 2 * rounds > plan::FreshTiles)
        throw std::runtime_error("rounds must be 1 to " + std::to_string(plan::FreshTiles / 2));
    XSession x(nullptr);
    Run run{x,
            Probe(x),
            x.Find("Moravane Editor", plan::ClientHeight, 20),
            x.Find("Latency Reference", plan::ClientHeight, 20),
            {}};
    x.Settle(50);
    using Block = void (*)(Run&, int);
    const std::vector<std::pair<std::string, Block>> all = {
        {"editor-paint", [](Run& r, int n) { r.EditorPaint(n); }},
        {"editor-brush", [](Run& r, int n) { r.EditorBrush(n); }},
        {"reference-drag", [](Run& r, int n) { r.ReferenceDrag(n); }},
        {"editor-pick", [](Run& r, int) { r.Picks(r.editor, "editor-pick"); }},
        {"reference-press", [](Run& r, int) { r.Picks(r.reference, "reference-press"); }},
        {"editor-expose", [](Run& r, int) { r.Exposes(r.editor, "editor-expose"); }},
        {"reference-expose", [](Run& r, int) { r.Exposes(r.reference, "reference-expose"); }},
        {"editor-reload", [](Run& r, int) { r.Reloads(r.editor, "editor-reload"); }},
        {"reference-reload", [](Run& r, int) { r.Reloads(r.reference, "reference-reload"); }},
    };
    std::vector<Block> blocks;
    for (const auto& [name, block] : all)
        if (only.empty() || std::find(only.begin(), only.end(), name) != only.end())
            blocks.push_back(block);
    // The blocks of a round in a new order each time, so no figure always follows another.
    std::mt19937 shuffle(17);
    for (int round = 0; round < rounds; ++round) {
        std::shuffle(blocks.begin(), blocks.end(), shuffle);
        for (Block block : blocks)
            block(run, round);
    }
    WriteJson(run.figures, outPath);
}

} // namespace

int main(int argc, char** argv)
{
    try {
        const std::string command = argc > 1 ? argv[1] : "";
        if (command == "bank" && argc == 3) {
            WriteBank(argv[2]);
            return 0;
        }
        if (command == "run" && argc >= 4) {
            Measure(std::atoi(argv[2]), argv[3], std::vector<std::string>(argv + 4, argv + argc));
            return 0;
        }
        std::fprintf(stderr, "usage: latency_probe bank FILE | run ROUNDS OUT.json [FIGURE...]\n");
        return 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "latency_probe: %s\n", e.what());
        return 1;
    }
}
