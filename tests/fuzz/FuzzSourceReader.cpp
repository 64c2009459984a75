// libFuzzer target: the source reader on any text, most of it behind the start of a C array or
// of assembler data so that the fuzzing reaches the value readers; nothing may crash and no
// array read may hold more than a bank. Then the bytes of the input written out as tosrc writes
// them, in C and in assembler, must read back exactly.
#include "mvtiles/SourceReader.h"
#include "mvtiles/SourceText.h"

#include <cstdlib>
#include <string>

namespace {

void ReadAnyText(const std::string& text, const std::optional<std::string>& name)
{
    const auto read = ReadSourceArray(text, name);
    if (const auto* array = std::get_if<TSourceArray>(&read))
        if (array->Bytes.size() > MaxArrayBytes)
            std::abort();
}

void ReadBack(const std::vector<std::uint8_t>& bytes)
{
    const std::string c = "const unsigned char t[" + std::to_string(bytes.size()) + "] = {\n" +
                          ByteLines(bytes, 16, TSourceFormat::C) + "};\n";
    const std::string asmText = "t:\n" + ByteLines(bytes, 16, TSourceFormat::Asm);
    for (const std::string& text : {c, asmText}) {
        const auto read = ReadSourceArray(text, std::nullopt);
        const auto* array = std::get_if<TSourceArray>(&read);
        if (!array || array->Bytes != bytes)
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const char* const starts[] = {"",
                                         "unsigned char a[] = {",
                                         "static const uint8_t a[2][8] = {{",
                                         "a:\n db ",
                                         "a db ",
                                         ".byte ",
                                         "char x[4] = {1}, a[] = {"};
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string start = size > 0 ? starts[data[0] % 7] : "";
    ReadAnyText(start + text.substr(size > 0 ? 1 : 0), std::nullopt);
    ReadAnyText(text, std::string("a"));
    if (size > 0 && size <= MaxArrayBytes)
        ReadBack(std::vector<std::uint8_t>(data, data + size));
    return 0;
}
