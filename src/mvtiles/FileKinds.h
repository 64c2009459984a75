// What a file that mvtiles info is given looks like, when it may not be a tiles file at all.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct TFileKind
{
    // What it looks like and which command reads it: "a PNG picture, not a tiles file; mvtiles
    // frompng and slice read it".
    std::string Description;
    // Sure enough that the file's tiles are not worth listing (a signature, a BSAVE header
    // that agrees with the size), rather than a size that merely fits.
    bool Sure = false;
};

// "a PNG" when the first bytes are a picture's, by a signature strict enough that a tiles file
// is not taken for one.
std::optional<std::string> PictureSignature(const std::vector<std::uint8_t>& head);

// The kind the first bytes and the size (when known) tell, a picture's judged by the commands
// that read it (the whole file is then the head); nullopt for what reads as a bank.
std::optional<TFileKind> KindOfFile(const std::vector<std::uint8_t>& head,
                                    std::optional<std::uint64_t> size);

// How many bytes a file starting with `head` must be read to, for KindOfFile to tell from the
// bytes alone: a BSAVE header's length, plus one byte past it.
std::size_t BytesToTellKind(const std::vector<std::uint8_t>& head);
