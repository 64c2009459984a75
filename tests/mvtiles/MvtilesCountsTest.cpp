// mvtiles's messages count one byte as "1 byte", wherever a count of bytes can be one.
#include "MvtilesFixture.h"

namespace {

// One run of mvtiles and what it must give: the size of its input, the arguments, the exit code
// and the text of one stream.
struct CountCase
{
    const char* Name;
    // Zero still writes x.cga, as an empty file, which the case that reads one.bsv uses.
    std::size_t Bytes; // of the file x.cga
    std::vector<std::string> Args;
    int Exit;
    std::string Out; // standard output, or standard error without "mvtiles: "
};

// GoogleTest finds this by argument-dependent lookup and prints the name for a failing case, not
// the struct's raw bytes.
void PrintTo(const CountCase& c, std::ostream* os)
{
    *os << c.Name;
}

class MvtilesCounts : public Mvtiles, public ::testing::WithParamInterface<CountCase>
{
};

} // namespace

TEST_P(MvtilesCounts, OneByteIsSingular)
{
    const CountCase& c = GetParam();
    WriteBytes("x.cga", std::vector<std::uint8_t>(c.Bytes, 0));
    // Eight bytes: the mark FD, then, low byte first, segment B800, offset 0 and length 1, then
    // the one data byte 55.
    WriteBytes("one.bsv", {0xFD, 0x00, 0xB8, 0x00, 0x00, 0x01, 0x00, 0x55});
    EXPECT_EQ(Run(c.Args), c.Exit);
    // The exit code picks the stream: a run that succeeds is matched on standard output, a failed
    // one on standard error with its prefix.
    EXPECT_EQ(c.Exit == ExitOk ? out.str() : err.str(),
              c.Exit == ExitOk ? c.Out : "mvtiles: " + c.Out);
}

// 8193 is 128 * 64 + 1, so that case needs the plural total and the singular remainder in one
// output.
INSTANTIATE_TEST_SUITE_P(
    Messages, MvtilesCounts,
    ::testing::Values(
        CountCase{"InfoOfOneByte",
                  1,
                  {"info", "x.cga"},
                  ExitOk,
                  "x.cga: 1 byte, 0 whole tile records\ntiles not all black: none\n"
                  "warning: 1 byte is not a whole number of 64-byte tile records\n"},
        CountCase{"InfoOfOneByteTooMany",
                  8193,
                  {"info", "x.cga"},
                  ExitOk,
                  "x.cga: 8193 bytes, 128 whole tile records\ntiles not all black: none\n"
                  "warning: 1 byte beyond 8192 is ignored by the editor\n"
                  "warning: 8193 bytes is not a whole number of 64-byte tile records\n"},
        CountCase{"InfoOfADumpOfOneByte",
                  0,
                  {"info", "one.bsv"},
                  ExitOk,
                  "one.bsv: 8 bytes, not a tiles file, and mvtiles frompng and slice refuse it: a "
                  "screen dump of 1 byte, which holds none of the screen's rows\n"},
        CountCase{"ThumbnailOfOneByte",
                  1,
                  {"thumbnail", "x.cga", "t.png", "64"},
                  ExitBadInput,
                  "x.cga: not a tiles bank: 1 byte, where the editor writes whole 64-byte tile "
                  "records\n"},
        CountCase{"TileOfOneByte",
                  1,
                  {"tile", "topng", "x.cga", "t.png"},
                  ExitBadInput,
                  "x.cga: cannot read: it ends after 1 byte; a single-tile file has 256\n"}),
    CaseName());
