// Decoding PNG through libpng's progressive reader, which is handed the bytes a block at a
// time and reports through our own handlers rather than on standard error.
#include "pictures/PngDecoder.h"

#include "pictures/PaletteIndexRefusal.h"

#include <algorithm>
#include <csetjmp>
#include <new>
#include <png.h>

namespace {

constexpr std::uint8_t Signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n',
                                      0,    0,   0,   13,  'I',  'H',  'D',  'R'};

std::uint32_t Word(std::span<const std::uint8_t> bytes, std::size_t at)
{
    return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 |
           std::uint32_t{bytes[at + 2]} << 8 | std::uint32_t{bytes[at + 3]};
}

// The picture being read. Done once the last row of the last pass has come; no block after
// that one is handed over, and within it libpng inflates nothing past the last row, so no
// input makes it inflate more than the picture's own rows. (Pausing libpng from the row
// callback instead makes it spin when compressed data follows the last row.)
struct TPngRead
{
    const TPictureLimits* Limits = nullptr;
    TDecodedPicture Picture;
    std::size_t RowBytes = 0;
    bool Interlaced = false;
    bool Done = false;
    bool OutOfMemory = false;
    std::optional<TRefusal> Refusal;
};

// A palette PNG stays one palette entry a byte; every other colour type and depth becomes
// eight-bit RGBA, a tRNS colour as alpha 0.
void SetUpTransforms(png_structp png, png_infop info, TPngRead& read)
{
    read.Interlaced = png_get_interlace_type(png, info) != PNG_INTERLACE_NONE;
    if (png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE) {
        read.Picture.Form = TPixelForm::Palette;
        png_set_packing(png);
    } else {
        read.Picture.Form = TPixelForm::Colors;
        png_set_expand(png);
        png_set_scale_16(png);
        png_set_gray_to_rgb(png);
        png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    }
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
}

// The palette's entries, each with its alpha from tRNS (opaque past its end).
std::vector<TRgba> PaletteOf(png_structp png, png_infop info)
{
    png_colorp colors = nullptr;
    int count = 0;
    png_get_PLTE(png, info, &colors, &count);
    png_bytep alpha = nullptr;
    int alphas = 0;
    png_get_tRNS(png, info, &alpha, &alphas, nullptr);
    std::vector<TRgba> palette;
    for (int i = 0; i < count; ++i)
        palette.push_back(TRgba{colors[i].red, colors[i].green, colors[i].blue,
                                static_cast<std::uint8_t>(i < alphas ? alpha[i] : 255)});
    return palette;
}

// Makes room for the rows up to `row`, so that the memory taken follows the rows the data
// gives: a few bytes that declare a large picture cost no more than they hold. The room grows
// by doubling up to the whole picture's and never past it.
template <class T>
void MakeRoomForRow(std::vector<T>& pixels, std::size_t row, int width, std::size_t whole)
{
    const std::size_t needed = (row + 1) * static_cast<std::size_t>(width);
    if (pixels.size() >= needed)
        return;
    if (pixels.capacity() < needed)
        pixels.reserve(std::min(whole, std::max(needed, 2 * pixels.capacity())));
    pixels.resize(needed);
}

// Sets the picture up once its size is known to be within the limits; its pixels' memory is
// taken row by row as they come. No exception may cross libpng's frames: a refusal or a failed
// allocation ends the read instead.
void OnPngInfo(png_structp png, png_infop info)
{
    auto* read = static_cast<TPngRead*>(png_get_progressive_ptr(png));
    const int width = static_cast<int>(png_get_image_width(png, info));
    const int height = static_cast<int>(png_get_image_height(png, info));
    read->Refusal = PictureSizeRefusal("PNG", width, height, *read->Limits);
    if (read->Refusal)
        png_error(png, "refused");
    SetUpTransforms(png, info, *read);
    TDecodedPicture& picture = read->Picture;
    picture.Width = width;
    picture.Height = height;
    picture.Frame = RectAt(0, 0, width, height);
    const bool palette = picture.Form == TPixelForm::Palette;
    if (palette)
        picture.Palette = PaletteOf(png, info);
    read->RowBytes = static_cast<std::size_t>(width) * (palette ? 1 : sizeof(TRgba));
}

// With interlace handling, libpng calls this for every row of all seven passes (new_row null
// where a pass adds nothing), so the last call is the last row of pass 6, or of pass 0.
void OnPngRow(png_structp png, png_bytep newRow, png_uint_32 number, int pass)
{
    auto* read = static_cast<TPngRead*>(png_get_progressive_ptr(png));
    TDecodedPicture& picture = read->Picture;
    if (number >= static_cast<png_uint_32>(picture.Height))
        return;
    const std::size_t whole = PixelCount(picture.Width, picture.Height);
    try {
        if (picture.Form == TPixelForm::Palette)
            MakeRoomForRow(picture.Indices, number, picture.Width, whole);
        else
            MakeRoomForRow(picture.Colors, number, picture.Width, whole);
    } catch (const std::bad_alloc&) {
        read->OutOfMemory = true;
    }
    if (read->OutOfMemory)
        png_error(png, "out of memory");
    auto* rows = picture.Form == TPixelForm::Palette
                     ? picture.Indices.data()
                     : reinterpret_cast<png_bytep>(picture.Colors.data());
    png_progressive_combine_row(png, rows + number * read->RowBytes, newRow);
    if (number + 1 == static_cast<png_uint_32>(picture.Height) &&
        pass == (read->Interlaced ? 6 : 0))
        read->Done = true;
}

void OnPngEnd(png_structp, png_infop) {}

void OnPngError(png_structp png, png_const_charp)
{
    std::longjmp(png_jmpbuf(png), 1);
}
void OnPngWarning(png_structp, png_const_charp) {}

// Hands libpng the bytes until the picture is whole; false when libpng gave up or the bytes
// ended first. Nothing with a destructor lives here, so the jump back out of libpng skips none.
bool ReadPng(png_structp png, png_infop info, std::span<const std::uint8_t> bytes, TPngRead& read)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    // Text, profiles and other side chunks are skipped unread: none changes the pixels, and
    // compressed ones would cost inflating.
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    // The size is checked against the command's limits alone, in OnPngInfo, so that a picture
    // too large is refused by that rule and its words rather than by libpng's own limit.
    png_set_user_limits(png, 0x7FFFFFFF, 0x7FFFFFFF);
    png_set_progressive_read_fn(png, &read, OnPngInfo, OnPngRow, OnPngEnd);
    constexpr std::size_t block = 65536;
    for (std::size_t at = 0; at < bytes.size() && !read.Done; at += block)
        png_process_data(png, info, const_cast<png_bytep>(bytes.data() + at),
                         std::min(block, bytes.size() - at));
    return read.Done;
}

// The first pixel whose entry lies past the palette, refused by name: libpng reads such a
// pixel without a word, and it has no colour.
std::optional<TRefusal> IndexPastPalette(const TDecodedPicture& picture)
{
    const std::size_t entries = picture.Palette.size();
    for (std::size_t i = 0; i < picture.Indices.size(); ++i)
        if (picture.Indices[i] >= entries)
            return PaletteIndexRefusal(static_cast<long>(i % picture.Width),
                                       static_cast<long>(i / picture.Width), picture.Indices[i],
                                       entries);
    return std::nullopt;
}

} // namespace

TReadResult<TPictureHeader> ReadPngHeader(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() < PngHeaderBytes ||
        !std::equal(std::begin(Signature), std::end(Signature), bytes.begin()))
        return TRefusal{"not a PNG picture"};
    // PNG sizes are below 2^31, so a larger word is no PNG's.
    const std::uint32_t width = Word(bytes, 16);
    const std::uint32_t height = Word(bytes, 20);
    if (width == 0 || height == 0 || width > 0x7FFFFFFF || height > 0x7FFFFFFF)
        return TRefusal{"damaged PNG picture: its header gives a size of " + std::to_string(width) +
                        " x " + std::to_string(height)};
    return WholeHeader(TPictureFormat::Png, static_cast<int>(width), static_cast<int>(height));
}

TReadResult<TDecodedPicture> DecodePng(std::span<const std::uint8_t> bytes,
                                       const TPictureLimits& limits)
{
    const auto header = ReadPngHeader(bytes);
    if (const auto* refusal = std::get_if<TRefusal>(&header))
        return *refusal;
    // libpng reads the same IHDR from the same bytes; OnPngInfo checks its reading again before
    // it takes any memory.
    const TPictureHeader& size = std::get<TPictureHeader>(header);
    if (auto refusal = PictureSizeRefusal("PNG", size.Width, size.Height, limits))
        return *refusal;
    TPngRead read;
    read.Limits = &limits;
    png_structp png =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, OnPngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    const bool whole = info && ReadPng(png, info, bytes, read);
    png_destroy_read_struct(&png, &info, nullptr);
    if (read.OutOfMemory)
        throw std::bad_alloc();
    if (read.Refusal)
        return *read.Refusal;
    if (!whole)
        return TRefusal{"damaged PNG picture"};
    if (auto refusal = IndexPastPalette(read.Picture))
        return *refusal;
    return std::move(read.Picture);
}

std::optional<TRgbImage> DecodePng(const std::vector<std::uint8_t>& bytes,
                                   std::vector<std::uint8_t>* alpha)
{
    const TPictureLimits any{0x7FFFFFFF, 0x7FFFFFFF};
    auto decoded = DecodePng(std::span<const std::uint8_t>(bytes), any);
    const auto* picture = std::get_if<TDecodedPicture>(&decoded);
    if (!picture)
        return std::nullopt;
    TRgbImage image = MakeImage(picture->Width, picture->Height, 0);
    if (alpha)
        alpha->resize(image.Pixels.size());
    for (std::size_t i = 0; i < image.Pixels.size(); ++i) {
        const TRgba c = picture->Form == TPixelForm::Palette ? picture->Palette[picture->Indices[i]]
                                                             : picture->Colors[i];
        image.Pixels[i] = RGBColor(c.R, c.G, c.B);
        if (alpha)
            (*alpha)[i] = c.A;
    }
    return image;
}
