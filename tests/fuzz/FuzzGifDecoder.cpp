// libFuzzer target: whole files, as they come, into the GIF header reader and decoder. Nothing
// may crash, and a picture decoded keeps every rule of its shape.
#include "DecodedPictureChecks.h"
#include "pictures/GifDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return FuzzDecoder(data, size, ReadGifHeader, DecodeGif);
}
