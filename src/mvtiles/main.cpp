// mvtiles entry point.
#include "mvtiles/Commands.h"
#include "platform/ImageFile.h"

#include <iostream>

int main(int argc, char** argv)
{
    // Standard error carries mvtiles's own one-line messages only.
    SilenceToolkitMessages();
    return RunMvtiles(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
