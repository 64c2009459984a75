// Whole tiles files read and written through the file layer, with no window state.
#include "files/TilesIO.h"

#include <algorithm>

bool ReadTilesImage(const std::string& name, TTilesImage& image)
{
    image.fill(0);
    auto file = TFile::OpenForUpdate(name);
    if (!file)
        return false;
    const auto size = std::clamp<std::int64_t>(file->Size(), 0, TilesFileMaxBytes);
    file->ReadBlock(image.data(), static_cast<std::size_t>(size));
    file->Close();
    return true;
}

TWriteResult WriteTilesFile(const std::string& name, const TBank& bank)
{
    TTilesImage image{};
    PackBank(bank, image);
    return WriteFileSafely(name, image.data(), SavedByteCount(image));
}
