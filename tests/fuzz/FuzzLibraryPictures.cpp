// libFuzzer target: BMP, GIF, PCX and LBM files whose headers are well formed enough to reach
// the decoders, with every field and all the data after them from the input, read through
// mvtiles's own entry point (recognising, the size checks, the picture module, transparency and
// padding). Nothing may crash, and a picture read has the size its header declares.
#include "mvtiles/CommandLine.h"
#include "mvtiles/PictureInput.h"
#include "pictures/PictureLibrary.h"

#include "ScratchFile.h"

#include <cstdlib>

namespace {

// A cursor over the fuzzer's bytes, which it does not own. The header makers take their fields
// from the front, and what is left becomes the file's data. Past the end Next gives 0, so even an
// empty input yields a complete header.
struct TFuzzInput
{
    const std::uint8_t* Data;
    std::size_t Size;
    std::size_t At = 0;
    std::uint8_t Next() { return At < Size ? Data[At++] : 0; }
    // Copies the unread bytes and leaves the cursor where it is.
    std::vector<std::uint8_t> Rest() const
    {
        return std::vector<std::uint8_t>(Data + std::min(At, Size), Data + Size);
    }
};

// Low byte first, as BMP, GIF and PCX store numbers: 0x1234 becomes 34 12. Bits above the
// sixteenth are dropped.
void Le16(std::vector<std::uint8_t>& out, unsigned v)
{
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void Le32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    Le16(out, v & 0xFFFF);
    Le16(out, v >> 16);
}

// High byte first, as the IFF chunks of an LBM need: 0x1234 becomes 12 34.
void Be16(std::vector<std::uint8_t>& out, unsigned v)
{
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v));
}

void Be32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    Be16(out, v >> 16);
    Be16(out, v & 0xFFFF);
}

// Sizes near a tile's, where the readers' layouts change.
unsigned Side(TFuzzInput& in)
{
    // Gives 1 to 40, so a side is never 0.
    return 1 + in.Next() % 40u;
}

std::vector<std::uint8_t> Bmp(TFuzzInput& in)
{
    static const unsigned depths[] = {1, 4, 8, 16, 24, 32};
    const unsigned width = Side(in);
    const unsigned height = Side(in);
    const unsigned depth = depths[in.Next() % 6];
    // Chosen apart from the depth, so pairs that do not belong together reach the reader as well.
    const unsigned compression = in.Next() % 4;
    const unsigned colours = in.Next() % 17;
    std::vector<std::uint8_t> bmp = {'B', 'M'};
    Le32(bmp, 0);
    Le32(bmp, 0);
    // The pixels start after the 14-byte file header, the 40-byte info header and 4 bytes a
    // colour: 16 colours give 54 + 64 = 118. The palette itself is not written here; it comes from
    // the input that follows.
    Le32(bmp, 54 + colours * 4);
    Le32(bmp, 40);
    Le32(bmp, width);
    // A negative height marks a picture stored from the top row down. It is negated as an int and
    // stored in two's complement, so 5 becomes 0xFFFFFFFB.
    Le32(bmp, in.Next() & 1 ? height : static_cast<std::uint32_t>(-static_cast<int>(height)));
    Le16(bmp, 1);
    Le16(bmp, depth);
    Le32(bmp, compression);
    Le32(bmp, 0);
    Le32(bmp, 2835);
    Le32(bmp, 2835);
    Le32(bmp, colours);
    Le32(bmp, 0);
    return bmp;
}

std::vector<std::uint8_t> Gif(TFuzzInput& in)
{
    std::vector<std::uint8_t> gif = {'G', 'I', 'F', '8', '9', 'a'};
    Le16(gif, Side(in));
    Le16(gif, Side(in));
    gif.push_back(in.Next()); // flags: a global colour table of 2^(n+1) entries from the data
    gif.push_back(0);
    gif.push_back(0);
    return gif;
}

std::vector<std::uint8_t> Pcx(TFuzzInput& in)
{
    static const std::uint8_t depths[] = {1, 2, 4, 8};
    const unsigned width = Side(in);
    const unsigned height = Side(in);
    const std::uint8_t depth = depths[in.Next() % 4];
    const std::uint8_t planes = static_cast<std::uint8_t>(1 + in.Next() % 4);
    // Version 3 carries no palette, whatever its bytes hold.
    const std::uint8_t version = in.Next() & 1 ? 3 : 5;
    std::vector<std::uint8_t> pcx = {10, version, static_cast<std::uint8_t>(in.Next() & 1), depth};
    Le16(pcx, 0);
    Le16(pcx, 0);
    // PCX stores the last column and row, both inclusive, hence one less than the size.
    Le16(pcx, width - 1);
    Le16(pcx, height - 1);
    Le16(pcx, 72);
    Le16(pcx, 72);
    for (int i = 0; i < 48; ++i)
        pcx.push_back(in.Next());
    pcx.push_back(0);
    pcx.push_back(planes);
    // Bytes a line in each plane: what the width needs, or a little off it.
    Le16(pcx, (width * depth + 7) / 8 + (in.Next() % 3) - 1);
    // 68 bytes are written so far; zeros fill the header up to the fixed 128, where the picture
    // data begins.
    pcx.resize(128, 0);
    return pcx;
}

// Writes the chunks up to the BODY header, which declares restSize; the caller appends the data
// itself.
std::vector<std::uint8_t> Lbm(TFuzzInput& in, std::size_t restSize)
{
    const bool chunky = in.Next() & 1;
    std::vector<std::uint8_t> bmhd;
    Be16(bmhd, Side(in));
    Be16(bmhd, Side(in));
    Be32(bmhd, 0);
    bmhd.push_back(static_cast<std::uint8_t>(chunky ? 8 : 1 + in.Next() % 8)); // planes
    bmhd.push_back(in.Next() % 4);                                             // masking
    bmhd.push_back(in.Next() % 2);                                             // compression
    bmhd.push_back(0);
    Be16(bmhd, in.Next());
    bmhd.insert(bmhd.end(), {10, 11, 0, 40, 0, 40});
    // A count of bytes, three for each of 0 to 16 colours, not a count of entries.
    const std::size_t colours = 3 * (in.Next() % 17u);
    std::vector<std::uint8_t> lbm = {'F', 'O', 'R', 'M'};
    // The FORM length covers all that follows it: the 4-byte type, then each chunk with its 8-byte
    // header. With 20 bytes of BMHD, 48 of colours and a restSize of 100 that is 4 + 28 + 56 + 108
    // = 196.
    Be32(lbm, static_cast<std::uint32_t>(4 + 8 + bmhd.size() + 8 + colours + 8 + restSize));
    lbm.insert(lbm.end(), chunky ? std::initializer_list<std::uint8_t>{'P', 'B', 'M', ' '}
                                 : std::initializer_list<std::uint8_t>{'I', 'L', 'B', 'M'});
    lbm.insert(lbm.end(), {'B', 'M', 'H', 'D'});
    Be32(lbm, static_cast<std::uint32_t>(bmhd.size()));
    lbm.insert(lbm.end(), bmhd.begin(), bmhd.end());
    lbm.insert(lbm.end(), {'C', 'M', 'A', 'P'});
    Be32(lbm, static_cast<std::uint32_t>(colours));
    for (std::size_t i = 0; i < colours; ++i)
        lbm.push_back(in.Next());
    lbm.insert(lbm.end(), {'B', 'O', 'D', 'Y'});
    Be32(lbm, static_cast<std::uint32_t>(restSize));
    return lbm;
}

// No error means no objection, so the shape's own check turns no size away.
std::optional<TPictureError> AnySize(int, int)
{
    return std::nullopt;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // A static initialiser runs once in the process, so the module is set on the first input only,
    // however many follow.
    static const bool module = (UsePictureModuleAt(MVTILES_PICTURES_MODULE), true);
    (void)module;
    TFuzzInput in{data, size};
    const unsigned kind = in.Next() % 4;
    std::vector<std::uint8_t> file = kind == 0   ? Bmp(in)
                                     : kind == 1 ? Gif(in)
                                     : kind == 2 ? Pcx(in)
                                                 : Lbm(in, in.Size - std::min(in.At + 2, in.Size));
    // Each rule takes one input byte, so both must be settled before Rest collects the remainder
    // as file data.
    TPictureRules rules;
    if (in.Next() & 1)
        rules.Transparent = 1;
    if (in.Next() & 1)
        rules.Pad = 2;
    const auto rest = in.Rest();
    file.insert(file.end(), rest.begin(), rest.end());
    // ReadPicture is given a file and not bytes, so the input goes through a scratch file.
    WriteScratch(file.data(), file.size());

    const TPictureShape shape{64, 64, "a fuzzed picture", AnySize};
    // InputError is the proper way to refuse a bad file and ends the run quietly. Any other
    // exception leaves the target and counts as a finding.
    try {
        const TReadPicture picture = ReadPicture(ScratchFile(), shape, rules);
        const TPictureHeader header = ReadPictureHeader(file);
        // Padding rounds a side up to a multiple of 16: 17 becomes 32 / 16 * 16 = 32, and 16 stays
        // 16.
        const int width = rules.Pad ? (header.Width + 15) / 16 * 16 : header.Width;
        const int height = rules.Pad ? (header.Height + 15) / 16 * 16 : header.Height;
        if (picture.Numbers.Width != width || picture.Numbers.Height != height ||
            picture.Numbers.Numbers.size() != PixelCount(width, height))
            std::abort();
        (void)PictureToTiles(picture.Numbers);
    } catch (const InputError&) {
    }
    return 0;
}
