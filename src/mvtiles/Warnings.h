// Warnings of a command that went on: kept while it runs and printed on standard error, one
// line each, only once it has succeeded (a failure prints its one line alone).
#pragma once

#include <string>
#include <vector>

// Keeps "FILE: what was taken for what" for the end of the command.
void Warn(const std::string& file, const std::string& text);
// The warnings kept since the last call, in order, and forgets them.
std::vector<std::string> TakeWarnings();
