// The GIF writer of the decoder's tests.
#include "GifWriter.h"

#include <algorithm>
#include <map>

namespace gif_writer {

namespace {

// Codes packed least significant bit first.
class TBitWriter
{
public:
    void Put(unsigned code, int bits)
    {
        // A new zero byte is started at every eighth bit, so the unused high bits of the last byte
        // stay 0. Codes 4 and 1 of 3 bits give 0x0C: bit 2 from the first, bit 3 from the second.
        for (int i = 0; i < bits; ++i, ++count) {
            if (count % 8 == 0)
                bytes.push_back(0);
            bytes.back() |= static_cast<std::uint8_t>((code >> i & 1u) << (count % 8));
        }
    }
    const TBytes& Bytes() const { return bytes; }

private:
    TBytes bytes;
    std::size_t count = 0;
};

// Alpha is dropped, as a GIF table has none. Nothing is padded, so a table needs a power of two of
// entries, from 2 to 256, to match the size TableFlags gives.
void PutTable(TBytes& out, const std::vector<TRgba>& table)
{
    for (const TRgba& c : table)
        out.insert(out.end(), {c.R, c.G, c.B});
}

// The flags' bits of a table of `entries`, 2 to 256.
unsigned TableFlags(std::size_t entries)
{
    unsigned size = 0;
    // A size field of n stands for 2 << n entries: 4 entries give 1, so the flags are 0x81.
    while ((std::size_t{2} << size) < entries)
        ++size;
    return entries == 0 ? 0 : 0x80 | size;
}

// Data in sub-blocks of up to 255 bytes, then the terminator.
void PutSubBlocks(TBytes& out, const TBytes& data)
{
    // 300 bytes become blocks of 255 and 45; empty data leaves just the terminator.
    for (std::size_t at = 0; at < data.size(); at += 255) {
        const std::size_t size = std::min<std::size_t>(255, data.size() - at);
        out.push_back(static_cast<std::uint8_t>(size));
        out.insert(out.end(), data.begin() + static_cast<std::ptrdiff_t>(at),
                   data.begin() + static_cast<std::ptrdiff_t>(at + size));
    }
    out.push_back(0);
}

} // namespace

TBytes LzwData(const TBytes& pixels, int codeSize, bool clearWhenFull)
{
    const unsigned clear = 1u << codeSize;
    // Maps a string's code and the pixel after it to the longer string's code. Single pixels are
    // their own codes and are not stored.
    std::map<std::pair<unsigned, unsigned>, unsigned> table;
    unsigned next = clear + 2;
    int bits = codeSize + 1;
    TBitWriter out;
    out.Put(clear, bits);
    // Needs at least one pixel.
    unsigned current = pixels[0];
    for (std::size_t i = 1; i < pixels.size(); ++i) {
        const auto found = table.find({current, pixels[i]});
        if (found != table.end()) {
            current = found->second;
            continue;
        }
        out.Put(current, bits);
        if (next < 4096) {
            table[{current, pixels[i]}] = next++;
            // At code size 2, defining 6 and 7 keeps 3 bits; defining 8 makes next 9, and the
            // width becomes 4.
            if (next > (1u << bits) && bits < 12)
                ++bits;
        }
        if (next == 4096 && clearWhenFull) {
            // The clear code goes out at the old width, before the reset. The pixel that ended the
            // last string is not lost: it starts the next one below.
            out.Put(clear, bits);
            table.clear();
            next = clear + 2;
            bits = codeSize + 1;
        }
        current = pixels[i];
    }
    out.Put(current, bits);
    // Pixels 0 1 2 at code size 2 leave next at 8, and the decoder defines 7 on the last code, so
    // it reads the end code with 4 bits.
    if (next == (1u << bits) && bits < 12)
        ++bits;
    out.Put(clear + 1, bits);
    return out.Bytes();
}

TBytes Codes(const std::vector<unsigned>& codes, int bits)
{
    TBitWriter out;
    for (const unsigned code : codes)
        out.Put(code, bits);
    return out.Bytes();
}

TBytes Interlaced(const TBytes& pixels, int width, int height)
{
    TBytes rows;
    // Each pair is a pass's first row and step. Three rows come out as 0, 2, 1; a pass starting
    // past the height adds none.
    for (const auto& [first, step] : {std::pair{0, 8}, {4, 8}, {2, 4}, {1, 2}})
        for (int y = first; y < height; y += step)
            rows.insert(rows.end(), pixels.begin() + y * width, pixels.begin() + (y + 1) * width);
    return rows;
}

TBytes FrameBlocks(const TRect& frame, const std::vector<TRgba>& local, bool interlaced,
                   int codeSize, const TBytes& data)
{
    TBytes out = {0x2C};
    for (const int field : {frame.Left, frame.Top, frame.Width(), frame.Height()})
        PutLe16(out, static_cast<unsigned>(field));
    // The interlace bit only marks the frame; the data must already be in that row order.
    out.push_back(static_cast<std::uint8_t>(TableFlags(local.size()) | (interlaced ? 0x40 : 0)));
    PutTable(out, local);
    out.push_back(static_cast<std::uint8_t>(codeSize));
    PutSubBlocks(out, data);
    return out;
}

TBytes GifFile(const TGif& gif)
{
    TBytes file = {'G', 'I', 'F', '8', '9', 'a'};
    PutLe16(file, static_cast<unsigned>(gif.ScreenWidth));
    PutLe16(file, static_cast<unsigned>(gif.ScreenHeight));
    file.insert(file.end(), {static_cast<std::uint8_t>(TableFlags(gif.Global.size())), 0, 0});
    PutTable(file, gif.Global);
    if (gif.Transparent)
        file.insert(file.end(),
                    {0x21, 0xF9, 4, 1, 0, 0, static_cast<std::uint8_t>(*gif.Transparent), 0});
    // The rows are reordered even when Data replaces them, so an interlaced frame needs Pixels of
    // its full size.
    const TBytes rows =
        gif.Interlaced ? Interlaced(gif.Pixels, gif.Frame.Width(), gif.Frame.Height()) : gif.Pixels;
    const TBytes data = gif.Data ? *gif.Data : LzwData(rows, gif.CodeSize, gif.ClearWhenFull);
    const TBytes frame = FrameBlocks(gif.Frame, gif.Local, gif.Interlaced, gif.CodeSize, data);
    file.insert(file.end(), frame.begin(), frame.end());
    file.insert(file.end(), gif.After.begin(), gif.After.end());
    return file;
}

std::vector<TRgba> Colours(std::size_t entries)
{
    std::vector<TRgba> table;
    // Red is the index itself, which keeps up to 256 entries distinct although green wraps.
    for (std::size_t i = 0; i < entries; ++i)
        table.push_back(TRgba{static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i * 7),
                              static_cast<std::uint8_t>(255 - i), 255});
    return table;
}

} // namespace gif_writer
