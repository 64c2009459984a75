// mvtiles entry point.
#include "history/History.h"
#include "mvtiles/Commands.h"
#include "platform/ImageFile.h"

#include <iostream>

int main(int argc, char** argv)
{
    // Standard error carries mvtiles's own one-line messages only.
    SilenceToolkitMessages();
    InstallHistory([](const std::string& file, const std::string& why) {
        std::cerr << "mvtiles: warning: " << file
                  << ": could not keep the version this replaces: " << why << "\n";
    });
    return RunMvtiles(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
