// The mvtiles command line: converts and transforms tiles files without opening the editor.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

constexpr int ExitOk = 0;
constexpr int ExitBadInput = 1;
constexpr int ExitBadUsage = 2;

// Runs one mvtiles command (arguments without the program name); returns the exit code.
int RunMvtiles(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
