// The PNG reader stops where the image data does: whatever follows it (more compressed data,
// another stream, damaged or missing chunks) is neither inflated nor able to spoil the picture.
#include "CaseName.h"
#include "DecoderTestSupport.h"
#include "PngChunks.h"
#include "pictures/PngDecoder.h"
#include "pictures/PngEncoder.h"

#include <gtest/gtest.h>
#include <zlib.h>

namespace {

constexpr int Side = 16;

// Grey level of pixel (x, y) in the test picture: every pixel its own.
std::uint8_t Level(int x, int y)
{
    return static_cast<std::uint8_t>(x * 16 + y);
}

// The rows of the 16 x 16 eight-bit grey picture as the PNG filter stage takes them: one
// filter byte (none) before each row; interlaced, the seven passes' rows one after another.
std::vector<std::uint8_t> RawRows(bool interlaced)
{
    struct TPass
    {
        int X0, Y0, Dx, Dy;
    };
    static const TPass passes[] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                   {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    std::vector<std::uint8_t> raw;
    for (const TPass& p : interlaced ? std::vector<TPass>(std::begin(passes), std::end(passes))
                                     : std::vector<TPass>{{0, 0, 1, 1}}) {
        for (int y = p.Y0; y < Side; y += p.Dy) {
            raw.push_back(0);
            for (int x = p.X0; x < Side; x += p.Dx)
                raw.push_back(Level(x, y));
        }
    }
    return raw;
}

// Deflates the bytes; with `more`, the stream goes on after them with that many zero bytes,
// flushed in full blocks and repeated, so that megabytes of compressed data cost no time to
// make (each block of 1 MiB of zeros deflates to the same few bytes).
std::vector<std::uint8_t> Deflated(const std::vector<std::uint8_t>& bytes, std::size_t more = 0)
{
    z_stream z{};
    EXPECT_EQ(deflateInit(&z, 9), Z_OK);
    std::vector<std::uint8_t> out(1 << 16);
    const auto run = [&](const std::vector<std::uint8_t>& in, int flush) {
        z.next_in = const_cast<Bytef*>(in.data());
        z.avail_in = static_cast<uInt>(in.size());
        std::vector<std::uint8_t> got;
        do {
            z.next_out = out.data();
            z.avail_out = static_cast<uInt>(out.size());
            deflate(&z, flush);
            got.insert(got.end(), out.data(), z.next_out);
        } while (z.avail_out == 0);
        return got;
    };
    std::vector<std::uint8_t> stream = run(bytes, Z_FULL_FLUSH);
    const std::vector<std::uint8_t> mebibyte(1 << 20, 0);
    std::vector<std::uint8_t> block;
    for (std::size_t done = 0; done + mebibyte.size() <= more; done += mebibyte.size()) {
        if (block.empty() || done < 2 * mebibyte.size())
            block = run(mebibyte, Z_FULL_FLUSH);
        stream.insert(stream.end(), block.begin(), block.end());
    }
    const std::vector<std::uint8_t> end = run({}, Z_FINISH);
    stream.insert(stream.end(), end.begin(), end.end());
    deflateEnd(&z);
    return stream;
}

std::vector<std::uint8_t> Header(bool interlaced, int width = Side, int height = Side)
{
    std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> header;
    PutWord(header, static_cast<std::uint32_t>(width));
    PutWord(header, static_cast<std::uint32_t>(height));
    header.insert(header.end(), {8, 0, 0, 0, static_cast<std::uint8_t>(interlaced)});
    PutChunk(png, "IHDR", header);
    return png;
}

std::vector<std::uint8_t> Cut(std::vector<std::uint8_t> bytes, std::size_t dropped)
{
    bytes.resize(bytes.size() - dropped);
    return bytes;
}

struct PngEndCase
{
    const char* Name;
    // The file, given the header chunk and the picture's raw rows.
    std::vector<std::uint8_t> (*Make)(std::vector<std::uint8_t> png,
                                      const std::vector<std::uint8_t>& raw);
    bool Interlaced = false;
    bool Reads = true;
};

void PrintTo(const PngEndCase& c, std::ostream* os)
{
    *os << c.Name;
}

class PngEnd : public ::testing::TestWithParam<PngEndCase>
{
};

} // namespace

TEST_P(PngEnd, PictureIsReadUpToTheEndOfItsImageData)
{
    const PngEndCase& c = GetParam();
    const auto picture = DecodePng(c.Make(Header(c.Interlaced), RawRows(c.Interlaced)));
    ASSERT_EQ(picture.has_value(), c.Reads);
    if (!picture)
        return;
    ASSERT_EQ(picture->Width, Side);
    ASSERT_EQ(picture->Height, Side);
    for (int y = 0; y < Side; ++y)
        for (int x = 0; x < Side; ++x)
            ASSERT_EQ(picture->At(x, y), RGBColor(Level(x, y), Level(x, y), Level(x, y)))
                << "pixel (" << x << ", " << y << ")";
}

namespace {

std::vector<std::uint8_t> Plain(std::vector<std::uint8_t> png, const std::vector<std::uint8_t>& raw)
{
    PutChunk(png, "IDAT", Deflated(raw));
    PutChunk(png, "IEND", {});
    return png;
}

// 8 MiB of compressed data after the rows, in the rows' own stream: a reader that inflates it
// all works through 8 GiB of zeros.
std::vector<std::uint8_t> ExtraCompressedData(std::vector<std::uint8_t> png,
                                              const std::vector<std::uint8_t>& raw)
{
    PutChunk(png, "IDAT", Deflated(raw, std::size_t{8} << 30));
    PutChunk(png, "IEND", {});
    return png;
}

// The same, the file then cut inside that chunk: only a reader that goes on past the rows
// finds it short.
std::vector<std::uint8_t> ExtraCompressedDataCutShort(std::vector<std::uint8_t> png,
                                                      const std::vector<std::uint8_t>& raw)
{
    PutChunk(png, "IDAT", Deflated(raw, std::size_t{64} << 20));
    return Cut(png, 1000);
}

// A whole stream for the rows, then chunks of a second stream, the last one damaged.
std::vector<std::uint8_t> SecondStreamAfterTheImage(std::vector<std::uint8_t> png,
                                                    const std::vector<std::uint8_t>& raw)
{
    PutChunk(png, "IDAT", Deflated(raw));
    const std::vector<std::uint8_t> second = Deflated({}, std::size_t{64} << 20);
    for (std::size_t at = 0; at < second.size(); at += 4096)
        PutChunk(png, "IDAT",
                 std::vector<std::uint8_t>(second.begin() + static_cast<std::ptrdiff_t>(at),
                                           second.begin() + static_cast<std::ptrdiff_t>(std::min(
                                                                at + 4096, second.size()))));
    png.back() ^= 0xFF; // its checksum
    PutChunk(png, "IEND", {});
    return png;
}

// After the image, a chunk whose length runs past the end, and no IEND.
std::vector<std::uint8_t> DamagedChunkAfterTheImage(std::vector<std::uint8_t> png,
                                                    const std::vector<std::uint8_t>& raw)
{
    PutChunk(png, "IDAT", Deflated(raw));
    PutWord(png, 0x7FFFFFFF);
    png.insert(png.end(), {'z', 'T', 'X', 't', 'k', 0, 0, 0x78});
    return png;
}

// Compressed text before the image, damaged: side chunks are not read at all.
std::vector<std::uint8_t> DamagedTextBeforeTheImage(std::vector<std::uint8_t> png,
                                                    const std::vector<std::uint8_t>& raw)
{
    std::vector<std::uint8_t> text = {'C', 'o', 'm', 'm', 'e', 'n', 't', 0, 0};
    const std::vector<std::uint8_t> packed = Deflated(std::vector<std::uint8_t>(1 << 20, 'a'));
    text.insert(text.end(), packed.begin(), packed.end() - 8);
    PutChunk(png, "zTXt", text);
    return Plain(png, raw);
}

std::vector<std::uint8_t> RowsCutShort(std::vector<std::uint8_t> png,
                                       const std::vector<std::uint8_t>& raw)
{
    PutChunk(png, "IDAT", Deflated(raw));
    return Cut(png, 40);
}

std::vector<std::uint8_t> NoImageData(std::vector<std::uint8_t> png,
                                      const std::vector<std::uint8_t>&)
{
    PutChunk(png, "IEND", {});
    return png;
}

} // namespace

INSTANTIATE_TEST_SUITE_P(
    Cases, PngEnd,
    ::testing::Values(PngEndCase{"Plain", Plain}, PngEndCase{"PlainInterlaced", Plain, true},
                      PngEndCase{"ExtraCompressedData", ExtraCompressedData},
                      PngEndCase{"ExtraCompressedDataCutShort", ExtraCompressedDataCutShort},
                      PngEndCase{"InterlacedExtraCompressedDataCutShort",
                                 ExtraCompressedDataCutShort, true},
                      PngEndCase{"SecondStreamAfterTheImage", SecondStreamAfterTheImage},
                      PngEndCase{"DamagedChunkAfterTheImage", DamagedChunkAfterTheImage},
                      PngEndCase{"DamagedTextBeforeTheImage", DamagedTextBeforeTheImage},
                      PngEndCase{"RowsCutShort", RowsCutShort, false, false},
                      PngEndCase{"InterlacedRowsCutShort", RowsCutShort, true, false},
                      PngEndCase{"NoImageData", NoImageData, false, false}),
    CaseName());

// A header that declares the largest picture the commands read, with data for a few of its rows
// or none: refused as damaged, having taken memory for no more than the rows that came, not
// the 512 MiB the whole picture would take. (An interlaced picture's first pass reaches every
// eighth row, so its few rows of data reach far further down.)
TEST(PngDecoder, TakesMemoryOnlyForTheRowsThatCome)
{
    constexpr int width = 16384;
    constexpr int height = 8192;
    for (const auto& [interlaced, rows] : {std::pair{false, 0}, {false, 4}, {true, 0}}) {
        SCOPED_TRACE((interlaced ? "interlaced, " : "") + std::to_string(rows) + " rows");
        std::vector<std::uint8_t> png = Header(interlaced, width, height);
        if (rows > 0)
            PutChunk(
                png, "IDAT",
                Deflated(std::vector<std::uint8_t>(static_cast<std::size_t>(rows) * (1 + width))));
        PutChunk(png, "IEND", {});
        std::string message;
        const std::size_t peak = HeapPeakOf([&] {
            message =
                RefusalOf([](std::span<const std::uint8_t> file,
                             const TPictureLimits& limits) { return DecodePng(file, limits); },
                          png);
        });
        EXPECT_EQ(message, "damaged PNG picture");
        EXPECT_LT(peak, std::size_t{4} << 20);
    }
}

// libpng reads a palette index past PLTE without a word; the decoder refuses the first such
// pixel by its place, counting the entries as every decoder does.
TEST(PngDecoder, RefusesAPixelPastItsPalette)
{
    std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> header;
    PutWord(header, 3);
    PutWord(header, 1);
    header.insert(header.end(), {8, 3, 0, 0, 0}); // eight bits of palette index
    PutChunk(png, "IHDR", header);
    PutChunk(png, "PLTE", {255, 0, 0});
    PutChunk(png, "IDAT", Deflated({0, 0, 0, 1}));
    PutChunk(png, "IEND", {});
    const auto read = DecodePng(std::span<const std::uint8_t>(png), CommandLimits);
    EXPECT_EQ(RefusalOf(read), "pixel (2, 0) has palette index 1, past the 1 entry of its palette");
}
