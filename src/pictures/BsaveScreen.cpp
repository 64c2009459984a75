// Reading and writing BSAVE dumps of the CGA's four-colour screen.
#include "pictures/BsaveScreen.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr std::uint32_t CgaMemory = 0xB8000;
constexpr std::size_t RowBytes = ScreenWidth / 4;
constexpr std::size_t OddRows = 0x2000;

std::size_t RowStart(int y)
{
    return (y & 1 ? OddRows : 0) + static_cast<std::size_t>(y / 2) * RowBytes;
}

std::string Address(unsigned segment, unsigned offset)
{
    char text[16];
    std::snprintf(text, sizeof text, "%04X:%04X", segment, offset);
    return text;
}

// What a BSAVE of `length` bytes from the linear address seems to hold, when it is not the
// CGA's four-colour screen; empty when it may be. A 640 x 200 two-colour screen has the same
// address and bytes, so it cannot be told apart.
std::string OtherMode(std::uint32_t address, std::size_t length)
{
    if (address >= 0xA0000 && address < 0xB0000)
        return address == 0xA0000 && length == 64000 ? "the VGA's 320 x 200 screen of 256 colours"
                                                     : "an EGA or VGA screen";
    if (address >= 0xB0000 && address < CgaMemory)
        return "the monochrome adapter's text or a Hercules screen";
    if (address < CgaMemory || address >= CgaMemory + 0x8000)
        return "memory that is no screen";
    if (address == CgaMemory && (length == 2000 || length == 4000))
        return "a text screen of " + std::to_string(length / 50) + " x 25 characters";
    if (address - CgaMemory + length > ScreenMemoryBytes)
        return "a screen larger than the CGA's 16 KiB (a 16-colour PCjr or Tandy screen)";
    return "";
}

TScreen Unpack(const std::uint8_t* data, std::size_t length, std::size_t at)
{
    std::vector<std::uint8_t> memory(ScreenMemoryBytes, 0);
    std::copy(data, data + std::min(length, ScreenMemoryBytes - at),
              memory.begin() + static_cast<std::ptrdiff_t>(at));
    TScreen screen{std::vector<std::uint8_t>(ScreenWidth * ScreenHeight), 0};
    for (int y = 0; y < ScreenHeight; ++y) {
        const std::size_t start = RowStart(y);
        if (start < at || start + RowBytes > at + length)
            ++screen.MissingRows;
        for (int x = 0; x < ScreenWidth; ++x)
            screen.Numbers[static_cast<std::size_t>(y * ScreenWidth + x)] =
                static_cast<std::uint8_t>(
                    memory[start + static_cast<std::size_t>(x / 4)] >> (6 - 2 * (x % 4)) & 3);
    }
    return screen;
}

// A dump that holds some of the screen's rows; one without any is no screen but a mistake.
std::variant<TScreen, std::string> SomeRows(TScreen screen, std::size_t length)
{
    if (screen.MissingRows < ScreenHeight)
        return screen;
    return "a screen dump of " + std::to_string(length) + (length == 1 ? " byte" : " bytes") +
           ", which holds none of the screen's rows";
}

} // namespace

std::variant<TScreen, std::string> ReadScreen(const std::vector<std::uint8_t>& bytes, bool raw)
{
    if (raw) {
        if (bytes.size() > ScreenMemoryBytes)
            return std::to_string(bytes.size()) + " bytes, more than the " +
                   std::to_string(ScreenMemoryBytes) + " of the CGA's screen memory";
        return SomeRows(Unpack(bytes.data(), bytes.size(), 0), bytes.size());
    }
    if (bytes.size() < BsaveHeaderBytes || bytes[0] != 0xFD)
        return std::string("not a BSAVE file");
    const unsigned segment = bytes[1] | bytes[2] << 8;
    const unsigned offset = bytes[3] | bytes[4] << 8;
    const std::size_t length = bytes[5] | bytes[6] << 8;
    const std::uint32_t address = segment * 16u + offset;
    if (length == 0)
        return "a BSAVE file that holds no bytes (its length is 0)";
    const std::string other = OtherMode(address, length);
    if (!other.empty())
        return "a BSAVE file of " + std::to_string(length) + " bytes at " +
               Address(segment, offset) + ", which seems to be " + other +
               ", not the CGA's 320 x 200 four-colour screen";
    const std::size_t present = std::min(length, bytes.size() - BsaveHeaderBytes);
    return SomeRows(Unpack(bytes.data() + BsaveHeaderBytes, present, address - CgaMemory), present);
}

std::vector<std::uint8_t> WriteScreen(const std::vector<std::uint8_t>& numbers)
{
    // Sized at once: GCC 12 takes a resize after a short initialiser list for an overflow.
    std::vector<std::uint8_t> file(BsaveHeaderBytes + ScreenMemoryBytes, 0);
    const std::uint8_t header[BsaveHeaderBytes] = {
        0xFD,
        0x00,
        0xB8,
        0x00,
        0x00,
        static_cast<std::uint8_t>(ScreenMemoryBytes & 0xFF),
        static_cast<std::uint8_t>(ScreenMemoryBytes >> 8)};
    std::copy(header, header + BsaveHeaderBytes, file.begin());
    for (int y = 0; y < ScreenHeight; ++y)
        for (int x = 0; x < ScreenWidth; ++x)
            file[BsaveHeaderBytes + RowStart(y) + static_cast<std::size_t>(x / 4)] |=
                static_cast<std::uint8_t>(
                    (numbers[static_cast<std::size_t>(y * ScreenWidth + x)] & 3)
                    << (6 - 2 * (x % 4)));
    return file;
}
