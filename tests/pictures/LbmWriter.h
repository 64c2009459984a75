// ILBM and PBM files written from the format's description for the decoder's tests: any plane
// count, a mask plane, a transparent colour, CAMG, ByteRun1 plane by plane or row by row.
#pragma once

#include "ByteWriting.h"

#include "pictures/DecodedPicture.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace lbm_writer {

using TBytes = std::vector<std::uint8_t>;

struct TLbmSpec
{
    bool Chunky = false; // PBM
    unsigned Planes = 4;
    int Width = 13;
    int Height = 5;
    bool Coded = true;
    bool RowAsOneRun = false; // ByteRun1 over the whole row, not plane by plane
    unsigned Masking = 0;
    unsigned TransparentColor = 0;
    std::size_t Entries = 0;       // the pixels use; 0 for 2^planes
    std::size_t StoredEntries = 0; // of CMAP, when fewer than the pixels use
    std::uint32_t Camg = 0;        // no CAMG chunk when 0
};

// The palette entries the pixels use.
std::size_t EntriesOf(const TLbmSpec& drawn);

// Entry of pixel (x, y): every entry of the palette appears, in no simple period of the bytes.
unsigned Sample(const TLbmSpec& drawn, int x, int y);

// Whether the mask plane leaves pixel (x, y) unset: every third, and every pixel past CMAP.
bool MaskedOut(const TLbmSpec& drawn, int x, int y);

// Entry i of CMAP: (i, 255 - i, i * 3).
TRgba CmapEntry(std::size_t i);

// A chunk: its four letters, its length, its data and the pad byte of an odd length.
TBytes Chunk(const char* id, const TBytes& data);

// "FORM", its length and kind ("ILBM" or "PBM "), then the chunks.
TBytes Form(const char* kind, const std::vector<TBytes>& chunks);

// BMHD's 20 bytes.
TBytes Bmhd(unsigned width, unsigned height, unsigned planes, unsigned masking = 0,
            unsigned compression = 1, unsigned transparent = 0);

// CMAP's bytes for entries 0 to entries - 1 (CmapEntry).
TBytes Cmap(std::size_t entries);

// ByteRun1: a repeat for three equal bytes or more, literals of up to 128 between.
void AppendByteRun1(TBytes& out, const TBytes& bytes);

// A plane's bytes in each row (for a PBM, the row's).
std::size_t PlaneBytes(const TLbmSpec& drawn);

// Row y as stored: a byte a pixel, or each plane's bits (then the mask's), each padded.
std::vector<TBytes> RowPlanes(const TLbmSpec& drawn, int y);

// BODY's bytes: every row, stored or coded as the TLbmSpec asks.
TBytes Body(const TLbmSpec& drawn);

// The whole file: BMHD, CMAP, CAMG when the TLbmSpec gives one, BODY.
TBytes WriteLbm(const TLbmSpec& drawn);

} // namespace lbm_writer
