// libFuzzer target: PNGs of every colour type, depth and interlacing, whose header and pixel
// data come from the input with right checksums, so the fuzzing reaches the decoder and the
// reading rules rather than stopping at a checksum, read through mvtiles's own way in with
// rules from the input. Nothing may crash, and a picture read has the size its header declares
// (or its rectangle's), every pixel a colour number.
#include "PngChunks.h"
#include "ScratchFile.h"
#include "mvtiles/PictureInput.h"
#include "mvtiles/Warnings.h"

#include <cstdlib>
#include <string>
#include <zlib.h>

namespace {

struct TFuzzInput
{
    const std::uint8_t* Data;
    std::size_t Size;
    std::size_t At = 0;
    std::uint8_t Next() { return At < Size ? Data[At++] : 0; }
};

std::optional<TRefusal> AnySize(int, int)
{
    return std::nullopt;
}

const TPictureShape SheetShape{4200, 2200, "a fuzzed sheet", SheetSizeError, SheetLayoutOf};
const TPictureShape TileShape{1024, 1024, "a fuzzed tile", TileSizeError};
const TPictureShape TilesShape{4096, 4096, "fuzzed tiles", AnySize};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TFuzzInput in{data, size};
    static const std::uint8_t types[] = {0, 2, 3, 4, 6};
    static const std::uint8_t depths[] = {1, 2, 4, 8, 16};
    const std::uint8_t type = types[in.Next() % 5];
    const std::uint8_t depth = depths[in.Next() % 5];
    const std::uint8_t interlace = in.Next() & 1;
    // Sizes near the tile's and the sheet's, where the readers' layouts change.
    const std::uint32_t width = 1 + in.Next() % 48u + (in.Next() & 1 ? 256 - 24 : 0);
    const std::uint32_t height = 1 + in.Next() % 48u;
    const unsigned ruleBits = in.Next();

    std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> header;
    PutWord(header, width);
    PutWord(header, height);
    header.insert(header.end(), {depth, type, 0, 0, interlace});
    PutChunk(png, "IHDR", header);
    if (type == 3) {
        std::vector<std::uint8_t> palette(3 * (1 + in.Next() % 16u));
        // The RGBI levels, so the colours can be any palette's.
        for (std::uint8_t& b : palette)
            b = static_cast<std::uint8_t>(0x55 * (in.Next() & 3));
        PutChunk(png, "PLTE", palette);
    }
    const std::vector<std::uint8_t> raw(data + std::min(in.At, size), data + size);
    std::vector<std::uint8_t> packed(compressBound(static_cast<uLong>(raw.size())));
    uLongf packedSize = static_cast<uLongf>(packed.size());
    if (compress(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size())) != Z_OK)
        std::abort();
    packed.resize(packedSize);
    PutChunk(png, "IDAT", packed);
    PutChunk(png, "IEND", {});

    WriteScratch(png.data(), png.size());
    // Read as each command reads it, in the palette its colours show and in one given, by its
    // palette numbers, and cut from a rectangle.
    TPictureRules rules;
    switch (ruleBits % 4) {
    case 1:
        rules.Palette = CgaPalette(1, true, 9);
        break;
    case 2:
        rules.Indices = true;
        break;
    case 3:
        rules.CropCorner = TPoint{1, 1};
        rules.CropWidth = rules.CropHeight = 16;
        break;
    }
    rules.Nearest = rules.Palette.has_value() && (ruleBits & 4);
    rules.Transparent = ruleBits & 8 ? std::optional(2) : std::nullopt;
    for (const auto* shape : {&SheetShape, &TileShape, &TilesShape}) {
        try {
            const TReadPicture picture = ReadPicture(ScratchFile(), *shape, rules);
            const TNumberedPicture& numbers = picture.Numbers;
            const int w = rules.CropCorner ? 16 : static_cast<int>(width);
            const int h = rules.CropCorner ? 16 : static_cast<int>(height);
            if (numbers.Width != w || numbers.Height != h ||
                numbers.Numbers.size() != PixelCount(w, h))
                std::abort();
            for (const std::uint8_t n : numbers.Numbers)
                if (n > 3)
                    std::abort();
            (void)PictureToBank(numbers);
            (void)PictureToTile(numbers);
            (void)PictureToTiles(numbers);
        } catch (const EInputError&) {
        }
    }
    (void)TakeWarnings();
    return 0;
}
