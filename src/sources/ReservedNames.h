// The words a game's C or assembler source may not use as a symbol of its own.
#pragma once

#include <optional>
#include <string>

// Why the identifier cannot name an array in C and in assembler alike ("a C keyword", "a name
// of the C library", "an assembler register, instruction or directive"...); nullopt when it
// can. C's words are matched exactly, the assemblers' in any case, as the assemblers read them.
std::optional<std::string> WhyReserved(const std::string& identifier);
