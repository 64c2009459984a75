// mvtiles entry point.
#include "history/History.h"
#include "mvtiles/Commands.h"

#include <iostream>

// Sets the handler that prints history warnings on standard error, then runs the command on the
// arguments after the program name.
int main(int argc, char** argv)
{
    InstallHistory([](const std::string& file, const std::string& why) {
        std::cerr << "mvtiles: warning: " << file
                  << ": could not keep the version this replaces: " << why << "\n";
    });
    return RunMvtiles(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
