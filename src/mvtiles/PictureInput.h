// The pictures frompng, tile frompng and slice read: the options that give the reading rules
// (reading/PictureRules.h), and the file read through them, a refusal an EInputError naming it.
#pragma once

#include "mvtiles/CommandFiles.h"
#include "mvtiles/CommandLine.h"
#include "reading/PictureRules.h"

#include <string>
#include <vector>

// The largest picture file read: far beyond what a 64-times sheet takes in any form.
constexpr std::size_t MaxPictureBytes = std::size_t{256} << 20;

// --pad [C], for the commands that take pictures of any size.
extern const TOptionSpec PadOption;

// The options of a command that reads a picture: `options`, the palette's, and --transparent,
// --nearest, --indices, --crop and --format bsave.
std::vector<TOptionSpec> WithPictureInputOptions(std::vector<TOptionSpec> options);

// How a picture's pixels become colour numbers, from the options.
TPictureRules PictureRulesOf(const TCommandLine& line);

// The picture in the file, read to its end (256 MiB at most) by ReadPictureBytes: a refusal is
// an EInputError naming the file, and the warnings wait for the command's end.
TReadPicture ReadPicture(const std::string& file, const TPictureShape& shape,
                         const TPictureRules& rules);

// What the picture named first holds, cut into tiles by `read` (PictureToTile...).
template <class TReader>
auto ReadPictureArgument(const TCommandLine& line, const TPictureShape& shape, TReader read)
{
    const TReadPicture picture = ReadPicture(line.File(0), shape, PictureRulesOf(line));
    return AcceptedOrInputError(read(picture.Numbers), line.File(0));
}
