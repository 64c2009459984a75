// libFuzzer target: whole files, as they come, into the BMP header reader and decoder.
#include "DecodedPictureChecks.h"
#include "pictures/BmpDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> bytes(data, size);
    CheckHeaderAndDecoding(ReadBmpHeader(bytes), DecodeBmp(bytes, FuzzLimits));
    return 0;
}
