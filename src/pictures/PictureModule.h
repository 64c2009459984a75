// The plain C interface of libmvtiles-pictures.so, the module that decodes the picture formats
// mvtiles reads through a library (BMP, GIF, PCX, LBM). mvtiles loads it only when it meets
// such a picture, so that commands on tiles files never pay for loading the library.
#pragma once

#include <cstddef>

extern "C" {

// Raised whenever the functions or the picture's layout change, so that an old module left
// from another install is refused rather than misread.
constexpr int MvPicturesInterface = 1;

// Which decoder to use; the caller has recognised the format by the file's content.
enum TMvPictureFormat
{
    MvBmp = 1,
    MvGif = 2,
    MvPcx = 3,
    MvLbm = 4
};

// A decoded picture: Width * Height pixels row by row, four bytes each: red, green, blue and
// alpha (0 a transparent pixel, 255 an opaque one; a palette entry marked transparent gives 0).
struct TMvPicture
{
    int Width;
    int Height;
    unsigned char* Rgba;
};

// The interface version the module was built with.
typedef int (*TMvPicturesVersion)(void);
// Decodes the first picture of the bytes; 0 on success, else non-zero with a one-line reason
// in `error` (at most errorSize bytes with its terminating zero).
typedef int (*TMvPicturesDecode)(const unsigned char* bytes, std::size_t size, int format,
                                 TMvPicture* picture, char* error, std::size_t errorSize);
// Frees what a successful decode allocated.
typedef void (*TMvPicturesFree)(TMvPicture* picture);
}

#define MV_PICTURES_VERSION "mvpictures_version"
#define MV_PICTURES_DECODE "mvpictures_decode"
#define MV_PICTURES_FREE "mvpictures_free"
