// The commands of mvtiles, one family a file; each takes the whole argument list (its name
// first) and the stream for standard output, and returns the exit code or throws.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

using TArguments = std::vector<std::string>;

// PictureCommands.cpp
int ToPng(const TArguments& args, std::ostream& out);
int FromPng(const TArguments& args, std::ostream& out);
int TileCommand(const TArguments& args, std::ostream& out);

// BankCommands.cpp
int Apply(const TArguments& args, std::ostream& out);
int Info(const TArguments& args, std::ostream& out);

// SourceCommands.cpp
int ToSource(const TArguments& args, std::ostream& out);
int FromSource(const TArguments& args, std::ostream& out);

// MapCommands.cpp
int Slice(const TArguments& args, std::ostream& out);
int DrawMap(const TArguments& args, std::ostream& out);

// HistoryCommands.cpp
int HistoryCommand(const TArguments& args, std::ostream& out);
int Restore(const TArguments& args, std::ostream& out);

// ThumbnailCommands.cpp
int Thumbnail(const TArguments& args, std::ostream& out);
