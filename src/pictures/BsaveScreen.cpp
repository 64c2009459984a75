// Reading and writing BSAVE dumps of the CGA's four-colour screen.
#include "pictures/BsaveScreen.h"

#include "core/Counts.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <optional>

namespace {

constexpr std::uint32_t CgaMemory = 0xB8000;
constexpr std::size_t RowBytes = ScreenWidth / 4;
constexpr std::size_t OddRows = 0x2000;
const char* const NotTheScreen = ", not the CGA's 320 x 200 four-colour screen";

std::size_t RowStart(int y)
{
    return (y & 1 ? OddRows : 0) + static_cast<std::size_t>(y / 2) * RowBytes;
}

struct THeader
{
    unsigned Segment;
    unsigned Offset;
    std::size_t Length;
    std::uint32_t Address; // linear
};

std::optional<THeader> HeaderOf(const std::vector<std::uint8_t>& bytes)
{
    if (bytes.size() < BsaveHeaderBytes || bytes[0] != 0xFD)
        return std::nullopt;
    const unsigned segment = bytes[1] | bytes[2] << 8;
    const unsigned offset = bytes[3] | bytes[4] << 8;
    return THeader{segment, offset, std::size_t{bytes[5]} | std::size_t{bytes[6]} << 8,
                   segment * 16u + offset};
}

bool StartsInScreen(const THeader& header)
{
    return header.Address >= CgaMemory && header.Address < CgaMemory + ScreenMemoryBytes;
}

// Whether the dump starts in the screen's 16 KiB and goes on past them.
bool RunsPastScreen(const THeader& header)
{
    return StartsInScreen(header) && header.Address - CgaMemory + header.Length > ScreenMemoryBytes;
}

// A header in front of the screen's memory, as --format bsave may meet one: an address in the
// screen's 16 KiB, and no more bytes than it says, a DOS end-of-file byte aside. A file longer
// than the memory cannot be the memory alone, so its header stands whatever follows the data.
bool HeadsScreenMemory(const THeader& header, std::size_t size)
{
    return StartsInScreen(header) &&
           (header.Length + BsaveHeaderBytes + 1 >= size || size > ScreenMemoryBytes);
}

std::string Address(const THeader& header)
{
    char text[16];
    std::snprintf(text, sizeof text, "%04X:%04X", header.Segment, header.Offset);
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

// The four colour numbers of each byte, leftmost first.
const std::array<std::array<std::uint8_t, 4>, 256> FourPixels = [] {
    std::array<std::array<std::uint8_t, 4>, 256> table{};
    for (unsigned b = 0; b < 256; ++b)
        table[b] = {static_cast<std::uint8_t>(b >> 6), static_cast<std::uint8_t>(b >> 4 & 3),
                    static_cast<std::uint8_t>(b >> 2 & 3), static_cast<std::uint8_t>(b & 3)};
    return table;
}();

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
        std::uint8_t* pixel = screen.Numbers.data() + static_cast<std::size_t>(y) * ScreenWidth;
        for (std::size_t b = 0; b < RowBytes; ++b, pixel += 4)
            std::memcpy(pixel, FourPixels[memory[start + b]].data(), 4);
    }
    return screen;
}

// A dump that holds some of the screen's rows; one without any is no screen but a mistake.
TReadResult<TScreen> SomeRows(TScreen screen, std::size_t length)
{
    if (screen.MissingRows < ScreenHeight)
        return screen;
    return TRefusal{"a screen dump of " + CountOf(length, "byte", "bytes") +
                    ", which holds none of the screen's rows"};
}

// What the data holds from `inScreen` to `present`; a repeat is judged only of a dump from the
// screen's start, whose every byte there lies 16 KiB after one of the dump's own.
TScreenTail TailOf(const std::uint8_t* data, std::size_t inScreen, std::size_t present,
                   bool fromStart)
{
    if (present <= inScreen)
        return TScreenTail::None;
    if (std::all_of(data + inScreen, data + present, [](std::uint8_t b) { return b == 0; }))
        return TScreenTail::Zeros;
    if (!fromStart)
        return TScreenTail::Other;
    for (std::size_t i = inScreen; i < present; ++i)
        if (data[i] != data[i - ScreenMemoryBytes])
            return TScreenTail::Other;
    return TScreenTail::Repeat;
}

TReadResult<TScreen> ReadMemory(const std::vector<std::uint8_t>& bytes)
{
    if (bytes.size() > ScreenMemoryBytes)
        return TRefusal{std::to_string(bytes.size()) + " bytes, more than the " +
                        std::to_string(ScreenMemoryBytes) + " of the CGA's screen memory"};
    return SomeRows(Unpack(bytes.data(), bytes.size(), 0), bytes.size());
}

TReadResult<TScreen> ReadBsave(const std::vector<std::uint8_t>& bytes, const THeader& header,
                               TScreenBytes how)
{
    if (header.Length == 0)
        return TRefusal{"a BSAVE file that holds no bytes (its length is 0)"};
    const std::uint8_t* data = bytes.data() + BsaveHeaderBytes;
    const std::size_t present = std::min(header.Length, bytes.size() - BsaveHeaderBytes);
    const bool fromStart = header.Address == CgaMemory;
    const bool longer = RunsPastScreen(header);
    const std::size_t inScreen =
        longer ? std::min(present, ScreenMemoryBytes - (header.Address - CgaMemory)) : present;
    const TScreenTail tail = TailOf(data, inScreen, present, fromStart);
    // A longer dump is the screen only when all of it is there to judge.
    const bool savedLonger = fromStart && present == header.Length && tail != TScreenTail::Other;
    if (!longer || !(how == TScreenBytes::ScreenMemory || savedLonger)) {
        const std::string other = OtherMode(header.Address, header.Length);
        if (!other.empty())
            return TRefusal{"a BSAVE file of " + CountOf(header.Length, "byte", "bytes") + " at " +
                            Address(header) + ", which seems to be " + other + NotTheScreen +
                            (longer ? "; if it is a CGA screen saved with extra bytes, --format "
                                      "bsave reads its first 16 KiB as one"
                                    : "")};
    }
    auto read = SomeRows(Unpack(data, inScreen, header.Address - CgaMemory), present);
    if (auto* screen = std::get_if<TScreen>(&read)) {
        screen->Tail = tail;
        screen->TailBytes = present - inScreen;
        screen->DataBytes = header.Length;
        const std::size_t after = bytes.size() - BsaveHeaderBytes - present;
        screen->IgnoredAfterData = after > 1 ? after : 0;
    }
    return read;
}

} // namespace

TReadResult<TScreen> ReadScreen(const std::vector<std::uint8_t>& bytes, TScreenBytes how)
{
    const auto header = HeaderOf(bytes);
    if (how == TScreenBytes::ScreenMemory && !(header && HeadsScreenMemory(*header, bytes.size())))
        return ReadMemory(bytes);
    if (!header)
        return TRefusal{"not a BSAVE file"};
    return ReadBsave(bytes, *header, how);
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
    const std::uint8_t* pixel = numbers.data();
    for (int y = 0; y < ScreenHeight; ++y)
        for (std::size_t b = 0; b < RowBytes; ++b) {
            unsigned byte = 0;
            for (int i = 0; i < 4; ++i)
                byte = byte << 2 | (*pixel++ & 3u);
            file[BsaveHeaderBytes + RowStart(y) + b] = static_cast<std::uint8_t>(byte);
        }
    return file;
}
