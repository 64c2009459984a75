// mvtiles fromsrc of arrays of 2- and 4-byte integers and of structs, in both byte orders and
// interleaved; sprites refused; the options of tosrc and fromsrc refused as bad usage.
#include "MvtilesSourceFixture.h"

// Feeds small C and assembler sources, with the options to read them by, to mvtiles tests, and
// pairs each with the result expected. The first table gives the bytes that must come out and the
// second the error text for sources that cannot be used. The third holds whole command lines,
// which one test body here runs in a folder it has just filled, comparing the folder and the bank
// before and after. A last test joins several type options in one run. A case needs only a new
// table entry, as the test bodies hold nothing particular to one case.
INSTANTIATE_TEST_SUITE_P(
    Integers, MvtilesSourceForms,
    ::testing::Values(
        // Integers of 2 and 4 bytes give their bytes low first, as the 8086 stores them.
        SourceCase{"CShorts",
                   "const unsigned short s[] = {0x1B2C, 0x3D4E};",
                   {"--rows", "1"},
                   {{0x2C, 0x1B, 0x4E, 0x3D}}},
        SourceCase{"CShortsBigEndian",
                   "const short int s[] = {0x1B2C, -2};",
                   {"--rows", "1", "--big-endian"},
                   {{0x1B, 0x2C, 0xFF, 0xFE}}},
        SourceCase{"CStdintAndATypedefOfIt",
                   "#include <stdint.h>\ntypedef uint16_t row_t;\nstatic const row_t s[2] = "
                   "{0x0102};",
                   {"--rows", "1"},
                   {{0x02, 0x01, 0x00, 0x00}}},
        SourceCase{"CWordOfAGameLibrary",
                   "WORD s[] = {0xC0DE, 0xF00D};",
                   {"--rows", "1"},
                   {{0xDE, 0xC0, 0x0D, 0xF0}}},
        SourceCase{"CFourBytes",
                   "const uint32_t s[] = {0x11223344};",
                   {"--rows", "1"},
                   {{0x44, 0x33, 0x22, 0x11}}},
        SourceCase{"CFourBytesBigEndian",
                   "unsigned long int s[] = {4294967295, 0x11223344};",
                   {"--rows", "1", "--big-endian", "--type", "unsigned long int=uint32_t"},
                   {{0xFF, 0xFF, 0xFF, 0xFF}, {0x11, 0x22, 0x33, 0x44}}},
        SourceCase{"CTypeFromAnotherHeader",
                   "#include \"types.h\"\nconst U16 s[] = {0x0102, 0x0304};",
                   {"--rows", "1", "--type", "U16=unsigned short"},
                   {{0x02, 0x01, 0x04, 0x03}}},
        SourceCase{"CTypesGivenAndATypedefOfOne",
                   "typedef PIX row; const row s[] = {0x0102};\nconst int t[] = {0x0304, 6};",
                   {"--rows", "1", "--type", "PIX=uint8_t", "--type", "int=int16_t", "--name", "t"},
                   {{0x04, 0x03, 0x06, 0x00}}},
        SourceCase{"CIntsAsDosCompilersMakeThem",
                   "static const int s[] = {1, -1};",
                   {"--rows", "1", "--type", "int=int16_t"},
                   {{0x01, 0x00, 0xFF, 0xFF}}},
        // Structs give their members one after another; a mask and pixels in turn are taken
        // apart with --interleave.
        SourceCase{"CStructsOfMaskAndPixels",
                   "typedef struct { unsigned short mask; unsigned short pixels; } sprite_t;\n"
                   "const sprite_t sprites_data[] = {{0xFFFF, 0x1234}, {0x0000, 0xABCD}};",
                   {"--rows", "1", "--interleave", "2:1"},
                   {{0x34, 0x12, 0xCD, 0xAB}}},
        SourceCase{"CStructsMasksOnly",
                   "struct cell { uint16_t mask, pixels; };\nconst struct cell s[] = {0xFFFF, "
                   "0x1234, 0x0F0F, 0xABCD};",
                   {"--rows", "1", "--interleave", "2:0"},
                   {{0xFF, 0xFF, 0x0F, 0x0F}}},
        SourceCase{"CStructOfWidthsMixedNumbersRunningOn",
                   "struct row { uint8_t a; uint16_t b; uint8_t c; };\nconst struct row s[] = "
                   "{1, 0x0302, 4, 5, 0x0706, 8};",
                   {"--rows", "1"},
                   {{1, 2, 3, 4}, {5, 6, 7, 8}}},
        SourceCase{"CStructWithAnArrayMemberPadded",
                   "struct spr { unsigned char w; unsigned char px[3]; };\n"
                   "struct spr s[3] = {{4, {1, 2, 3}}, {5, 6}};",
                   {"--rows", "1"},
                   {{4, 1, 2, 3}, {5, 6, 0, 0}, {0, 0, 0, 0}}},
        SourceCase{"CStructWithinAStruct",
                   "typedef struct { uint8_t x, y; } pos;\nconst struct { pos at; uint16_t "
                   "id; } s[] = {{{1, 2}, 0x0403}, {5, 6, 0x0807}};",
                   {"--rows", "1"},
                   {{1, 2, 3, 4}, {5, 6, 7, 8}}},
        SourceCase{"CWordsWhenThereAreNoBytes",
                   "const int n = 2;\nconst float f[] = {1.5};\nconst uint16_t s[] = {0x0102, "
                   "0x0304};",
                   {"--rows", "1"},
                   {{0x02, 0x01, 0x04, 0x03}}},
        SourceCase{
            "CEnumsNamedWithType",
            "enum tile { EMPTY, WALL } s[] = {EMPTY_0, 1, 2, 3};\nenum tile t[] = {4, 5, 6, 7};",
            {"--rows", "1", "--type", "enum tile=uint8_t", "--name", "t"},
            {{4, 5, 6, 7}}},
        SourceCase{"InterleaveThirdOfThree",
                   "const uint8_t s[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};",
                   {"--rows", "1", "--interleave", "3:2"},
                   {{3, 6, 9, 12}}},
        SourceCase{
            "AsmWords", "spr: dw 0102h, 0x0304\n", {"--rows", "1"}, {{0x02, 0x01, 0x04, 0x03}}},
        SourceCase{"AsmWordsBigEndian",
                   "spr DW 0102h, -2\n",
                   {"--rows", "1", "--big-endian"},
                   {{0x01, 0x02, 0xFF, 0xFE}}},
        SourceCase{"AsmDoubleWords",
                   "spr:\n    dd 11223344h\n",
                   {"--rows", "1"},
                   {{0x44, 0x33, 0x22, 0x11}}},
        SourceCase{"AsmMaskAndPixelWordsInTurn",
                   "spr: dw 0FFFFh, 1234h\n     dw 0, 0ABCDh\n",
                   {"--rows", "1", "--interleave", "2:1"},
                   {{0x34, 0x12, 0xCD, 0xAB}}},
        SourceCase{"GasWordsAndBytesMixed",
                   "spr:\n  .byte 1\n  .word 0x0302\n  .byte 4\n",
                   {"--rows", "1"},
                   {{1, 2, 3, 4}}}),
    CaseName());

// The expected texts carry figures worked out from the source, so a changed case needs its message
// worked out again. A 2-byte integer may be written signed or unsigned, hence the joint range
// -32768 to 65535, which 65536 and -32769 miss by one. A bank is 8192 bytes, so with 2:0 the
// source may hold 16384; 8193 shorts make 16386. That count is odd as well, yet the size is what
// must be reported. A 256x64 sprite takes 64 * 64 = 4096 bytes, so 8192 bytes are two sprites, and
// from sprite 1 on the grid has room for one.
INSTANTIATE_TEST_SUITE_P(
    Integers, MvtilesSourceErrors,
    ::testing::Values(
        SourceError{"NamedArrayNotOfIntegers",
                    "float pal[] = {1, 2};\nunsigned char s[] = {1, 2, 3, 4};",
                    {"--name", "pal"},
                    "pal is an array of float, not an integer type"},
        SourceError{"NoArrayOfIntegers",
                    "static const int a[] = {1};\ndouble d[] = {1};\nlong long q[] = {1};",
                    {},
                    "no array of integers: a is an array of int, whose size the compiler "
                    "decides (2 bytes for DOS's compilers, 4 for today's); name it with --type "
                    "int=int16_t or --type int=int32_t; nor are the other 2 arrays"},
        SourceError{"SizeOfTwoWords",
                    "unsigned int s[] = {1};",
                    {},
                    "no array of integers: s is an array of unsigned int, whose size the "
                    "compiler decides (2 bytes for DOS's compilers, 4 for today's); name it "
                    "with --type \"unsigned int=int16_t\" or --type \"unsigned int=int32_t\""},
        SourceError{"TypeNotDefinedHere",
                    "const sprite_t s[] = {1};",
                    {},
                    "no array of integers: s is an array of sprite_t, a type this source does "
                    "not define; name it with --type sprite_t=uint16_t or the integer type it is"},
        SourceError{"StructWithAPointer",
                    "struct p { unsigned char n; const unsigned char *q; };\n"
                    "struct p s[] = {0};\nlong long q[] = {1};",
                    {},
                    "no array of integers: s is an array of struct p, whose member q is of "
                    "unsigned char *, pointers, not integers; nor is the other array"},
        SourceError{"Enum",
                    "enum tile { EMPTY, WALL } s[] = {0, 1};",
                    {},
                    "no array of integers: s is an array of enum tile, whose size the compiler "
                    "decides (an enum's, most often an int's); name it with --type \"enum "
                    "tile=int16_t\" or --type \"enum tile=int32_t\""},
        SourceError{"MemberOfANegativeSize",
                    "struct r { uint8_t px[-4]; } s[] = {0};",
                    {},
                    "no array of integers: s is an array of struct r, whose member px is of "
                    "uint8_t, an array whose size is no plain number"},
        SourceError{"Union",
                    "union u { uint8_t b; uint16_t w; } s[] = {1};",
                    {},
                    "no array of integers: s is an array of union u, a union, which is not read "
                    "(only structs of integers)"},
        SourceError{"AsmQuadWords",
                    "t: dq 1\n",
                    {},
                    "no array of integers: t is an array of dq, which is not read (only db, "
                    "dw, dd and their kin)"},
        SourceError{"WordBeyondItsRange",
                    "unsigned short s[] = {1, 65536};",
                    {},
                    "line 1: 65536 is beyond a 2-byte integer (-32768 to 65535) (in s)"},
        SourceError{"AsmWordBeyondItsRange",
                    "spr: dw 1, -32769",
                    {},
                    "line 1: -32769 is beyond a 2-byte integer (-32768 to 65535) (in spr)"},
        SourceError{"InterleaveOfAPartGroup",
                    "unsigned short s[] = {1, 2, 3};",
                    {"--interleave", "2:1"},
                    "s holds 3 integers, not whole groups of 2 for --interleave 2:1"},
        SourceError{"MoreThanABankInterleaved",
                    "unsigned short s[8193] = {1};",
                    {"--interleave", "2:0"},
                    "line 1: more than 16384 bytes, more than a bank in one integer of every 2 "
                    "(--interleave) (in s)"},
        SourceError{"SpritesOfOneRowOfOneByte",
                    "unsigned char s[3] = {1};",
                    {"--sprite", "8x2", "--rows", "1"},
                    "s holds 3 bytes, not whole sprites of 1 row of 2 bytes (2 each; --rows N "
                    "sets the rows of a sprite)"},
        SourceError{"TooManySpritesFromK",
                    "unsigned char s[8192] = {1};",
                    {"--sprite", "256x64", "--first", "1"},
                    "s holds 2 sprites, but only 1 fit from sprite 1 on (a grid of 2); nothing "
                    "was written"}),
    CaseName());

namespace {

// One command line that must be refused, with the complaint it must draw. It has no source text of
// its own, unlike the cases above, since the test gives every case the same two files.
struct UsageCase
{
    // A bare pointer, so the text must outlive the table of cases; the string literals used here
    // do.
    const char* Name;
    // Handed to Run as it stands, so it starts with the command and names its files, where the
    // tables above list options alone. Cases should name s.c and bank.cga as inputs, because those
    // exist; then a missing input cannot be what gets the command refused.
    std::vector<std::string> Args;
    std::string Line; // standard error without "mvtiles: " and "; see mvtiles --help"
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// UsageCase. Without it a failing case would be shown as a dump of the struct's raw bytes.
void PrintTo(const UsageCase& c, std::ostream* os)
{
    *os << c.Name;
}

// Adds only the parameter to the fixture. WithParamInterface is used rather than TestWithParam
// because MvtilesFromSource is already a GoogleTest fixture, and TestWithParam would bring in a
// second testing::Test base.
class MvtilesSourceUsage : public MvtilesFromSource, public ::testing::WithParamInterface<UsageCase>
{
};

} // namespace

// Refused as bad usage before any file is read or written.
TEST_P(MvtilesSourceUsage, RefusedBeforeAnythingIsWritten)
{
    // The array is of unsigned short and the name U16 does not occur in it, so the --type U16
    // cases are refused for the option's own text and not for how the source uses it.
    WriteText("s.c", "const unsigned short s[] = {1, 2};\n");
    // This bank has two parts to play: the input of the tosrc cases, and the file the fromsrc
    // cases would overwrite if they got as far as writing.
    WriteBytes("bank.cga", BankFile(PatternBank(), 2));
    // Taken after both files are written and before the run; any earlier, and the test's own files
    // would count as a change.
    const auto before = FolderEntries();
    // The bytes are kept as well as the folder's entries, because fromsrc writes to a bank that
    // already exists, and rewriting it need not add or remove a file.
    const auto bank = ReadBytes("bank.cga");
    // These checks are EXPECT, not ASSERT, so a wrong exit code still lets the later ones tell
    // whether the message was wrong or a file was touched.
    EXPECT_EQ(Run(GetParam().Args), ExitBadUsage);
    // Compares the whole of standard error, so a second message or a missing line end fails too.
    // For --rows 17 the text must be "mvtiles: --rows 17: N must be a whole number from 1 to 16;
    // see mvtiles --help" and a newline.
    EXPECT_EQ(err.str(), "mvtiles: " + GetParam().Line + "; see mvtiles --help\n");
    // Catches an out.c begun by a tosrc case before its options were checked, since that file is
    // not there beforehand.
    EXPECT_EQ(FolderEntries(), before);
    // Catches a fromsrc case that changed the bank in place.
    EXPECT_EQ(ReadBytes("bank.cga"), bank);
}

// Many values lie just past a limit, and some limits depend on another option. --rows goes up to
// 16 for a tile but up to the sprite's height with --sprite, so 22 is refused for 32x21. --first
// ends at 127 for tiles, while 8x8 sprites make 256 / 8 = 32 columns by 128 / 8 = 16 rows, 512 in
// all, so 511 is the last. Widths go in steps of 4 because a byte holds 4 pixels, which makes 260
// the first multiple too wide. int is refused as the TYPE for want of a fixed size, though it may
// be the NAME, as in int=int16_t above.
INSTANTIATE_TEST_SUITE_P(
    Options, MvtilesSourceUsage,
    ::testing::Values(
        UsageCase{"SpriteWidthNotOfFour",
                  {"fromsrc", "s.c", "bank.cga", "--sprite", "13x8"},
                  "--sprite 13x8: WxH must be a width that is a multiple of 4 from 4 to 256, x, "
                  "and a height from 1 to 128, such as 32x21"},
        UsageCase{"SpriteTooWide",
                  {"tosrc", "bank.cga", "out.c", "--sprite", "260x8"},
                  "--sprite 260x8: WxH must be a width that is a multiple of 4 from 4 to 256, x, "
                  "and a height from 1 to 128, such as 32x21"},
        UsageCase{"SpriteOfNoHeight",
                  {"tosrc", "bank.cga", "out.c", "--sprite", "8x0"},
                  "--sprite 8x0: WxH must be a width that is a multiple of 4 from 4 to 256, x, "
                  "and a height from 1 to 128, such as 32x21"},
        UsageCase{"SpriteOneNumber",
                  {"fromsrc", "s.c", "bank.cga", "--sprite", "16"},
                  "--sprite 16: WxH must be a width that is a multiple of 4 from 4 to 256, x, "
                  "and a height from 1 to 128, such as 32x21"},
        UsageCase{"RowsOfATile",
                  {"fromsrc", "s.c", "bank.cga", "--rows", "17"},
                  "--rows 17: N must be a whole number from 1 to 16"},
        UsageCase{"RowsOfASprite",
                  {"fromsrc", "s.c", "bank.cga", "--sprite", "32x21", "--rows", "22"},
                  "--rows 22: N must be a whole number from 1 to 21"},
        UsageCase{"FirstTile",
                  {"fromsrc", "s.c", "bank.cga", "--first", "128"},
                  "--first 128: T must be a whole number from 0 to 127"},
        UsageCase{"FirstSprite",
                  {"fromsrc", "s.c", "bank.cga", "--sprite", "8x8", "--first", "512"},
                  "--first 512: K must be a whole number from 0 to 511"},
        UsageCase{"InterleaveKeepsPastTheGroup",
                  {"fromsrc", "s.c", "bank.cga", "--interleave", "2:2"},
                  "--interleave 2:2: N:I must be N, a whole number from 1 to 16, then : and I, "
                  "from 0 to N - 1 (2:1 keeps the second of each pair)"},
        UsageCase{"InterleaveOfNone",
                  {"fromsrc", "s.c", "bank.cga", "--interleave", "0:0"},
                  "--interleave 0:0: N:I must be N, a whole number from 1 to 16, then : and I, "
                  "from 0 to N - 1 (2:1 keeps the second of each pair)"},
        UsageCase{"TypeWithoutItsType",
                  {"fromsrc", "s.c", "bank.cga", "--type", "U16"},
                  "--type U16: NAME=TYPE must be the name a source uses, =, and the integer "
                  "type it stands for, such as U16=\"unsigned short\""},
        UsageCase{"TypeNotAnInteger",
                  {"fromsrc", "s.c", "bank.cga", "--type", "U16=float"},
                  "--type U16=float: TYPE must be a C integer type of 1, 2 or 4 bytes, such as "
                  "uint16_t or \"unsigned short\""},
        UsageCase{"TypeOfNoFixedSize",
                  {"fromsrc", "s.c", "bank.cga", "--type", "U16=int"},
                  "--type U16=int: TYPE must be a C integer type of 1, 2 or 4 bytes, such as "
                  "uint16_t or \"unsigned short\""},
        UsageCase{"TypeNamedTwiceAsTwoTypes",
                  {"fromsrc", "s.c", "bank.cga", "--type", "U16=uint16_t", "--type", "U16=uint8_t"},
                  "--type U16=uint8_t: U16 is given twice, as uint16_t and uint8_t"},
        UsageCase{"NameGivenTwice",
                  {"fromsrc", "s.c", "bank.cga", "--name", "a", "--name", "b"},
                  "--name: given twice, as a and b; it takes one IDENT"},
        UsageCase{"TileAndSprite",
                  {"tosrc", "bank.cga", "out.c", "--tile", "1", "--sprite", "8x8"},
                  "--tile: writes one 16 x 16 tile, so it does not go with --sprite"},
        UsageCase{"ClearWithoutMask",
                  {"tosrc", "bank.cga", "out.c", "--clear"},
                  "--clear: goes with --mask C: it writes the pixels of colour C as 0"}),
    CaseName());

// --type repeats: each name given stands for its own type, and the same one given twice alike
// is no conflict.
TEST_F(MvtilesFromSource, TypeRepeats)
{
    // The struct pair needs both given types at once: w as U16 takes 2 bytes, x and y as U8 one
    // each, which fills a row of 4. The array s uses pair ahead of its typedef and t after it, and
    // a and b hold only 2 bytes each, half a row, so the run must name t.
    WriteText("s.c", "const U16 a[] = {0x0102};\nconst U8 b[] = {3, 4};\nconst pair s[] = "
                     "{0x0605, 7, 8};\ntypedef struct { U16 w; U8 x, y; } pair;\n"
                     "const pair t[] = {0x0605, 7, 8};");
    // The spaces round the = and the run of them inside "unsigned   short" are deliberate: they
    // must not matter. U8=uint8_t comes twice and is accepted, whereas the usage case above that
    // gives U16 two different types is refused. No bank.cga exists yet, so the run has to make it,
    // and ASSERT stops the test here if it did not succeed.
    ASSERT_EQ(Run({"fromsrc", "s.c", "bank.cga", "--rows", "1", "--name", "t", "--type",
                   "U16 = unsigned   short", "--type", "U8=uint8_t", "--type", "U8=uint8_t"}),
              ExitOk)
        << err.str();
    // w is 0x0605 and goes low byte first as 5, 6, then x and y follow as 7 and 8. The whole file
    // is compared, so tiles added after the one written would fail as well.
    EXPECT_EQ(ReadBytes("bank.cga"), Records({{5, 6, 7, 8}}));
}
