// PNG encoding through libpng, which writes two bits a pixel and reports through our own
// handlers rather than on standard error.
#include "pictures/PngEncoder.h"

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
