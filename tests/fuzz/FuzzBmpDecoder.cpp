// libFuzzer target: whole files, as they come, into the BMP header reader and decoder, with and
// without the advice that refuses pixels the run-length coding leaves unset. Nothing may crash,
// a picture decoded keeps every rule of its shape, and with the advice it has no unset pixel.
#include "DecodedPictureChecks.h"
#include "pictures/BmpDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzDecoder(data, size, ReadBmpHeader, DecodeBmp);
    TPictureLimits advised = FuzzLimits;
    advised.UnsetAdvice = "name it";
    const auto decoded = DecodeBmp(std::span<const std::uint8_t>(data, size), advised);
    if (const auto* picture = std::get_if<TDecodedPicture>(&decoded);
        picture && !picture->Unset.empty())
        std::abort();
    return 0;
}
