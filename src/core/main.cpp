// Program entry: the application, its main window and the event loop.
#include "history/History.h"
#include "ui/Mainunit.h"

#include <cstdio>

int main(int argc, char** argv)
{
    // Nothing in the window tells of the history; a version that could not be kept is told here.
    InstallHistory([](const std::string& file, const std::string& why) {
        std::fprintf(stderr,
                     "moravane: could not keep the version of %s that this save replaces: %s\n",
                     file.c_str(), why.c_str());
    });
    TApplication app(argc, argv);
    app.Title = "Moravane Editor";
    TMain window;
    return app.Run(window);
}
