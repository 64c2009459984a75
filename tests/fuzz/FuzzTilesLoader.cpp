// libFuzzer target: any file loads as a bank of palette values that packs back to the file's
// first 8192 bytes, and saves a whole number of records.
#include "files/TilesIO.h"

#include "ScratchFile.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    WriteScratch(data, size);
    const std::optional<TTilesImage> read = ReadTilesImage(ScratchFile());
    if (!read)
        std::abort();
    const TTilesImage& image = *read;
    TBank bank;
    UnpackBank(image, bank);
    for (const TTile& tile : bank)
        for (std::uint8_t v : tile)
            if (v > 3)
                std::abort();
    TTilesImage again{};
    PackBank(bank, again);
    if (again != image)
        std::abort();
    for (std::size_t i = 0; i < TilesFileMaxBytes; ++i)
        if (image[i] != (i < size ? data[i] : 0))
            std::abort();
    const std::size_t count = SavedByteCount(image);
    if (count < 64 || count > 8192 || count % 64 != 0)
        std::abort();
    for (std::size_t i = count; i < TilesFileMaxBytes; ++i)
        if (image[i] != 0)
            std::abort();
    return 0;
}
