// mvtiles entry point.
#include "mvtiles/Commands.h"

#include <iostream>

int main(int argc, char** argv)
{
    return RunMvtiles(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
