// The program's icon: a 16 x 16 tile of our own drawing in the four colours.
#pragma once

#include "core/Image.h"

// The icon with each of its pixels drawn as a scale x scale block.
TRgbImage AppIconImage(int scale);
