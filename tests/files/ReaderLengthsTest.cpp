// Both file readers over every length from 20000 bytes down to none, with random content.
#include "EditorFixture.h"
#include "files/SingleTileFile.h"
#include "files/TilesIO.h"

#include <random>
#include <unistd.h>

// Writes one random file, then shortens it a byte at a time and runs both readers at each length,
// comparing their results with the bytes that remain.
TEST_F(EditorTest, EveryLengthReadsAsItsPrefix)
{
    constexpr std::size_t Longest = 20000;
    std::vector<std::uint8_t> content(Longest);
    std::mt19937 random(7);
    for (auto& b : content)
        b = static_cast<std::uint8_t>(random());
    WriteBytes("any", content);

    TTile start;
    for (int i = 0; i < TilePixels; ++i)
        start[i] = static_cast<std::uint8_t>(i % 4);
    // The test comes before the decrement, so the body sees 20000 first and 0 last. Going down
    // lets truncate keep the prefix intact without rewriting the file.
    for (std::size_t length = Longest + 1; length-- > 0;) {
        ASSERT_EQ(truncate("any", static_cast<off_t>(length)), 0);
        const std::optional<TTilesImage> image = ReadTilesImage("any");
        ASSERT_TRUE(image);
        for (std::size_t i = 0; i < TilesFileMaxBytes; ++i)
            ASSERT_EQ((*image)[i], i < length ? content[i] : 0)
                << "length " << length << " at " << i;

        const TSingleTileRead read = ReadSingleTileFile("any", start);
        ASSERT_TRUE(read.Opened);
        bool reportedShort = false;
        if (read.Failure) {
            ASSERT_EQ(read.Failure->ErrorCode, ioReadBeyondEnd);
            reportedShort = true;
        }
        ASSERT_EQ(reportedShort, length < TilePixels) << "length " << length;
        // Past the end of the file the tile keeps its starting colours, whereas the image above is
        // filled with zeros.
        for (std::size_t i = 0; i < TilePixels; ++i)
            ASSERT_EQ(read.Tile[i], i < length ? (content[i] & 3) : start[i])
                << "length " << length << " at " << i;
    }
}
