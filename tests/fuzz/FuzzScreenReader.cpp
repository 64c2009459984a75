// libFuzzer target: any bytes, as a BSAVE file or as raw screen memory, either are refused or
// give a 320 x 200 screen of colour numbers that writes back to the same memory; and the
// picture recogniser takes any bytes.
#include "pictures/BsaveScreen.h"
#include "pictures/PictureFormats.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::vector<std::uint8_t> bytes(data, data + size);
    (void)ReadPictureHeader(bytes);
    for (const bool raw : {false, true}) {
        const auto read = ReadScreen(bytes, raw);
        const auto* screen = std::get_if<TScreen>(&read);
        if (!screen)
            continue;
        if (screen->Numbers.size() != ScreenWidth * ScreenHeight || screen->MissingRows < 0 ||
            screen->MissingRows > ScreenHeight)
            std::abort();
        for (const std::uint8_t v : screen->Numbers)
            if (v > 3)
                std::abort();
        // What was read is what a write gives back: the same pixels, no row missing.
        const auto again = ReadScreen(WriteScreen(screen->Numbers), false);
        const auto* same = std::get_if<TScreen>(&again);
        if (!same || same->Numbers != screen->Numbers || same->MissingRows != 0)
            std::abort();
    }
    return 0;
}
