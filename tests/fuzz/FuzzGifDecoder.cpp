// libFuzzer target: whole files, as they come, into the GIF header reader and decoder.
#include "DecodedPictureChecks.h"
#include "pictures/GifDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> bytes(data, size);
    CheckHeaderAndDecoding(ReadGifHeader(bytes), DecodeGif(bytes, FuzzLimits));
    return 0;
}
