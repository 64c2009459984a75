// The one value a reader returns for an input it refuses, in place of what it read.
#pragma once

#include <string>
#include <variant>

// Why an input cannot be read, in one line that names the place in it where there is one:
// "pixel (3, 4) has palette index 7, past the 4 entries of its palette".
struct TRefusal
{
    std::string Message;
};

// What a reader read, or why it refused the input.
template <class T> using TReadResult = std::variant<T, TRefusal>;
