// libmvtiles-pictures.so: BMP, GIF, PCX and LBM pictures decoded by SDL2_image into RGBA.
// SDL2_image reads every form of these that paint programs save except the CGA's own PCX (two
// bits a pixel in one plane), which no Debian library reads; that one form is unpacked here.
#include "pictures/PictureModule.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#define MV_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// The largest side a decoded picture may have; the caller checks far smaller limits first.
constexpr int MaxSide = 1 << 15;

void SetError(char* error, std::size_t errorSize, const std::string& text)
{
    if (errorSize > 0)
        std::snprintf(error, errorSize, "%s", text.c_str());
}

bool AllocatePicture(TMvPicture* picture, int width, int height)
{
    picture->Width = width;
    picture->Height = height;
    picture->Rgba = static_cast<unsigned char*>(
        std::malloc(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4));
    return picture->Rgba != nullptr;
}

// The CGA's PCX: a 128-byte header whose first four palette entries are the colours, then each
// row's bytes, four pixels a byte with the leftmost in the top bits, run-length coded when the
// encoding byte is 1 (a byte of 0xC0 + N repeats the next byte N times).
class TCgaPcx
{
public:
    TCgaPcx(const unsigned char* bytes, std::size_t size) : bytes(bytes), size(size) {}

    std::string Decode(TMvPicture* picture)
    {
        if (size < HeaderBytes)
            return "damaged PCX picture: its header is cut short";
        const int width = Word(8) - Word(4) + 1;
        const int height = Word(10) - Word(6) + 1;
        const std::size_t lineBytes = Word(66);
        if (width <= 0 || height <= 0 || width > MaxSide || height > MaxSide ||
            lineBytes * 4 < static_cast<std::size_t>(width))
            return "damaged PCX picture: its header gives no possible size";
        if (!AllocatePicture(picture, width, height))
            return "out of memory";
        std::vector<unsigned char> line(lineBytes);
        at = HeaderBytes;
        for (int y = 0; y < height; ++y) {
            if (!ReadLine(line))
                return "damaged PCX picture: its pixels end after " + std::to_string(y) + " of " +
                       std::to_string(height) + " rows";
            PutRow(picture, y, line);
        }
        return "";
    }

private:
    static constexpr std::size_t HeaderBytes = 128;

    int Word(std::size_t offset) const { return bytes[offset] | bytes[offset + 1] << 8; }

    bool ReadLine(std::vector<unsigned char>& line)
    {
        const bool coded = bytes[2] == 1;
        for (std::size_t i = 0; i < line.size();) {
            if (at >= size)
                return false;
            unsigned char value = bytes[at++];
            std::size_t count = 1;
            if (coded && value >= 0xC0) {
                if (at >= size)
                    return false;
                count = value - 0xC0u;
                value = bytes[at++];
            }
            // A run may go on past the end of the line; the rest of it is dropped.
            for (; count > 0 && i < line.size(); --count)
                line[i++] = value;
        }
        return true;
    }

    void PutRow(TMvPicture* picture, int y, const std::vector<unsigned char>& line) const
    {
        unsigned char* out = picture->Rgba + static_cast<std::size_t>(y) * picture->Width * 4;
        for (int x = 0; x < picture->Width; ++x) {
            const int entry = line[static_cast<std::size_t>(x / 4)] >> (6 - 2 * (x % 4)) & 3;
            std::memcpy(out + x * 4, bytes + 16 + entry * 3, 3);
            out[x * 4 + 3] = 255;
        }
    }

    const unsigned char* bytes;
    std::size_t size;
    std::size_t at = 0;
};

bool IsCgaPcx(const unsigned char* bytes, std::size_t size)
{
    return size > 65 && bytes[3] == 2 && bytes[65] == 1;
}

SDL_Surface* LoadWithLibrary(SDL_RWops* source, int format)
{
    switch (format) {
    case MvBmp:
        return IMG_LoadBMP_RW(source);
    case MvGif:
        return IMG_LoadGIF_RW(source);
    case MvPcx:
        return IMG_LoadPCX_RW(source);
    case MvLbm:
        return IMG_LoadLBM_RW(source);
    default:
        return nullptr;
    }
}

const char* FormatName(int format)
{
    switch (format) {
    case MvBmp:
        return "BMP";
    case MvGif:
        return "GIF";
    case MvPcx:
        return "PCX";
    default:
        return "LBM";
    }
}

// The surface as RGBA; a colour key (a palette entry marked transparent) becomes alpha 0.
std::string CopyRgba(SDL_Surface* surface, TMvPicture* picture)
{
    if (surface->w <= 0 || surface->h <= 0 || surface->w > MaxSide || surface->h > MaxSide)
        return "picture of no possible size";
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ABGR8888, 0);
    if (!rgba)
        return std::string("cannot convert its pixels: ") + SDL_GetError();
    std::string problem;
    if (!AllocatePicture(picture, rgba->w, rgba->h)) {
        problem = "out of memory";
    } else {
        const std::size_t rowBytes = static_cast<std::size_t>(rgba->w) * 4;
        for (int y = 0; y < rgba->h; ++y)
            std::memcpy(picture->Rgba + static_cast<std::size_t>(y) * rowBytes,
                        static_cast<const unsigned char*>(rgba->pixels) +
                            static_cast<std::size_t>(y) * static_cast<std::size_t>(rgba->pitch),
                        rowBytes);
    }
    SDL_FreeSurface(rgba);
    return problem;
}

std::string DecodeWithLibrary(const unsigned char* bytes, std::size_t size, int format,
                              TMvPicture* picture)
{
    if (size > static_cast<std::size_t>(INT32_MAX))
        return "too large";
    SDL_RWops* source = SDL_RWFromConstMem(bytes, static_cast<int>(size));
    if (!source)
        return std::string("cannot read it: ") + SDL_GetError();
    SDL_ClearError();
    SDL_Surface* surface = LoadWithLibrary(source, format);
    SDL_RWclose(source);
    if (!surface) {
        const std::string reason = IMG_GetError();
        return std::string("damaged or unsupported ") + FormatName(format) + " picture" +
               (reason.empty() ? "" : ": " + reason);
    }
    std::string problem = CopyRgba(surface, picture);
    SDL_FreeSurface(surface);
    return problem;
}

} // namespace

MV_EXPORT int mvpictures_version(void)
{
    return MvPicturesInterface;
}

MV_EXPORT int mvpictures_decode(const unsigned char* bytes, std::size_t size, int format,
                                TMvPicture* picture, char* error, std::size_t errorSize)
{
    picture->Width = picture->Height = 0;
    picture->Rgba = nullptr;
    const std::string problem = format == MvPcx && IsCgaPcx(bytes, size)
                                    ? TCgaPcx(bytes, size).Decode(picture)
                                    : DecodeWithLibrary(bytes, size, format, picture);
    if (problem.empty())
        return 0;
    std::free(picture->Rgba);
    picture->Rgba = nullptr;
    SetError(error, errorSize, problem);
    return 1;
}

MV_EXPORT void mvpictures_free(TMvPicture* picture)
{
    std::free(picture->Rgba);
    picture->Rgba = nullptr;
}
