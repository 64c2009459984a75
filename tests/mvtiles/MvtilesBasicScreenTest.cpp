// BSAVE screens as BASIC writes them: the byte FD, segment, offset and length words, the memory,
// then its end-of-file byte 1Ah, often of more than the adapter's 16 KiB (BSAVE of 16512, 32000
// or 32767 bytes from B800:0000); what slice and info make of each, and a screen's way through
// slice --pad and back through map --format bsave.
#include "PictureFixtures.h"

namespace {

// Column bands and a diagonal a tile, so that a screen is a few tiles and a mix-up shows.
int BandPixel(int x, int y)
{
    return ((x / 16 + y / 16) % 3 + (x % 16 == y % 16 ? 1 : 0)) & 3;
}

enum class TTailFill
{
    Zeros,
    Repeat,   // the screen's memory again, as the adapter shows it above its 16 KiB
    OneChange // the memory again, but for its last byte
};

// A BSAVE file from B800:0000 whose header gives `length` bytes: the screen's memory, then
// what lies past it, cut to `present` bytes of data when that is given, then `end`.
std::vector<std::uint8_t> BasicFile(std::size_t length, TTailFill fill, const std::string& end,
                                    std::size_t present = 0)
{
    const std::vector<std::uint8_t> memory = ReferenceScreenMemory(BandPixel);
    std::vector<std::uint8_t> file = BsaveHeader(0xB800, 0, length);
    for (std::size_t i = 0; i < length; ++i)
        file.push_back(i < memory.size() || fill != TTailFill::Zeros ? memory[i % memory.size()]
                                                                     : 0);
    if (fill == TTailFill::OneChange)
        file.back() ^= 0x40;
    if (present > 0)
        file.resize(7 + present);
    file.insert(file.end(), end.begin(), end.end());
    return file;
}

const std::string EndByte = "\x1a";
const std::string Refused =
    ", which seems to be a screen larger than the CGA's 16 KiB (a 16-colour PCjr or Tandy "
    "screen), not the CGA's 320 x 200 four-colour screen; if it is a CGA screen saved with extra "
    "bytes, --format bsave reads its first 16 KiB as one";

struct BasicScreenCase
{
    const char* Name;
    std::vector<std::uint8_t> File; // written as in.bsv
    std::vector<std::string> Options;
    std::string Err;  // the warnings when it is read, or the one line of its refusal
    std::string Info; // the last line info gives; not run when empty
    bool Read = true;
};

void PrintTo(const BasicScreenCase& c, std::ostream* os)
{
    *os << c.Name;
}

class MvtilesBasicScreen : public MvtilesPictures,
                           public ::testing::WithParamInterface<BasicScreenCase>
{
};

std::string LastLine(const std::string& text)
{
    const std::string lines = text.substr(0, text.size() - 1);
    return lines.substr(lines.rfind('\n') + 1);
}

} // namespace

// A screen that is read is sliced as its 16 KiB alone would be; a refused one writes nothing;
// and info says which of the two slice does, and why.
TEST_P(MvtilesBasicScreen, IsReadAsTheScreenOrRefusedAndInfoSaysWhich)
{
    const BasicScreenCase& c = GetParam();
    WriteBytes("screen.bsv", ReferenceBsave(BandPixel));
    ASSERT_EQ(Run({"slice", "screen.bsv", "expected.cga", "expected.map", "--pad"}), ExitOk)
        << err.str();
    WriteBytes("in.bsv", c.File);
    const auto before = FolderEntries();
    std::vector<std::string> args = {"slice", "in.bsv", "bank.cga", "level.map", "--pad"};
    args.insert(args.end(), c.Options.begin(), c.Options.end());
    if (c.Read) {
        ASSERT_EQ(Run(args), ExitOk) << err.str();
        EXPECT_EQ(ReadBytes("level.map"), ReadBytes("expected.map"));
        EXPECT_EQ(ReadBytes("bank.cga"), ReadBytes("expected.cga"));
    } else {
        EXPECT_EQ(Run(args), ExitBadInput);
        EXPECT_EQ(FolderEntries(), before);
    }
    EXPECT_EQ(err.str(), c.Err);
    if (c.Info.empty())
        return;
    ASSERT_EQ(Run({"info", "in.bsv"}), ExitOk) << err.str();
    EXPECT_EQ(LastLine(out.str()), c.Info);
}

INSTANTIATE_TEST_SUITE_P(
    Files, MvtilesBasicScreen,
    ::testing::Values(
        BasicScreenCase{"Screen16384",
                        BasicFile(16384, TTailFill::Zeros, EndByte),
                        {},
                        "",
                        "in.bsv: 16392 bytes, a BSAVE memory dump of 16384 bytes from B800:0000 "
                        "(the CGA's screen), not a tiles file; mvtiles slice --pad reads it"},
        BasicScreenCase{"Zeros16385",
                        BasicFile(16385, TTailFill::Zeros, EndByte),
                        {},
                        "",
                        "in.bsv: 16393 bytes, a BSAVE memory dump of 16385 bytes from B800:0000 "
                        "(the CGA's screen, then 1 byte of zeros), not a tiles file; mvtiles "
                        "slice --pad reads it"},
        BasicScreenCase{"Repeat16385",
                        BasicFile(16385, TTailFill::Repeat, EndByte),
                        {},
                        "",
                        "in.bsv: 16393 bytes, a BSAVE memory dump of 16385 bytes from B800:0000 "
                        "(the CGA's screen, then 1 byte that repeats it), not a tiles file; "
                        "mvtiles slice --pad reads it"},
        BasicScreenCase{"Zeros16512",
                        BasicFile(16512, TTailFill::Zeros, EndByte),
                        {},
                        "",
                        "in.bsv: 16520 bytes, a BSAVE memory dump of 16512 bytes from B800:0000 "
                        "(the CGA's screen, then 128 bytes of zeros), not a tiles file; mvtiles "
                        "slice --pad reads it"},
        BasicScreenCase{"Zeros32000",
                        BasicFile(32000, TTailFill::Zeros, EndByte),
                        {},
                        "",
                        "in.bsv: 32008 bytes, a BSAVE memory dump of 32000 bytes from B800:0000 "
                        "(the CGA's screen, then 15616 bytes of zeros), not a tiles file; mvtiles "
                        "slice --pad reads it"},
        BasicScreenCase{"Repeat32000",
                        BasicFile(32000, TTailFill::Repeat, EndByte),
                        {},
                        "",
                        "in.bsv: 32008 bytes, a BSAVE memory dump of 32000 bytes from B800:0000 "
                        "(the CGA's screen, then 15616 bytes that repeat it), not a tiles file; "
                        "mvtiles slice --pad reads it"},
        BasicScreenCase{"Zeros32767",
                        BasicFile(32767, TTailFill::Zeros, ""),
                        {},
                        "",
                        "in.bsv: 32774 bytes, a BSAVE memory dump of 32767 bytes from B800:0000 "
                        "(the CGA's screen, then 16383 bytes of zeros), not a tiles file; mvtiles "
                        "slice --pad reads it"},
        BasicScreenCase{"Repeat32767",
                        BasicFile(32767, TTailFill::Repeat, EndByte),
                        {},
                        "",
                        "in.bsv: 32775 bytes, a BSAVE memory dump of 32767 bytes from B800:0000 "
                        "(the CGA's screen, then 16383 bytes that repeat it), not a tiles file; "
                        "mvtiles slice --pad reads it"},
        // One byte of the tail is the dump's own: it may be a larger screen.
        BasicScreenCase{"Other16512",
                        BasicFile(16512, TTailFill::OneChange, EndByte),
                        {},
                        "mvtiles: in.bsv: a BSAVE file of 16512 bytes at B800:0000" + Refused +
                            "\n",
                        "in.bsv: 16520 bytes, not a tiles file, and mvtiles frompng and slice "
                        "refuse it: a BSAVE file of 16512 bytes at B800:0000" +
                            Refused,
                        false},
        BasicScreenCase{"Other32767",
                        BasicFile(32767, TTailFill::OneChange, EndByte),
                        {},
                        "mvtiles: in.bsv: a BSAVE file of 32767 bytes at B800:0000" + Refused +
                            "\n",
                        "in.bsv: 32775 bytes, not a tiles file, and mvtiles frompng and slice "
                        "refuse it: a BSAVE file of 32767 bytes at B800:0000" +
                            Refused,
                        false},
        BasicScreenCase{"Other32000ReadWithFormat",
                        BasicFile(32000, TTailFill::OneChange, EndByte),
                        {"--format", "bsave"},
                        "mvtiles: warning: in.bsv: the 15616 bytes past the screen's 16384 were "
                        "not read\n",
                        ""},
        // A dump cut short of its length cannot show what its tail holds.
        BasicScreenCase{"CutShort",
                        BasicFile(32000, TTailFill::Zeros, "", 20000),
                        {},
                        "mvtiles: in.bsv: a BSAVE file of 32000 bytes at B800:0000" + Refused +
                            "\n",
                        "",
                        false},
        BasicScreenCase{"CutShortReadWithFormat",
                        BasicFile(32000, TTailFill::Repeat, "", 20000),
                        {"--format", "bsave"},
                        "",
                        ""},
        // After the data, one byte is BASIC's end mark; more are named.
        BasicScreenCase{"TwoEndBytes",
                        BasicFile(16384, TTailFill::Zeros, "\x1a\x1a"),
                        {},
                        "mvtiles: warning: in.bsv: 2 bytes after the 16384 that its BSAVE header "
                        "gives were ignored\n",
                        "it looks like a BSAVE memory dump of 16384 bytes from B800:0000 (the "
                        "CGA's screen) with 2 more bytes after its data, which mvtiles frompng "
                        "and slice read, ignoring those"},
        BasicScreenCase{"BytesAfterALongerScreen",
                        BasicFile(16512, TTailFill::Zeros, EndByte + "more"),
                        {},
                        "mvtiles: warning: in.bsv: 5 bytes after the 16512 that its BSAVE header "
                        "gives were ignored\n",
                        ""},
        BasicScreenCase{"BytesAfterReadWithFormat",
                        BasicFile(16384, TTailFill::Zeros, std::string(40, '\x1a')),
                        {"--format", "bsave"},
                        "mvtiles: warning: in.bsv: 40 bytes after the 16384 that its BSAVE header "
                        "gives were ignored\n",
                        ""}),
    CaseName());

// A 320 x 200 screen padded to 20 x 13 tiles comes back through map --format bsave as the very
// bytes it was, and so does its map of 2-byte cells.
TEST_F(MvtilesPictures, ScreenGoesThroughSlicePadAndBackByteForByte)
{
    const std::vector<std::uint8_t> screen = ReferenceBsave(BandPixel);
    WriteBytes("screen.bsv", screen);
    for (const std::string cell : {"1", "2"}) {
        ASSERT_EQ(Run({"slice", "screen.bsv", "bank" + cell + ".cga", "level.map", "--pad",
                       "--cell", cell}),
                  ExitOk)
            << err.str();
        ASSERT_EQ(ReadBytes("level.map").size(), 20u * 13u * std::stoul(cell));
        ASSERT_EQ(Run({"map", "level.map", "bank" + cell + ".cga", "again.bsv", "--width", "20",
                       "--format", "bsave", "--cell", cell}),
                  ExitOk)
            << err.str();
        EXPECT_EQ(ReadBytes("again.bsv"), screen) << "--cell " << cell;
    }
}
