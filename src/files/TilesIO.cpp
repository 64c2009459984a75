// Whole tiles files read and written through the file layer, with no window state.
#include "files/TilesIO.h"

#include <algorithm>

std::optional<TTilesImage> ReadTilesImage(const std::string& name)
{
    auto file = TFile::OpenForUpdate(name);
    if (!file)
        return std::nullopt;
    TTilesImage image{};
    const auto size = std::clamp<std::int64_t>(file->Size(), 0, TilesFileMaxBytes);
    file->ReadBlock(image.data(), static_cast<std::size_t>(size));
    file->Close();
    return image;
}

TWriteResult WriteTilesFile(const std::string& name, const TBank& bank)
{
    TTilesImage image{};
    PackBank(bank, image);
    return WriteFileSafely(name, image.data(), SavedByteCount(image));
}
