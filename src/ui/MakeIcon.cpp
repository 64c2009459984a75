// Build step: writes the icon as a PNG for the desktop entry.
#include "pictures/PngEncoder.h"
#include "system/SafeWrite.h"
#include "ui/AppIcon.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_icon OUT.png SCALE\n");
        return 2;
    }
    const auto png = EncodePng(AppIconImage(std::stoi(argv[2])));
    if (WriteFileSafely(argv[1], png.data(), png.size()) != TWriteResult::Written) {
        std::fprintf(stderr, "make_icon: cannot create %s\n", argv[1]);
        return 1;
    }
    return 0;
}
