// The fixture of the fromsrc tests: sources written as text, tiles as a bank holds them, and
// the tables of sources read and refused.
#pragma once

#include "MvtilesFixture.h"

#include <fstream>

class MvtilesFromSource : public Mvtiles
{
protected:
    void WriteText(const std::string& name, const std::string& text)
    {
        std::ofstream(name, std::ios::binary) << text;
    }

    // Tile records of the given rows (4 bytes each), black below them: what a bank holds.
    static std::vector<std::uint8_t> Records(const std::vector<std::vector<std::uint8_t>>& tiles)
    {
        std::vector<std::uint8_t> bytes;
        for (const auto& rows : tiles) {
            std::vector<std::uint8_t> record(TileRecordBytes, 0);
            std::copy(rows.begin(), rows.end(), record.begin());
            bytes.insert(bytes.end(), record.begin(), record.end());
        }
        return bytes;
    }
};

struct SourceCase
{
    const char* Name;
    std::string Source;
    std::vector<std::string> Options;
    std::vector<std::vector<std::uint8_t>> Tiles; // each tile's rows as read
};

inline void PrintTo(const SourceCase& c, std::ostream* os)
{
    *os << c.Name;
}

class MvtilesSourceForms : public MvtilesFromSource,
                           public ::testing::WithParamInterface<SourceCase>
{
};

struct SourceError
{
    const char* Name;
    std::string Source;
    std::vector<std::string> Options;
    std::string Line; // standard error without "mvtiles: " and the newline
};

inline void PrintTo(const SourceError& c, std::ostream* os)
{
    *os << c.Name;
}

class MvtilesSourceErrors : public MvtilesFromSource,
                            public ::testing::WithParamInterface<SourceError>
{
};
