// RLE8 and RLE4: pairs of bytes, a count and a value (a run of that many pixels, which at 4
// bits alternate the value's two halves), or 0 and an escape: 0 ends the row, 1 the picture, 2
// skips right and up by the next two bytes, 3 or more gives that many pixels as they are,
// padded to a whole word. Rows go bottom up. A row has room for the pixels its uncompressed
// form pads it to, as ImageMagick's runs cover them; pixels past the picture's width are not
// kept.
#include "pictures/BmpRle.h"

#include "pictures/PaletteIndexRefusal.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// One walk over the data, handing each pixel it sets to a pass: the first pass counts them,
// the second writes them. Every position it reaches lies after the one before, so no pixel is
// set twice, and every step reads at least two bytes, so the walk ends.
class TRleWalk
{
public:
    TRleWalk(std::span<const std::uint8_t> data, const TBmpLayout& layout)
        : data(data), width(layout.Width), height(layout.Height),
          room(static_cast<long>(BmpRowBytes(layout.Width, layout.Bits) * 8 / layout.Bits)),
          four(layout.Coding == TBmpCoding::Rle4), entries(layout.Palette.size())
    {}

    // Walks the whole data, calling put(x, y, index) for each pixel set, y from the top.
    template <class Put> std::optional<TRefusal> Walk(Put&& put)
    {
        while (true) {
            if (!Has(2))
                return Ended();
            const std::uint8_t count = data[at];
            const std::uint8_t code = data[at + 1];
            at += 2;
            std::optional<TRefusal> refusal;
            if (count > 0)
                refusal = Run(
                    count, [&](unsigned i) { return four ? Half(code, i) : code; }, put);
            else if (code == 1)
                return std::nullopt;
            else if (code == 0)
                refusal = EndRow();
            else if (code == 2)
                refusal = Skip();
            else
                refusal = Literal(code, put);
            if (refusal)
                return refusal;
        }
    }

private:
    bool Has(std::size_t count) const { return data.size() - at >= count; }
    long PictureY(long fileRow) const { return height - 1 - fileRow; }
    static unsigned Half(std::uint8_t byte, unsigned i)
    {
        return i % 2 == 0 ? byte >> 4 : byte & 15u;
    }

    // Data that ends before the end-of-picture code is whole only once every row has ended.
    std::optional<TRefusal> Ended() const
    {
        if (row >= height)
            return std::nullopt;
        return DamagedBmp("its run-length data ends after " + std::to_string(row) + " of " +
                          std::to_string(height) + " rows");
    }

    std::optional<TRefusal> Fits(long count) const
    {
        if (row >= height)
            return DamagedBmp("a run passes the end of the picture");
        if (x + count > room)
            return DamagedBmp("a run passes the end of row " + std::to_string(PictureY(row)));
        return std::nullopt;
    }

    template <class IndexAt, class Put>
    std::optional<TRefusal> Run(long count, IndexAt indexAt, Put& put)
    {
        if (auto refusal = Fits(count))
            return refusal;
        const long y = PictureY(row);
        for (long i = 0; i < count; ++i) {
            const unsigned index = indexAt(static_cast<unsigned>(i));
            if (x + i >= width)
                continue;
            if (index >= entries)
                return PaletteIndexRefusal(x + i, y, index, entries);
            put(x + i, y, index);
        }
        x += count;
        return std::nullopt;
    }

    template <class Put> std::optional<TRefusal> Literal(std::uint8_t count, Put& put)
    {
        const std::size_t bytes = four ? (count + 1u) / 2 : count;
        const std::size_t padded = (bytes + 1) / 2 * 2;
        if (!Has(padded))
            return Ended().value_or(DamagedBmp("its run-length data ends inside a run"));
        const std::uint8_t* pixels = data.data() + at;
        at += padded;
        return Run(
            count, [&](unsigned i) { return four ? Half(pixels[i / 2], i) : pixels[i]; }, put);
    }

    std::optional<TRefusal> EndRow()
    {
        if (row >= height)
            return DamagedBmp("an end of row passes the end of the picture");
        ++row;
        x = 0;
        return std::nullopt;
    }

    std::optional<TRefusal> Skip()
    {
        if (!Has(2))
            return Ended().value_or(DamagedBmp("its run-length data ends inside a skip"));
        const long right = data[at];
        const long up = data[at + 1];
        at += 2;
        if (row + up >= height)
            return DamagedBmp("a skip passes the end of the picture");
        if (x + right > room)
            return DamagedBmp("a skip passes the end of row " + std::to_string(PictureY(row + up)));
        row += up;
        x += right;
        return std::nullopt;
    }

    std::span<const std::uint8_t> data;
    long width;
    long height;
    long room; // pixels a row may hold, its padding included
    bool four;
    std::size_t entries;
    std::size_t at = 0;
    long x = 0;
    long row = 0; // in file order, from the bottom
};

// The first pixel in reading order that the data leaves without a value, found with memory for
// a count a row and a mark a pixel of one row: the top row not filled, then its first gap.
TRefusal UnsetRefusal(std::span<const std::uint8_t> data, const TBmpLayout& layout,
                      const char* advice)
{
    std::vector<long> setInRow(static_cast<std::size_t>(layout.Height), 0);
    TRleWalk(data, layout).Walk([&](long, long y, unsigned) {
        ++setInRow[static_cast<std::size_t>(y)];
    });
    long y = 0;
    while (setInRow[static_cast<std::size_t>(y)] == layout.Width)
        ++y;
    std::vector<bool> set(static_cast<std::size_t>(layout.Width), false);
    TRleWalk(data, layout).Walk([&](long px, long py, unsigned) {
        if (py == y)
            set[static_cast<std::size_t>(px)] = true;
    });
    const long x = std::find(set.begin(), set.end(), false) - set.begin();
    return TRefusal{"pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                    ") is transparent, left without a value by the BMP's run-length coding; " +
                    advice};
}

} // namespace

TReadResult<TDecodedPicture> UnpackBmpRle(std::span<const std::uint8_t> data,
                                          const TBmpLayout& layout, TDecodedPicture picture,
                                          const TPictureLimits& limits)
{
    std::size_t set = 0;
    if (auto refusal = TRleWalk(data, layout).Walk([&](long, long, unsigned) { ++set; }))
        return *refusal;
    const std::size_t count = PixelCount(layout.Width, layout.Height);
    if (set < count && limits.UnsetAdvice)
        return UnsetRefusal(data, layout, limits.UnsetAdvice);
    picture.Indices.assign(count, 0);
    if (set < count)
        picture.Unset.assign(count, 1);
    const auto width = static_cast<std::size_t>(layout.Width);
    TRleWalk(data, layout).Walk([&](long x, long y, unsigned index) {
        const std::size_t i = static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x);
        picture.Indices[i] = static_cast<std::uint8_t>(index);
        if (!picture.Unset.empty())
            picture.Unset[i] = 0;
    });
    return picture;
}
