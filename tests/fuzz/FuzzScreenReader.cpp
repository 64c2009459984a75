// libFuzzer target: any bytes, as a BSAVE file or as the screen's memory (--format bsave),
// either are refused or give a 320 x 200 screen of colour numbers that writes back to the same
// memory, with counts of what was not read that the bytes bear out; and the picture recogniser
// takes any bytes.
#include "pictures/BsaveScreen.h"
#include "pictures/PictureFormats.h"

#include <cstdlib>

namespace {

// What the reader says it left unread fits in the bytes it was given.
bool CountsFit(const TScreen& screen, TScreenBytes how, std::size_t size)
{
    if (screen.IgnoredAfterData == 1 || screen.TailBytes >= size)
        return false;
    if (screen.IgnoredAfterData > 0 &&
        BsaveHeaderBytes + screen.DataBytes + screen.IgnoredAfterData != size)
        return false;
    if ((screen.Tail == TScreenTail::None) != (screen.TailBytes == 0))
        return false;
    // A BSAVE file beyond the screen is read only when its tail holds nothing of its own.
    return how == TScreenBytes::ScreenMemory || screen.Tail != TScreenTail::Other;
}

// Every pixel a colour number. Left out of the coverage, whose tracing of each comparison would
// cost this check over 64000 calls an input and guide the fuzzer nowhere.
__attribute__((no_sanitize("coverage"))) bool AllColourNumbers(const std::vector<std::uint8_t>& v)
{
    for (const std::uint8_t n : v)
        if (n > 3)
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::vector<std::uint8_t> bytes(data, data + size);
    (void)ReadPictureHeader(bytes);
    for (const TScreenBytes how : {TScreenBytes::BsaveFile, TScreenBytes::ScreenMemory}) {
        const auto read = ReadScreen(bytes, how);
        const auto* screen = std::get_if<TScreen>(&read);
        if (!screen)
            continue;
        if (screen->Numbers.size() != ScreenWidth * ScreenHeight || screen->MissingRows < 0 ||
            screen->MissingRows > ScreenHeight || !CountsFit(*screen, how, size) ||
            !AllColourNumbers(screen->Numbers))
            std::abort();
        // What was read is what a write gives back: the same pixels, no row missing.
        const auto written = ReadScreen(WriteScreen(screen->Numbers), how);
        const auto* same = std::get_if<TScreen>(&written);
        if (!same || same->Numbers != screen->Numbers || same->MissingRows != 0 ||
            same->Tail != TScreenTail::None || same->IgnoredAfterData != 0)
            std::abort();
    }
    return 0;
}
