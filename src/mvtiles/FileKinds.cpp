// Signatures and sizes of the files people mistake for tiles files: BSAVE memory dumps, the
// pictures the picture commands read, screen dumps and single-tile files.
#include "mvtiles/FileKinds.h"

#include "core/Counts.h"
#include "mvtiles/PictureReaders.h"
#include "pictures/BsaveScreen.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

namespace {

constexpr std::uint64_t CgaScreenBytes = 16384;

unsigned Word(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    return bytes[at] | unsigned{bytes[at + 1]} << 8;
}

std::uint32_t LongWord(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    return Word(bytes, at) | std::uint32_t{Word(bytes, at + 2)} << 16;
}

bool StartsWith(const std::vector<std::uint8_t>& bytes, std::string_view text, std::size_t at = 0)
{
    return bytes.size() >= at + text.size() &&
           std::equal(text.begin(), text.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at),
                      [](char c, std::uint8_t b) { return static_cast<std::uint8_t>(c) == b; });
}

// What the screen reader found past a longer screen's 16 KiB.
std::string TailText(const TScreen& screen)
{
    const std::string count = CountOf(screen.TailBytes, "byte", "bytes");
    if (screen.Tail == TScreenTail::Zeros)
        return ", then " + count + " of zeros";
    if (screen.Tail == TScreenTail::Repeat)
        return ", then " + count + (screen.TailBytes == 1 ? " that repeats it" : " that repeat it");
    return "";
}

// BASIC's BSAVE, judged as the picture readers judge it. Sure when the header's length agrees
// with the file's, which may end in one more byte (the end-of-file mark BASIC writes); a file
// longer still may be a bank that starts with FD, or a dump with bytes after it.
std::optional<TFileKind> Bsave(const std::vector<std::uint8_t>& head,
                               std::optional<std::uint64_t> size)
{
    if (head.size() < BsaveHeaderBytes || head[0] != 0xFD || !size)
        return std::nullopt;
    const unsigned length = Word(head, 5);
    if (*size < BsaveHeaderBytes + length)
        return std::nullopt;
    const std::uint64_t after = *size - BsaveHeaderBytes - length;
    const bool sure = after <= 1;
    const std::string more = " with " + std::to_string(after) + " more bytes after its data";
    const auto read = ReadScreen(head, TScreenBytes::BsaveFile);
    if (const auto* refusal = std::get_if<TRefusal>(&read))
        return TFileKind{(sure ? "not a tiles file, and mvtiles frompng and slice refuse it: "
                               : "a BSAVE file" + more +
                                     ", which mvtiles frompng and slice "
                                     "refuse: ") +
                             refusal->Message,
                         sure};
    char where[16];
    std::snprintf(where, sizeof where, "%04X:%04X", Word(head, 1), Word(head, 3));
    const std::string what = "a BSAVE memory dump of " + CountOf(length, "byte", "bytes") +
                             " from " + where + " (the CGA's screen" +
                             TailText(std::get<TScreen>(read)) + ")";
    return TFileKind{sure ? what + ", not a tiles file; " + PictureReadersOf(head)
                          : what + more + ", which mvtiles frompng and slice read, ignoring those",
                     sure};
}

} // namespace

std::optional<std::string> PictureSignature(const std::vector<std::uint8_t>& head)
{
    if (StartsWith(head, "\x89PNG\r\n\x1a\n"))
        return "a PNG";
    if (StartsWith(head, "GIF87a") || StartsWith(head, "GIF89a"))
        return "a GIF";
    if (StartsWith(head, "FORM") && (StartsWith(head, "ILBM", 8) || StartsWith(head, "PBM ", 8)))
        return "an LBM (IFF)";
    // BMP: "BM", two reserved words of zero, and one of the known sizes of its second header.
    if (StartsWith(head, "BM") && head.size() >= 18 && LongWord(head, 6) == 0) {
        const std::uint32_t info = LongWord(head, 14);
        if (info == 12 || info == 40 || info == 52 || info == 56 || info == 108 || info == 124)
            return "a BMP";
    }
    // PCX: maker 10, a known version, run-length coding, a pixel depth, the reserved byte and
    // a count of planes, all in its 128-byte header.
    if (head.size() >= 128 && head[0] == 10 && (head[1] <= 5 && head[1] != 1) && head[2] == 1 &&
        (head[3] == 1 || head[3] == 2 || head[3] == 4 || head[3] == 8) && head[64] == 0 &&
        head[65] >= 1 && head[65] <= 4)
        return "a PCX";
    return std::nullopt;
}

std::optional<TFileKind> KindOfFile(const std::vector<std::uint8_t>& head,
                                    std::optional<std::uint64_t> size)
{
    if (auto bsave = Bsave(head, size))
        return bsave;
    if (const auto format = PictureSignature(head))
        return TFileKind{*format + " picture, not a tiles file; " + PictureReadersOf(head), true};
    if (size == CgaScreenBytes)
        return TFileKind{"a CGA screen dump (16384 bytes): mvtiles frompng and slice read one "
                         "with --format bsave",
                         false};
    if (size == 256 && head.size() == 256 &&
        std::all_of(head.begin(), head.end(), [](std::uint8_t b) { return b <= 3; }))
        return TFileKind{"a single-tile file (256 bytes of colours 0 to 3): mvtiles tile topng "
                         "reads one",
                         false};
    return std::nullopt;
}

std::size_t BytesToTellKind(const std::vector<std::uint8_t>& head)
{
    if (head.size() < BsaveHeaderBytes || head[0] != 0xFD)
        return 0;
    return BsaveHeaderBytes + Word(head, 5) + 2;
}
