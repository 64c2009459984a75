// libFuzzer target: each input is a whole source text, read through the source reader's own
// entry point as fromsrc reads it: by default, by a name, and as interleaved big-endian words
// with type names given. Nothing may crash, no array read may hold more than a bank, and no
// message may carry a control character. Then the input's first bytes written out as arrays of
// bytes and of words, in C and in assembler, must read back exactly.
#include "sources/SourceReader.h"
#include "sources/SourceText.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

const std::vector<TSourceReading>& Readings()
{
    static const std::vector<TSourceReading> readings = [] {
        TSourceReading named;
        named.Name = "a";
        TSourceReading words;
        words.BigEndian = true;
        words.Every = 2;
        words.Keep = 1;
        words.Types = {{"U16", "unsigned short"}, {"int", "int16_t"}};
        return std::vector<TSourceReading>{TSourceReading{}, named, words};
    }();
    return readings;
}

void ReadWhole(std::string_view text, const TSourceReading& reading)
{
    const auto read = ReadSourceArray(text, reading);
    if (const auto* array = std::get_if<TSourceArray>(&read);
        array && array->Bytes.size() > MaxArrayBytes)
        std::abort();
    if (const auto* refusal = std::get_if<TRefusal>(&read))
        for (const char c : refusal->Message)
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
                std::abort();
}

void MustReadBack(const std::string& text, const TSourceReading& reading,
                  const std::vector<std::uint8_t>& bytes)
{
    const auto read = ReadSourceArray(text, reading);
    const auto* array = std::get_if<TSourceArray>(&read);
    if (!array || array->Bytes != bytes)
        std::abort();
}

// The bytes as 16-bit words, the first of each pair the low byte or the high one.
std::string WordLines(const std::vector<std::uint8_t>& bytes, bool bigEndian, bool c)
{
    std::string text;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const unsigned word =
            bigEndian ? bytes[i] << 8 | bytes[i + 1] : bytes[i + 1] << 8 | bytes[i];
        char value[16];
        std::snprintf(value, sizeof value, c ? "0x%04x,\n" : "    dw 0%04Xh\n", word);
        text += value;
    }
    return text;
}

void ReadBack(const std::vector<std::uint8_t>& bytes)
{
    const std::string size = std::to_string(bytes.size());
    MustReadBack("const unsigned char t[" + size + "] = {\n" +
                     ByteLines(bytes, 16, TSourceFormat::C) + "};\n",
                 {}, bytes);
    MustReadBack("t:\n" + ByteLines(bytes, 16, TSourceFormat::Asm), {}, bytes);
    if (bytes.empty() || bytes.size() % 2 != 0)
        return;
    TSourceReading bigEndian;
    bigEndian.BigEndian = true;
    for (const bool big : {false, true}) {
        const TSourceReading& reading = big ? bigEndian : TSourceReading{};
        MustReadBack("const uint16_t t[] = {\n" + WordLines(bytes, big, true) + "};\n", reading,
                     bytes);
        MustReadBack("t:\n" + WordLines(bytes, big, false), reading, bytes);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const TSourceReading& reading : Readings())
        ReadWhole(text, reading);
    // The law holds for any bytes; a short run of them keeps each input quick to try.
    constexpr std::size_t readBackBytes = 64;
    if (size > 0)
        ReadBack(std::vector<std::uint8_t>(data, data + std::min(size, readBackBytes)));
    return 0;
}
