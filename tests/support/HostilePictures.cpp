// The byte layouts of GIF, ILBM, BMP and PCX, written from the formats' descriptions.
#include "HostilePictures.h"

#include "ByteWriting.h"

namespace {

void Append(TBytes& out, const TBytes& more)
{
    out.insert(out.end(), more.begin(), more.end());
}

// Three-bit codes packed from the lowest bit up, as LZW data in a GIF; then in sub-blocks
// after the minimum code size 2.
TBytes GifCodes(const std::vector<unsigned>& codes)
{
    // Whole bytes leave from the low end of bits, so fewer than eight bits wait there before each
    // new code and the shift never goes past 10.
    TBytes packed;
    unsigned bits = 0;
    int count = 0;
    for (const unsigned code : codes) {
        bits |= code << count;
        count += 3;
        while (count >= 8) {
            packed.push_back(static_cast<std::uint8_t>(bits));
            bits >>= 8;
            count -= 8;
        }
    }
    // The last code may end inside a byte; its unused high bits stay zero.
    if (count > 0)
        packed.push_back(static_cast<std::uint8_t>(bits));
    TBytes data = {2};
    // A sub-block gives its length in one byte, so 300 packed bytes become one block of 255 and
    // one of 45. The zero length pushed after the loop ends the data.
    for (std::size_t at = 0; at < packed.size(); at += 255) {
        const std::size_t n = std::min<std::size_t>(255, packed.size() - at);
        data.push_back(static_cast<std::uint8_t>(n));
        data.insert(data.end(), packed.begin() + static_cast<std::ptrdiff_t>(at),
                    packed.begin() + static_cast<std::ptrdiff_t>(at + n));
    }
    data.push_back(0);
    return data;
}

// Both follow from the minimum code size 2: the literals are 0 to 3, so Clear is 1 << 2 and End
// the next code. Table entries start at 6.
constexpr unsigned Clear = 4;
constexpr unsigned End = 5;

// Writes an IFF chunk. The name must have at least four characters. The size counts the data
// alone, without the zero byte that pads an odd length: three bytes of data give size 3 and take
// four.
void Chunk(TBytes& out, const char* name, const TBytes& data)
{
    out.insert(out.end(), name, name + 4);
    PutBe32(out, static_cast<std::uint32_t>(data.size()));
    Append(out, data);
    if (data.size() % 2 != 0)
        out.push_back(0);
}

} // namespace

// Nothing compares the images with the screen, so a test can place one outside it or give it data
// of another size. The table below holds four entries, so colours must not exceed 4.
TBytes GifFile(int screenWidth, int screenHeight, const std::vector<TGifImage>& images, int colours)
{
    TBytes gif = {'G', 'I', 'F', '8', '9', 'a'};
    PutLe16(gif, static_cast<unsigned>(screenWidth));
    PutLe16(gif, static_cast<unsigned>(screenHeight));
    // The top bit announces a global table and the low three bits n give it 2^(n+1) entries: 0x80
    // means two, 0x81 four.
    gif.insert(gif.end(), {static_cast<std::uint8_t>(colours == 2 ? 0x80 : 0x81), 0, 0});
    const TBytes table = {0, 0, 0, 0, 255, 255, 255, 0, 255, 255, 255, 255};
    gif.insert(gif.end(), table.begin(), table.begin() + 3 * colours);
    for (const TGifImage& image : images) {
        gif.push_back(0x2C);
        for (const int v : {image.Left, image.Top, image.Width, image.Height})
            PutLe16(gif, static_cast<unsigned>(v));
        gif.push_back(0);
        Append(gif, image.Data);
    }
    gif.push_back(0x3B);
    return gif;
}

// The pixels 1, 2, 3 become Clear 1 2 Clear 3 End. A decoder adds a table entry for the second
// pixel after a clear; without further clears the table would reach code 8 and the codes would
// widen to four bits, which GifCodes does not write. No pixels give End alone.
TBytes GifPixels(const std::vector<std::uint8_t>& pixels)
{
    std::vector<unsigned> codes;
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        if (i % 2 == 0)
            codes.push_back(Clear);
        codes.push_back(pixels[i]);
    }
    codes.push_back(End);
    return GifCodes(codes);
}

// The codes 4, 7, 7, 5 pack to 0xFC 0x0B. After a clear only a literal, 0 to 3, or End can follow,
// so 7 names an entry that does not exist yet.
TBytes GifUndecodable()
{
    return GifCodes({Clear, 7, 7, End});
}

// Each header becomes its own BMHD, so two that disagree can stand in one file. The body is not
// measured against them and may be too short or too long.
TBytes IlbmFile(const std::vector<TIlbmHeader>& headers, const TBytes& body, int colours)
{
    TBytes chunks = {'I', 'L', 'B', 'M'};
    for (const TIlbmHeader& h : headers) {
        TBytes bmhd;
        PutBe16(bmhd, static_cast<unsigned>(h.Width));
        PutBe16(bmhd, static_cast<unsigned>(h.Height));
        PutBe32(bmhd, 0);
        // After the planes come no masking, no compression and a pad byte.
        bmhd.insert(bmhd.end(), {static_cast<std::uint8_t>(h.Planes), 0, 0, 0});
        PutBe16(bmhd, 0);
        bmhd.insert(bmhd.end(), {10, 11});
        PutBe16(bmhd, static_cast<unsigned>(h.Width));
        PutBe16(bmhd, static_cast<unsigned>(h.Height));
        Chunk(chunks, "BMHD", bmhd);
    }
    const TBytes cmap = {0, 0, 0, 0, 255, 255, 255, 0, 255, 255, 255, 255};
    Chunk(chunks, "CMAP", TBytes(cmap.begin(), cmap.begin() + 3 * colours));
    Chunk(chunks, "BODY", body);
    TBytes form = {'F', 'O', 'R', 'M'};
    // The FORM size covers the type ILBM as well, which is why chunks begins with it. Chunk pads
    // each part, so the sum is even.
    PutBe32(form, static_cast<std::uint32_t>(chunks.size()));
    Append(form, chunks);
    return form;
}

// The coded bytes go in unchanged, so runs may overrun the row or lack their end marks. The sizes
// in the headers still match the bytes really written.
TBytes BmpRle8(int width, int height, const TBytes& coded)
{
    const TBytes palette = {0, 0, 0, 0, 255, 255, 255, 0};
    // The file header, the info header and two palette entries of four bytes: the pixels start at
    // 62.
    const std::uint32_t offset = 14 + 40 + static_cast<std::uint32_t>(palette.size());
    TBytes bmp = {'B', 'M'};
    PutLe32(bmp, offset + static_cast<std::uint32_t>(coded.size()));
    PutLe32(bmp, 0);
    PutLe32(bmp, offset);
    PutLe32(bmp, 40);
    PutLe32(bmp, static_cast<std::uint32_t>(width));
    PutLe32(bmp, static_cast<std::uint32_t>(height));
    PutLe16(bmp, 1);
    PutLe16(bmp, 8);
    PutLe32(bmp, 1); // BI_RLE8
    PutLe32(bmp, static_cast<std::uint32_t>(coded.size()));
    PutLe32(bmp, 2835);
    PutLe32(bmp, 2835);
    PutLe32(bmp, 2);
    PutLe32(bmp, 0);
    Append(bmp, palette);
    Append(bmp, coded);
    return bmp;
}

// The number of rows is free of height, so fewer rows make a picture that ends early.
TBytes PcxFile(int width, int height, int bits, const std::vector<TBytes>& rows,
               const TBytes& palette)
{
    const unsigned rowBytes = (static_cast<unsigned>(width * bits) + 7) / 8;
    // Rounded up to an even count: 3 pixels of 8 bits need 3 bytes and get 4, while 10 pixels of 1
    // bit need 2 and keep 2.
    const unsigned lineBytes = rowBytes + rowBytes % 2;
    TBytes pcx = {10, 5, 0, static_cast<std::uint8_t>(bits)};
    // The window is stored as inclusive corners, hence the minus one; the resolution follows.
    for (const int v : {0, 0, width - 1, height - 1, 72, 72})
        PutLe16(pcx, static_cast<unsigned>(v));
    // The header has room for exactly 16 entries of three bytes: a shorter palette is filled with
    // zeros, a longer one cut.
    TBytes header = palette;
    header.resize(48, 0);
    Append(pcx, header);
    pcx.insert(pcx.end(), {0, 1});
    PutLe16(pcx, lineBytes);
    PutLe16(pcx, 1);
    // The pixel data starts at byte 128, whatever the fields before it take.
    pcx.resize(128, 0);
    for (TBytes row : rows) {
        row.resize(lineBytes, 0);
        Append(pcx, row);
    }
    return pcx;
}
