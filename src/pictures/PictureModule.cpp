// libmvtiles-pictures.so: BMP, GIF, PCX and LBM pictures decoded by SDL2_image into RGBA.
#include "pictures/PictureModule.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

// Exports the functions the program looks up by name, so they need C linkage and default
// visibility. A decode wraps the caller's bytes as an SDL stream, runs the loader for the given
// format, converts the surface to RGBA and copies it into a malloc buffer. The inner steps report
// by string, where an empty one means success; mvpictures_decode turns that into 0 or 1. The
// caller hands the buffer back through mvpictures_free, which keeps malloc and free inside this
// module.
#define MV_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// The largest side a decoded picture may have; the caller checks far smaller limits first.
constexpr int MaxSide = 1 << 15;

void SetError(char* error, std::size_t errorSize, const std::string& text)
{
    // The text goes in as an argument, so a percent sign in it is not read as a format; text too
    // long is cut and still ends in a zero.
    if (errorSize > 0)
        std::snprintf(error, errorSize, "%s", text.c_str());
}

bool AllocatePicture(TMvPicture* picture, int width, int height)
{
    picture->Width = width;
    picture->Height = height;
    // The sizes are widened before multiplying: 32768 x 32768 x 4 is 2^32, too much for an int.
    picture->Rgba = static_cast<unsigned char*>(
        std::malloc(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4));
    return picture->Rgba != nullptr;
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
    // ABGR8888 names the channels from the top of a 32-bit value, so on a little-endian machine
    // the bytes lie in memory as red, green, blue, alpha.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ABGR8888, 0);
    if (!rgba)
        return std::string("cannot convert its pixels: ") + SDL_GetError();
    std::string problem;
    if (!AllocatePicture(picture, rgba->w, rgba->h)) {
        problem = "out of memory";
    } else {
        const std::size_t rowBytes = static_cast<std::size_t>(rgba->w) * 4;
        // Copied row by row because a surface's pitch may be larger than its width times 4, while
        // the result has no padding.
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
    // SDL takes the size as an int, so a larger one must be stopped before the cast.
    if (size > static_cast<std::size_t>(INT32_MAX))
        return "too large";
    SDL_RWops* source = SDL_RWFromConstMem(bytes, static_cast<int>(size));
    if (!source)
        return std::string("cannot read it: ") + SDL_GetError();
    // Clears any message left by an earlier call, so that it is not reported as the reason for
    // this failure.
    SDL_ClearError();
    SDL_Surface* surface = LoadWithLibrary(source, format);
    // The loaders leave the stream open, so it is closed here whether or not a surface came back.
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
    // Emptied first, so that the failure path can free Rgba even when nothing was allocated.
    picture->Width = picture->Height = 0;
    picture->Rgba = nullptr;
    const std::string problem = DecodeWithLibrary(bytes, size, format, picture);
    if (problem.empty())
        return 0;
    std::free(picture->Rgba);
    picture->Rgba = nullptr;
    SetError(error, errorSize, problem);
    return 1;
}

MV_EXPORT void mvpictures_free(TMvPicture* picture)
{
    // Only the pixels are freed, the struct being the caller's; the null pointer makes a second
    // call harmless.
    std::free(picture->Rgba);
    picture->Rgba = nullptr;
}
