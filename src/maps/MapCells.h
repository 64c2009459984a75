// A map's cells as a file holds them: tile numbers of one byte, or of two (little-endian) for
// the numbers of further banks, raw or as the lines of a C array.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

std::vector<std::uint8_t> PackCells(const std::vector<int>& numbers, int cellBytes);
// The numbers of whole cells; the caller checks that the bytes are whole cells.
std::vector<int> UnpackCells(const std::vector<std::uint8_t>& bytes, int cellBytes);

// The numbers in decimal, `perLine` a line: "    6, 7, 6, 5,".
std::string CellLines(const std::vector<int>& numbers, std::size_t perLine);
