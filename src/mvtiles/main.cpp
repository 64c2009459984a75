// mvtiles entry point.
#include "history/History.h"
#include "mvtiles/Commands.h"

#include <iostream>

int main(int argc, char** argv)
{
    InstallHistory([](const std::string& file, const std::string& why) {
        std::cerr << "mvtiles: warning: could not keep the replaced version of " << file << ": "
                  << why << "\n";
    });
    return RunMvtiles(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
