// libFuzzer target: any file imports as palette values; a short one keeps the pixels it does
// not reach and reports reading beyond its end.
#include "files/SingleTileFile.h"

#include "ScratchFile.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    WriteScratch(data, size);
    TTile before;
    for (int i = 0; i < TilePixels; ++i)
        before[i] = static_cast<std::uint8_t>(i % 4);
    const TSingleTileRead read = ReadSingleTileFile(ScratchFile(), before);
    if (!read.Opened)
        std::abort();
    bool shortRead = false;
    if (read.Failure) {
        if (read.Failure->ErrorCode != ioReadBeyondEnd || size >= TilePixels)
            std::abort();
        shortRead = true;
    }
    if (shortRead != (size < TilePixels))
        std::abort();
    for (std::size_t i = 0; i < TilePixels; ++i) {
        const std::uint8_t expected = i < size ? data[i] & 3 : before[i];
        if (read.Tile[i] != expected)
            std::abort();
    }
    return 0;
}
