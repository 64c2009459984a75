// Writing ILBM and PBM files bit by bit from the format's description.
#include "LbmWriter.h"

#include <algorithm>

namespace lbm_writer {

// Builds a whole picture file in memory from a TLbmSpec. WriteLbm gathers the chunks and Form
// wraps them; for the pixels, Body takes each row's bytes from RowPlanes and passes them through
// AppendByteRun1 when the file is coded. Pixel values and the mask depend on nothing but the spec
// and the coordinates, so a test can work out again what it should read back.
std::size_t EntriesOf(const TLbmSpec& drawn)
{
    return drawn.Entries ? drawn.Entries : std::size_t{1} << drawn.Planes;
}

unsigned Sample(const TLbmSpec& drawn, int x, int y)
{
    return static_cast<unsigned>(x * 7 + y * 5 + x * y) % static_cast<unsigned>(EntriesOf(drawn));
}

bool MaskedOut(const TLbmSpec& drawn, int x, int y)
{
    // A pixel whose entry CMAP lacks is masked too, since it has no colour to show; with
    // StoredEntries 0 only the pattern counts.
    return (x + 2 * y) % 3 == 0 ||
           (drawn.StoredEntries && Sample(drawn, x, y) >= drawn.StoredEntries);
}

TRgba CmapEntry(std::size_t i)
{
    // The casts wrap at 256: entry 100 has 300 - 256 = 44 as its third value.
    return TRgba{static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i),
                 static_cast<std::uint8_t>(i * 3), 255};
}

TBytes Chunk(const char* id, const TBytes& data)
{
    TBytes chunk(id, id + 4);
    PutBe32(chunk, static_cast<std::uint32_t>(data.size()));
    chunk.insert(chunk.end(), data.begin(), data.end());
    // Added after the length is written, so the length leaves it out: 15 bytes of data give length
    // 15 and take 16.
    if (data.size() % 2)
        chunk.push_back(0);
    return chunk;
}

TBytes Form(const char* kind, const std::vector<TBytes>& chunks)
{
    TBytes body(kind, kind + 4);
    for (const TBytes& chunk : chunks)
        body.insert(body.end(), chunk.begin(), chunk.end());
    TBytes form = {'F', 'O', 'R', 'M'};
    // Counts the four letters of the kind and the chunks with their headers and pad bytes, but not
    // these first eight bytes.
    PutBe32(form, static_cast<std::uint32_t>(body.size()));
    form.insert(form.end(), body.begin(), body.end());
    return form;
}

TBytes Bmhd(unsigned width, unsigned height, unsigned planes, unsigned masking,
            unsigned compression, unsigned transparent)
{
    TBytes bmhd;
    PutBe16(bmhd, width);
    PutBe16(bmhd, height);
    PutBe32(bmhd, 0);
    bmhd.insert(bmhd.end(), {static_cast<std::uint8_t>(planes), static_cast<std::uint8_t>(masking),
                             static_cast<std::uint8_t>(compression), 0});
    PutBe16(bmhd, transparent);
    bmhd.insert(bmhd.end(), {10, 11});
    PutBe16(bmhd, width);
    PutBe16(bmhd, height);
    return bmhd;
}

TBytes Cmap(std::size_t entries)
{
    TBytes cmap;
    for (std::size_t i = 0; i < entries; ++i) {
        const TRgba c = CmapEntry(i);
        cmap.insert(cmap.end(), {c.R, c.G, c.B});
    }
    return cmap;
}

void AppendByteRun1(TBytes& out, const TBytes& bytes)
{
    std::size_t literal = 0; // where the pending literal starts
    const auto flush = [&](std::size_t end) {
        for (; literal < end;) {
            // A literal's control byte is its length less one, so 300 pending bytes go out as 128,
            // 128 and 44 under 127, 127 and 43.
            const std::size_t n = std::min<std::size_t>(end - literal, 128);
            out.push_back(static_cast<std::uint8_t>(n - 1));
            out.insert(out.end(), bytes.begin() + static_cast<std::ptrdiff_t>(literal),
                       bytes.begin() + static_cast<std::ptrdiff_t>(literal + n));
            literal += n;
        }
    };
    for (std::size_t i = 0; i < bytes.size();) {
        std::size_t n = 1;
        while (i + n < bytes.size() && n < 128 && bytes[i + n] == bytes[i])
            ++n;
        // One or two equal bytes stay in the pending literal: only i moves on, so A A B B B
        // becomes 1 A A, then 254 B.
        if (n < 3) {
            i += n;
            continue;
        }
        flush(i);
        // Runs of 3 to 128 give 254 down to 129, so 128, which ByteRun1 keeps as a no-op, is never
        // written.
        out.push_back(static_cast<std::uint8_t>(257 - n));
        out.push_back(bytes[i]);
        i += n;
        literal = i;
    }
    flush(bytes.size());
}

std::size_t PlaneBytes(const TLbmSpec& drawn)
{
    const auto width = static_cast<std::size_t>(drawn.Width);
    // Planes are padded to 16 bits and chunky rows to an even count: 13 pixels take 2 bytes a
    // plane, or 14 chunky.
    return drawn.Chunky ? width + width % 2 : (width + 15) / 16 * 2;
}

std::vector<TBytes> RowPlanes(const TLbmSpec& drawn, int y)
{
    std::vector<TBytes> planes;
    if (drawn.Chunky) {
        planes.emplace_back(PlaneBytes(drawn), 0);
        for (int x = 0; x < drawn.Width; ++x)
            planes[0][static_cast<std::size_t>(x)] = static_cast<std::uint8_t>(Sample(drawn, x, y));
        return planes;
    }
    const unsigned stored = drawn.Planes + (drawn.Masking == 1 ? 1 : 0);
    for (unsigned plane = 0; plane < stored; ++plane) {
        TBytes bits(PlaneBytes(drawn), 0);
        for (int x = 0; x < drawn.Width; ++x) {
            // The plane after the colour planes is the mask, whose bits are set where the pixel
            // shows.
            const bool set = plane == drawn.Planes ? !MaskedOut(drawn, x, y)
                                                   : (Sample(drawn, x, y) >> plane & 1) != 0;
            // The leftmost pixel is the top bit: x = 10 sets 0x20 in byte 1.
            if (set)
                bits[static_cast<std::size_t>(x / 8)] |= static_cast<std::uint8_t>(0x80 >> x % 8);
        }
        planes.push_back(bits);
    }
    return planes;
}

TBytes Body(const TLbmSpec& drawn)
{
    TBytes body;
    for (int y = 0; y < drawn.Height; ++y) {
        TBytes row;
        for (const TBytes& plane : RowPlanes(drawn, y)) {
            if (drawn.Coded && !drawn.RowAsOneRun)
                AppendByteRun1(body, plane);
            else
                row.insert(row.end(), plane.begin(), plane.end());
        }
        // When the planes were coded one by one, row is empty here and this adds nothing.
        if (drawn.Coded)
            AppendByteRun1(body, row);
        else
            body.insert(body.end(), row.begin(), row.end());
    }
    return body;
}

TBytes WriteLbm(const TLbmSpec& drawn)
{
    // Chunky pixels are whole bytes, so the header says 8 whatever drawn.Planes is; that still
    // sets the number of entries when Entries is 0.
    const unsigned planes = drawn.Chunky ? 8 : drawn.Planes;
    std::vector<TBytes> chunks = {
        Chunk("BMHD", Bmhd(static_cast<unsigned>(drawn.Width), static_cast<unsigned>(drawn.Height),
                           planes, drawn.Masking, drawn.Coded ? 1 : 0, drawn.TransparentColor)),
        Chunk("CMAP", Cmap(drawn.StoredEntries ? drawn.StoredEntries : EntriesOf(drawn)))};
    if (drawn.Camg) {
        TBytes camg;
        PutBe32(camg, drawn.Camg);
        chunks.push_back(Chunk("CAMG", camg));
    }
    chunks.push_back(Chunk("BODY", Body(drawn)));
    return Form(drawn.Chunky ? "PBM " : "ILBM", chunks);
}

} // namespace lbm_writer
