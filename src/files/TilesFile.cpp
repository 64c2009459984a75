// LoadTiles, SaveTiles and the File menu.
#include "files/TilesFile.h"
#include "ui/Mainunit.h"

#include <algorithm>

namespace {
// Moves the tile bank between memory and the file called Filename. Loading reads a packed image
// and unpacks it into Tiles; saving packs Tiles and writes the result. Handlers that change the
// bank also invalidate the three views that show it.
const char* const DefaultTilesFile = "tiles.cga";
}

bool ReadTilesImage(const std::string& name, TTilesImage& image)
{
    // Bytes past the end of a short file stay zero and unpack as colour 0.
    image.fill(0);
    auto file = TFile::OpenForReading(name);
    if (!file)
        return false;
    // A 100-byte file gives 100 bytes, a 9000-byte one only its first 8192.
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

// The bank is replaced only after the whole read and the close succeeded.
void TMain::LoadTiles()
{
    TTilesImage image;
    if (ReadTilesImage(Filename, image))
        UnpackBank(image, Tiles);
}

void TMain::SaveTiles()
{
    if (WriteTilesFile(Filename, Tiles) == TWriteResult::CannotCreate)
        ShowMessage("Failed to create " + Filename);
}

void TMain::mFileClearClick(TObject*)
{
    // Clears memory only; the file keeps its contents until a save.
    Tiles = {};
    pbTile->Invalidate();
    pbPreview->Invalidate();
    pbAll->Invalidate();
}

void TMain::mFileReloadClick(TObject*)
{
    LoadTiles();
    pbTile->Invalidate();
    pbPreview->Invalidate();
    pbAll->Invalidate();
}

void TMain::mFileSaveClick(TObject*)
{
    SaveTiles();
}

void TMain::mFileSetFilenameClick(TObject*)
{
    Filename = InputBox("Set Filename", "Enter new filename (default is tiles.cga)", Filename);
    if (Filename.empty())
        Filename = DefaultTilesFile;
}
