// What each command that reads a picture takes (frompng a sheet or a screen, tile frompng a
// tile, slice the tiles of a map), and which of them read a given file, judged by those very
// readers, as mvtiles info tells it.
#pragma once

#include "mvtiles/PictureInput.h"

#include <cstdint>
#include <string>
#include <vector>

// The largest map picture read or drawn: 256 x 256 cells.
constexpr int MaxMapPixels = 4096;

extern const TPictureShape SheetShape; // frompng
extern const TPictureShape TileShape;  // tile frompng
extern const TPictureShape MapShape;   // slice

// frompng's reading of a picture: its bank, from a sheet or from a screen's top left.
TReadResult<TBank> SheetPictureToBank(const TReadPicture& picture);

// Which commands read the picture without options ("mvtiles frompng and slice read it",
// "mvtiles slice --pad reads it" when padding alone mends it), and why slice refuses it when it
// does ("mvtiles frompng, tile frompng and slice refuse it: pixel (3, 0) has colour ...").
std::string PictureReadersOf(const std::vector<std::uint8_t>& bytes);
