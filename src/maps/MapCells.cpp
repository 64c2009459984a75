// Packing and unpacking a map's cells, and their lines of C.
#include "maps/MapCells.h"

// Converts tile numbers to bytes and back, low byte first, and prints them as lines of a C array;
// the cell size is expected to be 1 or 2.
std::vector<std::uint8_t> PackCells(const std::vector<int>& numbers, int cellBytes)
{
    std::vector<std::uint8_t> bytes;
    bytes.reserve(numbers.size() * static_cast<std::size_t>(cellBytes));
    for (const int number : numbers) {
        bytes.push_back(static_cast<std::uint8_t>(number & 0xFF));
        // 300 (0x12C) becomes 2C 01; with one byte a cell only the 2C would remain.
        if (cellBytes == 2)
            bytes.push_back(static_cast<std::uint8_t>(number >> 8));
    }
    return bytes;
}

std::vector<int> UnpackCells(const std::vector<std::uint8_t>& bytes, int cellBytes)
{
    const auto step = static_cast<std::size_t>(cellBytes);
    std::vector<int> numbers;
    numbers.reserve(bytes.size() / step);
    // Stops before a partial cell, so bytes[i + 1] is never read past the end.
    for (std::size_t i = 0; i + step <= bytes.size(); i += step)
        numbers.push_back(cellBytes == 1 ? bytes[i] : bytes[i] | bytes[i + 1] << 8);
    return numbers;
}

std::string CellLines(const std::vector<int>& numbers, std::size_t perLine)
{
    std::string text;
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        text += i % perLine == 0 ? "    " : " ";
        text += std::to_string(numbers[i]) + ",";
        // The last number ends its line even when the line is not full; an empty list gives empty
        // text.
        if (i % perLine == perLine - 1 || i + 1 == numbers.size())
            text += "\n";
    }
    return text;
}
