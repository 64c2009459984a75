// Program entry: the command line's two requests, then the application, its main window and the
// event loop.
#include "core/Version.h"
#include "history/History.h"
#include "ui/Mainunit.h"

#include <iostream>
#include <string_view>

namespace {

const char* const Usage =
    "Usage: moravane [TILES-FILE]\n"
    "Edits a bank of 128 tiles of 16 x 16 pixels in four colours, kept in TILES-FILE\n"
    "(tiles.cga in the current folder unless named). Any first argument but these two names\n"
    "the file; a file called --help opens as ./--help.\n"
    "  --help     show this help and exit\n"
    "  --version  show the version and exit\n";

} // namespace

int main(int argc, char** argv)
{
    const std::string_view first = argc > 1 ? argv[1] : "";
    if (first == "--help") {
        std::cout << Usage;
        return 0;
    }
    if (first == "--version") {
        std::cout << "moravane " MORAVANE_VERSION "\n" << CopyrightNotice;
        return 0;
    }
    if (!TApplication::CanShowWindows()) {
        std::cerr << "moravane: needs a graphical session, but neither DISPLAY nor "
                     "WAYLAND_DISPLAY is set\n";
        return 1;
    }
    // Nothing in the window tells of the history; a version that could not be kept is told here.
    InstallHistory([](const std::string& file, const std::string& why) {
        std::cerr << "moravane: could not keep the version of " << file
                  << " that this save replaces: " << why << "\n";
    });
    TApplication app(argc, argv);
    app.Title = "Moravane Editor";
    TMain window;
    return app.Run(window);
}
