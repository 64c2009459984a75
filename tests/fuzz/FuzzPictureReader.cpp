// libFuzzer target: PNGs of every colour type, depth and interlacing, whose header and pixel
// data come from the input with right checksums, so the fuzzing reaches the decoder and the
// picture readers rather than stopping at a checksum. Nothing may crash, and a picture read has
// the size its header declares.
#include "PngChunks.h"
#include "mvtiles/PngConvert.h"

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

    const auto picture = DecodePng(png);
    if (!picture)
        return 0;
    if (picture->Width != static_cast<int>(width) || picture->Height != static_cast<int>(height))
        std::abort();
    // Read in the palette their colours show, and in a palette given.
    (void)ImageToBank(*picture, std::nullopt);
    (void)ImageToTile(*picture, std::nullopt);
    (void)ImageToTiles(*picture, std::nullopt);
    (void)ImageToTile(*picture, CgaPalette(1, true, 9));
    return 0;
}
