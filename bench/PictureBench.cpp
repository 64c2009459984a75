// Timing of the PNG reader on a 16 x 16 picture whose rows are followed by 8 MiB of compressed
// data in the same stream, beside the same picture without it: the reader stops at the rows.
#include "PngChunks.h"
#include "pictures/PngDecoder.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <zlib.h>

namespace {

// Deflates `bytes` with a full flush after them, as one more block of the stream.
std::vector<std::uint8_t> Block(z_stream& z, const std::vector<std::uint8_t>& bytes, int flush)
{
    std::vector<std::uint8_t> out(compressBound(static_cast<uLong>(bytes.size())) + 64);
    z.next_in = const_cast<Bytef*>(bytes.data());
    z.avail_in = static_cast<uInt>(bytes.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    if (deflate(&z, flush) == Z_STREAM_ERROR)
        std::abort();
    out.resize(out.size() - z.avail_out);
    return out;
}

// A 16 x 16 grey picture; after its rows, `extraBlocks` blocks of 1 MiB of zeros deflated (each
// the same few bytes after a full flush, so they are made once and repeated).
std::vector<std::uint8_t> Picture(int extraBlocks)
{
    std::vector<std::uint8_t> rows;
    for (int y = 0; y < 16; ++y) {
        rows.push_back(0);
        for (int x = 0; x < 16; ++x)
            rows.push_back(static_cast<std::uint8_t>(x * 16 + y));
    }
    z_stream z{};
    deflateInit(&z, 9);
    std::vector<std::uint8_t> stream = Block(z, rows, Z_FULL_FLUSH);
    const std::vector<std::uint8_t> zeros(1 << 20, 0);
    std::vector<std::uint8_t> block;
    for (int i = 0; i < extraBlocks; ++i) {
        if (i < 2)
            block = Block(z, zeros, Z_FULL_FLUSH);
        stream.insert(stream.end(), block.begin(), block.end());
    }
    const std::vector<std::uint8_t> end = Block(z, {}, Z_FINISH);
    stream.insert(stream.end(), end.begin(), end.end());
    deflateEnd(&z);

    std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> header;
    PutWord(header, 16);
    PutWord(header, 16);
    header.insert(header.end(), {8, 0, 0, 0, 0});
    PutChunk(png, "IHDR", header);
    PutChunk(png, "IDAT", stream);
    PutChunk(png, "IEND", {});
    return png;
}

void DecodeSmallPng(benchmark::State& state, int extraBlocks)
{
    const std::vector<std::uint8_t> png = Picture(extraBlocks);
    const TPictureLimits limits{64, 64};
    for (auto _ : state) {
        auto picture = DecodePng(png, limits);
        if (!std::holds_alternative<TDecodedPicture>(picture))
            std::abort();
        benchmark::DoNotOptimize(std::get<TDecodedPicture>(picture).Colors.data());
    }
    state.counters["file_bytes"] = static_cast<double>(png.size());
}

} // namespace

BENCHMARK_CAPTURE(DecodeSmallPng, Plain, 0);
// 8192 blocks of 1 MiB of zeros: 8 MiB of compressed data, 8 GiB were it inflated.
BENCHMARK_CAPTURE(DecodeSmallPng, ExtraCompressed8MiB, 8192);
