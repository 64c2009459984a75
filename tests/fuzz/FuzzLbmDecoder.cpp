// libFuzzer target: any bytes, whole, into the LBM decoder and its header reader. Nothing may
// crash, and a picture decoded keeps every rule of its shape.
#include "DecodedPictureChecks.h"
#include "pictures/LbmDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return FuzzDecoder(data, size, ReadLbmHeader, DecodeLbm);
}
