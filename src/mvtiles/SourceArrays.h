// The arrays each language's reader finds, before one is chosen (SourceReader.cpp).
#pragma once

#include "mvtiles/SourceReader.h"

#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct TFoundArray
{
    std::string Name;
    std::string Type; // "unsigned char", "db": what its elements were declared as
    bool OfBytes = false;
    // Its bytes, or why they cannot be read (only an error in the array chosen is reported).
    std::variant<std::vector<std::uint8_t>, TSourceError> Bytes;
};

// Every array with a { } initializer, in order (CSourceArrays.cpp).
std::vector<TFoundArray> CArrays(std::string_view text);
// Every run of data lines, named by the label before it, in order (AsmSourceArrays.cpp).
std::vector<TFoundArray> AsmArrays(std::string_view text);

// "line N: " for messages.
std::string AtLine(int line);
