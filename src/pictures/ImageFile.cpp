// PNG encoding and decoding through libpng alone, which writes two bits a pixel, reports through
// our own handlers rather than on standard error, and reads progressively, so that decoding
// stops where the image data does.
#include "pictures/ImageFile.h"

#include <algorithm>
#include <bit>
#include <csetjmp>
#include <cstring>
#include <new>
#include <png.h>

namespace {

int BitsFor(std::size_t colors)
{
    for (int bits : {1, 2, 4})
        if (colors <= (1u << bits))
            return bits;
    return 8;
}

// Packs one row of palette indices at `bits` a pixel, leftmost pixel in the top bits.
void PackRow(const std::uint8_t* row, int width, int bits, std::vector<png_byte>& packed)
{
    std::fill(packed.begin(), packed.end(), 0);
    const int perByte = 8 / bits;
    for (int x = 0; x < width; ++x) {
        const int shift = 8 - bits * (x % perByte + 1);
        packed[static_cast<std::size_t>(x / perByte)] |= static_cast<png_byte>(row[x] << shift);
    }
}

void AppendBytes(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void FlushNothing(png_structp) {}

// libpng's reports would go to standard error; a failure (only on exhausted memory here) ends
// the write instead.
void OnPngError(png_structp png, png_const_charp)
{
    std::longjmp(png_jmpbuf(png), 1);
}
void OnPngWarning(png_structp, png_const_charp) {}

// Writes the rows; false when libpng gave up. No object with a destructor lives in here, so
// the jump back out of libpng skips none.
bool WritePalettePng(png_structp png, png_infop info, const TIndexedImage& image,
                     png_colorp palette, int bits, std::vector<png_byte>& packed)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.Width),
                 static_cast<png_uint_32>(image.Height), bits, PNG_COLOR_TYPE_PALETTE,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(png, info, palette, static_cast<int>(image.Colors.size()));
    png_write_info(png, info);
    for (int y = 0; y < image.Height; ++y) {
        PackRow(image.Row(y), image.Width, bits, packed);
        png_write_row(png, packed.data());
    }
    png_write_end(png, info);
    return true;
}

// The truecolour rows, each TColor's zero byte dropped by libpng as a filler.
bool WriteRgbPng(png_structp png, png_infop info, const TRgbImage& image)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.Width),
                 static_cast<png_uint_32>(image.Height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_set_filler(png, 0, PNG_FILLER_AFTER);
    for (int y = 0; y < image.Height; ++y)
        png_write_row(png, reinterpret_cast<png_const_bytep>(
                               image.Pixels.data() + static_cast<std::size_t>(y) * image.Width));
    png_write_end(png, info);
    return true;
}

// Runs one of the writers above into a vector of bytes.
template <class Write> std::vector<std::uint8_t> WritePng(Write write)
{
    std::vector<std::uint8_t> out;
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, OnPngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool written = false;
    if (info) {
        png_set_write_fn(png, &out, AppendBytes, FlushNothing);
        written = write(png, info);
    }
    png_destroy_write_struct(&png, &info);
    if (!written)
        throw std::bad_alloc();
    return out;
}

} // namespace

std::vector<std::uint8_t> EncodePng(const TRgbImage& image)
{
    return WritePng([&](png_structp png, png_infop info) { return WriteRgbPng(png, info, image); });
}

std::vector<std::uint8_t> EncodePng(const TIndexedImage& image)
{
    const int bits = BitsFor(image.Colors.size());
    std::vector<png_color> palette;
    for (const TColor c : image.Colors)
        palette.push_back(png_color{static_cast<png_byte>(c & 0xFF),
                                    static_cast<png_byte>((c >> 8) & 0xFF),
                                    static_cast<png_byte>((c >> 16) & 0xFF)});
    std::vector<png_byte> packed(static_cast<std::size_t>((image.Width * bits + 7) / 8));
    return WritePng([&](png_structp png, png_infop info) {
        return WritePalettePng(png, info, image, palette.data(), bits, packed);
    });
}

std::optional<TPngSize> PngHeaderSize(const std::vector<std::uint8_t>& bytes)
{
    static const std::uint8_t signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n',
                                             0,    0,   0,   13,  'I',  'H',  'D',  'R'};
    if (bytes.size() < PngHeaderBytes ||
        !std::equal(std::begin(signature), std::end(signature), bytes.begin()))
        return std::nullopt;
    const auto word = [&](std::size_t at) {
        return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 |
               std::uint32_t{bytes[at + 2]} << 8 | std::uint32_t{bytes[at + 3]};
    };
    // PNG sizes are below 2^31, so a larger word is no PNG's.
    const std::uint32_t width = word(16);
    const std::uint32_t height = word(20);
    if (width > 0x7FFFFFFF || height > 0x7FFFFFFF)
        return std::nullopt;
    return TPngSize{static_cast<int>(width), static_cast<int>(height)};
}

namespace {

// A TColor's bytes in memory are red, green, blue, zero: libpng's RGB with a zero filler.
static_assert(std::endian::native == std::endian::little);

// The picture being read by libpng's progressive reader, which is handed the bytes a block at a
// time. Done once the last row of the last pass has come; no block after that one is handed
// over, and within it libpng inflates nothing past the last row, so no input makes it inflate
// more than the picture's own rows. (Pausing libpng from the row callback instead makes it spin
// when compressed data follows the last row.)
struct TPngRead
{
    TRgbImage Image;
    bool Interlaced = false;
    bool Done = false;
    bool OutOfMemory = false;
};

// Every colour type, depth and interlacing as eight-bit RGBA (a palette's transparent entries
// as alpha), alpha in the top byte.
void OnPngInfo(png_structp png, png_infop info)
{
    auto* read = static_cast<TPngRead*>(png_get_progressive_ptr(png));
    read->Interlaced = png_get_interlace_type(png, info) != PNG_INTERLACE_NONE;
    png_set_expand(png);
    png_set_scale_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // No exception may cross libpng's frames: a failed allocation ends the read instead.
    try {
        read->Image = MakeImage(static_cast<int>(png_get_image_width(png, info)),
                                static_cast<int>(png_get_image_height(png, info)), 0);
    } catch (const std::bad_alloc&) {
        read->OutOfMemory = true;
    }
    if (read->OutOfMemory)
        png_error(png, "out of memory");
}

// With interlace handling, libpng calls this for every row of all seven passes (new_row null
// where a pass adds nothing), so the last call is the last row of pass 6, or of pass 0.
void OnPngRow(png_structp png, png_bytep newRow, png_uint_32 number, int pass)
{
    auto* read = static_cast<TPngRead*>(png_get_progressive_ptr(png));
    TRgbImage& image = read->Image;
    if (number >= static_cast<png_uint_32>(image.Height))
        return;
    auto* row = reinterpret_cast<png_bytep>(image.Pixels.data() +
                                            static_cast<std::size_t>(number) * image.Width);
    png_progressive_combine_row(png, row, newRow);
    if (number + 1 == static_cast<png_uint_32>(image.Height) && pass == (read->Interlaced ? 6 : 0))
        read->Done = true;
}

void OnPngEnd(png_structp, png_infop) {}

// Hands libpng the bytes until the picture is whole; false when libpng gave up or the bytes
// ended first. As in WritePalettePng, nothing with a destructor lives here.
bool ReadRgbPng(png_structp png, png_infop info, const std::vector<std::uint8_t>& bytes,
                TPngRead& read)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    // Text, profiles and other side chunks are skipped unread: none changes the pixels, and
    // compressed ones would cost inflating.
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    png_set_progressive_read_fn(png, &read, OnPngInfo, OnPngRow, OnPngEnd);
    constexpr std::size_t block = 65536;
    for (std::size_t at = 0; at < bytes.size() && !read.Done; at += block)
        png_process_data(png, info, const_cast<png_bytep>(bytes.data() + at),
                         std::min(block, bytes.size() - at));
    return read.Done;
}

} // namespace

std::optional<TRgbImage> DecodePng(const std::vector<std::uint8_t>& bytes,
                                   std::vector<std::uint8_t>* alpha)
{
    if (!PngHeaderSize(bytes))
        return std::nullopt;
    TPngRead read;
    png_structp png =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, OnPngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    const bool whole = info && ReadRgbPng(png, info, bytes, read);
    png_destroy_read_struct(&png, &info, nullptr);
    if (read.OutOfMemory)
        throw std::bad_alloc();
    if (!whole)
        return std::nullopt;
    TRgbImage& image = read.Image;
    if (alpha)
        alpha->resize(image.Pixels.size());
    for (std::size_t i = 0; i < image.Pixels.size(); ++i) {
        if (alpha)
            (*alpha)[i] = static_cast<std::uint8_t>(image.Pixels[i] >> 24);
        image.Pixels[i] &= 0xFFFFFF;
    }
    return std::move(image);
}
