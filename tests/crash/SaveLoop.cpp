// A real editor window that saves its tiles file over and over, alternating two banks and keeping
// each replaced version, until it is killed. With --expect A|B FILE it writes what a save of that
// bank puts in a file.
#include "files/TilesIO.h"
#include "history/History.h"
#include "ui/Mainunit.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// A: every tile full, so the whole 8192 bytes; B: one pixel, so 64 bytes.
TBank BankA()
{
    TBank bank{};
    for (int n = 0; n < TileCount; ++n)
        for (int i = 0; i < TilePixels; ++i)
            bank[n][i] = static_cast<std::uint8_t>((n + i) % 3 + 1);
    return bank;
}

TBank BankB()
{
    TBank bank{};
    bank[0][0] = 2;
    return bank;
}

} // namespace

int main(int argc, char** argv)
{
    // Every save keeps the version it replaces, as the editor's do.
    InstallHistory({});
    if (argc == 4 && std::string(argv[1]) == "--expect") {
        const TBank bank = std::string(argv[2]) == "A" ? BankA() : BankB();
        return WriteTilesFile(argv[3], bank) == TWriteResult::Written ? 0 : 1;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    TApplication app(argc, argv);
    app.Title = "Moravane Editor";
    TMain main;
    const TBank banks[2] = {BankA(), BankB()};
    std::puts("ready");
    std::fflush(stdout);
    for (unsigned i = 0;; ++i) {
        main.Tiles = banks[i % 2];
        main.mFileSave->Click();
    }
}
