// Decoding through libmvtiles-pictures.so, loaded on first use from beside the program (the
// build tree) or from lib/moravane beside its bin folder (an install).
#pragma once

#include "pictures/PictureModule.h"

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

// A decoded picture: four bytes a pixel, red, green, blue, alpha.
struct TRgbaPicture
{
    int Width = 0;
    int Height = 0;
    std::vector<std::uint8_t> Rgba;
};

// The picture, or one line saying why it could not be read (the module among the reasons).
std::variant<TRgbaPicture, std::string>
DecodeWithPictureModule(const std::vector<std::uint8_t>& bytes, TMvPictureFormat format);

// Where the module is looked for, in order: beside the running program, then in
// ../lib/moravane from its folder.
std::vector<std::string> PictureModulePlaces();

// Loads the module from `path` instead (for test programs, which do not live beside it).
void UsePictureModuleAt(const std::string& path);
