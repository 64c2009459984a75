// mvtiles run in-process in a fresh folder, with its output and error text kept.
#pragma once

#include "EditorFixture.h"
#include "files/TilesFormat.h"
#include "mvtiles/Commands.h"
#include "pictures/PngDecoder.h"
#include "pictures/PngEncoder.h"

#include <sstream>

class Mvtiles : public EditorTest
{
protected:
    int Run(std::vector<std::string> args)
    {
        out.str("");
        err.str("");
        return RunMvtiles(args, out, err);
    }

    // A bank with something in every tile, different tile by tile.
    static TBank PatternBank()
    {
        TBank bank{};
        for (int n = 0; n < TileCount; ++n)
            for (int i = 0; i < TilePixels; ++i)
                bank[n][i] = static_cast<std::uint8_t>((i * 5 + n * 3 + i / 17) & 3);
        return bank;
    }

    // The bank's first `records` tiles as a file holds them.
    static std::vector<std::uint8_t> BankFile(const TBank& bank, int records)
    {
        TTilesImage image{};
        PackBank(bank, image);
        return std::vector<std::uint8_t>(image.begin(), image.begin() + records * TileRecordBytes);
    }

    void WritePicture(const std::string& name, const TRgbImage& image)
    {
        WriteBytes(name, EncodePng(image));
    }

    std::ostringstream out;
    std::ostringstream err;
};
