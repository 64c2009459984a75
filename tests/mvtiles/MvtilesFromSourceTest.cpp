// mvtiles fromsrc: byte arrays of C and assembler sources, in the forms games write them, read
// into a bank; tosrc's own output read back byte for byte; masks against a reference.
#include "MvtilesSourceFixture.h"

namespace {

// One row of a tile: 4 bytes of 2-bit pixels. 0x1B is also 27, 033 and binary 00011011, so the
// cases below can write the same byte in each base and expect the same row.
const std::vector<std::uint8_t> Four1B = {0x1B, 0x1B, 0x1B, 0x1B};

// Sprites of 15 rows, numbered byte by byte, as a C array.
std::string FifteenRowSprites()
{
    // A row is 4 bytes, so 15 rows make 60. Sprite 0 holds 1 to 60 and sprite 1 holds 61 to 120:
    // no number is zero, repeats or passes 255, so a lost, moved or padded byte shows in the
    // comparison.
    std::string text = "/* two sprites of 15 rows */\nconst unsigned char sprites[2][60] = {\n";
    for (int s = 0; s < 2; ++s) {
        text += "  {";
        // The comma is left out after the last number, i = 59, so the list closes right behind it.
        for (int i = 0; i < 60; ++i)
            text += std::to_string(s * 60 + i + 1) + (i < 59 ? ", " : "");
        text += "},\n";
    }
    return text + "};\n";
}

// Structs of 64 members of `inner`, each within the next, `levels` deep; the last is L<levels-1>.
std::string NestedStructs(const std::string& inner, int levels)
{
    std::string text;
    std::string member = inner;
    for (int level = 0; level < levels; ++level) {
        text += "typedef struct {";
        for (int i = 0; i < 64; ++i)
            text += " " + member + " m" + std::to_string(i) + ";";
        // Renamed after the members are written and before the closing name: the members must use
        // the level below, or the struct would contain itself.
        member = "L" + std::to_string(level);
        text += " } " + member + ";\n";
    }
    return text;
}

// Counts up from `from`, as the sprites above do; the cast would wrap past 255, which the cases'
// highest value, 120, does not reach.
std::vector<std::uint8_t> Numbered(int from, int count)
{
    std::vector<std::uint8_t> bytes;
    for (int i = 0; i < count; ++i)
        bytes.push_back(static_cast<std::uint8_t>(from + i));
    return bytes;
}

} // namespace

// The tiles land in a new bank from tile T on, and the bank ends at the last tile written.
TEST_P(MvtilesSourceForms, ReadIntoTheBank)
{
    // The folder is fresh, so bank.cga does not exist until this run makes it, and nothing but the
    // source can account for its bytes.
    const SourceCase& c = GetParam();
    WriteText("sprite.src", c.Source);
    std::vector<std::string> args = {"fromsrc", "sprite.src", "bank.cga"};
    // The case's options go last, behind the source and the bank, which fromsrc takes by position.
    args.insert(args.end(), c.Options.begin(), c.Options.end());
    ASSERT_EQ(Run(args), ExitOk) << err.str();
    // A source that is read must also be read without a warning; the exit code alone would let one
    // pass.
    EXPECT_EQ(err.str(), "");
    // The whole file is compared, its length included, so a tile too many fails as surely as a
    // wrong byte.
    EXPECT_EQ(ReadBytes("bank.cga"), Records(c.Tiles));
}

// Most cases use --rows 1, so that 4 bytes make a whole tile and the expected bytes stay short. In
// s[4][2] = {1, 2, {3}, 4, 5} the numbers 1, 2 fill the first element, {3} the second with a zero
// behind it, 4, 5 the third, and the fourth is zeros: 1 2 3 0, then 4 5 0 0. For assembler,
// 0b11011 is binary, yet 0bh ends in h and so is hex, 11. With --first 2 a new bank gets two black
// tiles ahead of the one read.
INSTANTIATE_TEST_SUITE_P(
    Forms, MvtilesSourceForms,
    ::testing::Values(
        SourceCase{"CHex",
                   "const unsigned char spr[4] = { 0x1b, 0x2C, 0X3d, 0xFF, };\n",
                   {"--rows", "1"},
                   {{0x1B, 0x2C, 0x3D, 0xFF}}},
        SourceCase{"CEveryBase",
                   "unsigned char s[] = {27, 033, 0b11011, 0x1Bu};",
                   {"--rows", "1"},
                   {Four1B}},
        SourceCase{"CSignedWithNegatives",
                   "signed char s[] = {-1, -128, 127, +5};",
                   {"--rows", "1"},
                   {{0xFF, 0x80, 0x7F, 0x05}}},
        SourceCase{"CCommentsAndPreprocessorLines",
                   "#include <stdint.h>\n#define N \\\n  4 /* {9} */\n// a {0x99} comment\n"
                   "static const uint8_t s[N] = { /* {9, 9} */ 1, 2, // 7,\n 3, 4 };\n",
                   {"--rows", "1"},
                   {{1, 2, 3, 4}}},
        SourceCase{"CDeclaredSizePadsWithZeros",
                   "unsigned char s[8] = {1, 2};",
                   {"--rows", "1"},
                   {{1, 2, 0, 0}, {0, 0, 0, 0}}},
        SourceCase{"CListsWithinListsPadEachOne",
                   "const unsigned char s[2][4] = {{1}, {2, 3}};",
                   {"--rows", "1"},
                   {{1, 0, 0, 0}, {2, 3, 0, 0}}},
        SourceCase{"CFirstArrayOfBytes",
                   "const unsigned short palette[] = {1, 2};\nconst unsigned char s[] = {5, 6, 7, "
                   "8};\nconst unsigned char t[] = {9, 9, 9, 9};\n",
                   {"--rows", "1"},
                   {{5, 6, 7, 8}}},
        SourceCase{"CArrayNamedAmongDeclarators",
                   "static unsigned char a[] = {1, 1, 1, 1}, b[4] = {2, 2, 2, 2};",
                   {"--rows", "1", "--name", "b"},
                   {{2, 2, 2, 2}}},
        SourceCase{"CDeclarationBeforeItsDefinition",
                   "extern const unsigned char s[4];\nconst unsigned char s[4] = {9, 9, 9, 9};",
                   {"--rows", "1"},
                   {{9, 9, 9, 9}}},
        SourceCase{"CAfterAFunction",
                   "int f(void) { int x[2] = {7, 7}; return x[0]; }\n"
                   "BYTE s[] = {1, 2, 3, 4};",
                   {"--rows", "1", "--name", "s"},
                   {{1, 2, 3, 4}}},
        SourceCase{"CTypeOfTheFilesOwn",
                   "typedef unsigned char pixels;\ntypedef pixels sprite_row;\n"
                   "static sprite_row far s[] = {1, 2, 3, 4};",
                   {"--rows", "1"},
                   {{1, 2, 3, 4}}},
        SourceCase{"CFifteenRowSprites",
                   FifteenRowSprites(),
                   {"--rows", "15"},
                   {Numbered(1, 60), Numbered(61, 60)}},
        SourceCase{"CFromTileT",
                   "unsigned char s[] = {0x1B, 0x1B, 0x1B, 0x1B};",
                   {"--rows", "1", "--first", "2"},
                   {{}, {}, Four1B}},
        SourceCase{"NasmEveryForm",
                   "; a sprite\nspr:\n    db 0x1B, $1B, 1Bh, 00011011b\n",
                   {"--rows", "1"},
                   {Four1B}},
        SourceCase{"NasmBinaryPrefixAndSmallHex",
                   "spr: db 0b11011, 0bh, 0Bh, 11b",
                   {"--rows", "1"},
                   {{0x1B, 0x0B, 0x0B, 0x03}}},
        SourceCase{"UpperCaseOverLines",
                   "SPR: DB 27, 27\n\n     DB 27,27 ; the rest\n",
                   {"--rows", "1"},
                   {Four1B}},
        SourceCase{"MasmLabel",
                   "sprite db 01Bh, 0FFh, 0ah, 10b\n",
                   {"--rows", "1"},
                   {{0x1B, 0xFF, 0x0A, 0x02}}},
        SourceCase{"GasByte",
                   ".section .data\nspr:\n  .byte 0x1b, 0x1b # gas\n  .byte 27, 27\n",
                   {"--rows", "1"},
                   {Four1B}},
        SourceCase{"AsmNamedAfterAConstant",
                   "N equ 2\nfirst: db 1, 1, 1, 1\nsecond:\n  db 2, 2, 2, 2\n",
                   {"--rows", "1", "--name", "second"},
                   {{2, 2, 2, 2}}},
        SourceCase{"AsmCodeEndsTheData",
                   "spr: db 1, 2, 3, 4\n  mov ax, 5\n  db 9, 9, 9, 9\n",
                   {"--rows", "1"},
                   {{1, 2, 3, 4}}},
        SourceCase{"AsmBytesChosenBeforeTheLabelAfterThem",
                   "a: dw 1\nt:\n  db 1, 2, 3, 4\nm db 5\n",
                   {"--rows", "1"},
                   {{1, 2, 3, 4}}},
        SourceCase{"AsmWordsBeforeTheBytes",
                   "pal: dw 1, 2\nspr: db -1, -128, 0, 255\n",
                   {"--rows", "1"},
                   {{0xFF, 0x80, 0x00, 0xFF}}},
        // Numbers run on across the elements they fill, and a list in braces fills one.
        SourceCase{"CNumbersAndListsMixedAsCLaysThem",
                   "unsigned char s[4][2] = {1, 2, {3}, 4, 5};",
                   {"--rows", "1"},
                   {{1, 2, 3, 0}, {4, 5, 0, 0}}},
        SourceCase{"CBracesAroundANumber",
                   "unsigned char s[4] = {{1}, 2, {3}, 4};",
                   {"--rows", "1"},
                   {{1, 2, 3, 4}}},
        // A size named by a macro is the number the source defines it as, else the lists'.
        SourceCase{"CSizesFromMacrosDefinedAsTheListsAre",
                   "#define N 2\n#define M 2\nunsigned char s[N][M] = {{1, 2}, {3, 4}};",
                   {"--rows", "1"},
                   {{1, 2, 3, 4}}},
        SourceCase{"CSizeFromAMacroPadsShorterLists",
                   "#define M \\\n  4 // bytes a row\nunsigned char s[2][M] = {{1, 2}, {3, 4}};",
                   {"--rows", "1"},
                   {{1, 2, 0, 0}, {3, 4, 0, 0}}},
        SourceCase{"CSizesFromMacrosDefinedElsewhereTakenFromTheLists",
                   "unsigned char s[N][M] = {{1, 2}, {3, 4}};",
                   {"--rows", "1"},
                   {{1, 2, 3, 4}}},
        SourceCase{"CSizeFromAMacroTakenBackTakenFromTheLists",
                   "#define M 4\n#undef M\nunsigned char s[2][M] = {{1, 2}, {3, 4}};",
                   {"--rows", "1"},
                   {{1, 2, 3, 4}}},
        // Parts of no integers take no number, however many an array declares or however deep
        // they nest.
        SourceCase{"CEmptyStructsTakeNoNumbers",
                   "typedef struct { } E;\n"
                   "struct S { E one; E many[1000000000000]; unsigned char b[4]; };\n"
                   "struct S a[1] = {1, 2, 3, 4};",
                   {"--rows", "1"},
                   {{1, 2, 3, 4}}},
        SourceCase{"CEmptyStructsNestedDeep",
                   "typedef struct { } E;\n" + NestedStructs("E", 5) +
                       "struct S { L4 e; unsigned char b[4]; };\nstruct S a[1] = {1, 2, 3, 4};",
                   {"--rows", "1"},
                   {{1, 2, 3, 4}}},
        // Padding made by times is no array of its own, and the data after it is read.
        SourceCase{"AsmRepeatedPaddingBeforeTheData",
                   "mov ax, 1\ntimes 510-($-$$) db 0\ndw 0xAA55\nspr: db 1, 2, 3, 4\n",
                   {"--rows", "1"},
                   {{1, 2, 3, 4}}},
        SourceCase{"CAttributesAndMacrosAroundTheName",
                   "const uint8_t __attribute__((section(\".rodata\"))) s[4] PROGMEM\n"
                   "    __attribute__((aligned(2))) = {1, 2, 3, 4};",
                   {"--rows", "1"},
                   {{1, 2, 3, 4}}}),
    CaseName());

// Refused in one line with the reason; the bank stays as it was.
TEST_P(MvtilesSourceErrors, NameTheProblemAndWriteNothing)
{
    const SourceError& c = GetParam();
    WriteText("s.src", c.Source);
    // Two tiles of a pattern that no case's source would write, so that a partial write over the
    // existing bank is noticed.
    const std::vector<std::uint8_t> bank(128, 0x55);
    WriteBytes("bank.cga", bank);
    // Listed once both inputs are there and before the run, so that a file left behind by the
    // refused run, a temporary one too, makes the lists differ.
    const auto before = FolderEntries();
    std::vector<std::string> args = {"fromsrc", "s.src", "bank.cga"};
    args.insert(args.end(), c.Options.begin(), c.Options.end());
    EXPECT_EQ(Run(args), ExitBadInput);
    // Matched in full, newline included: a second line or a missing line number fails the case.
    // Each message opens with the source's name, not the bank's.
    EXPECT_EQ(err.str(), "mvtiles: s.src: " + c.Line + "\n");
    EXPECT_EQ(ReadBytes("bank.cga"), bank);
    EXPECT_EQ(FolderEntries(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MvtilesSourceErrors,
    ::testing::Values(
        SourceError{"NotANumber",
                    "unsigned char s[] = {1,\n FOO};",
                    {"--rows", "1"},
                    "line 2: FOO is not a number (only plain numbers are read) (in s)"},
        SourceError{"BeyondAByte",
                    "unsigned char s[] = {1, 2, 3, 256};",
                    {"--rows", "1"},
                    "line 1: 256 is beyond a byte (-128 to 255) (in s)"},
        SourceError{"MoreNumbersThanTheSize",
                    "unsigned char s[2] = {1, 2, 3, 4};",
                    {"--rows", "1"},
                    "line 1: more numbers than the size declared (in s)"},
        SourceError{"ListNeverClosed",
                    "unsigned char s[] = {1, 2, 3, 4",
                    {"--rows", "1"},
                    "line 1: the { list is never closed (in s)"},
        SourceError{"AsmNotANumber",
                    "spr: db 1Gh, 0, 0, 0",
                    {"--rows", "1"},
                    "line 1: 1Gh is not a number (0x1B, $1B, 1Bh, 00011011b or 27) (in spr)"},
        SourceError{"AsmText",
                    "spr: db 'AB', 0, 0",
                    {"--rows", "1"},
                    "line 1: 'AB' is text; only numbers are read (in spr)"},
        SourceError{"AsmRepeat",
                    "spr: db 1, 2\n  times 2 db 0\n",
                    {"--rows", "1"},
                    "line 2: times is not read; write the bytes out (in spr)"},
        SourceError{"CSizeFromAMacroSmallerThanItsLists",
                    "#define M 1\nunsigned char s[2][M] = {{1, 2}, {3, 4}};",
                    {"--rows", "1"},
                    "line 2: more numbers than the size declared (in s)"},
        SourceError{"AsmRepeatBeforeAnyLabel",
                    "times 64 db 0xFF\ndb 1, 2, 3, 4\n",
                    {"--rows", "1"},
                    "line 1: times is not read; write the bytes out"},
        SourceError{"LinesCountedPastAStringContinued",
                    "const char* t = \"a\\\nb\";\nunsigned char s[] = {1,\n FOO};",
                    {"--rows", "1"},
                    "line 4: FOO is not a number (only plain numbers are read) (in s)"},
        SourceError{"NotWholeTiles",
                    "unsigned char s[70] = {1};",
                    {},
                    "s holds 70 bytes, not whole tiles of 16 rows of 4 bytes (64 each; --rows N "
                    "sets the rows of a tile)"},
        SourceError{"NoArray",
                    "int x = 5;\n",
                    {},
                    "no array found: neither a C array with a { } list of numbers nor "
                    "assembler data lines (db, dw, .byte)"},
        SourceError{"NoArrayOfThatName",
                    "unsigned char a[] = {1, 2, 3, 4};\nunsigned char b[] = {1, 2, 3, 4};\n",
                    {"--name", "c"},
                    "no array named c; its arrays: a, b"},
        SourceError{"ListsOfDifferentLengths",
                    "unsigned char s[][N] = {{1, 2}, {3}};",
                    {"--rows", "1"},
                    "line 1: lists of different lengths and no number for their size (in s)"},
        SourceError{"NamedButOnlyDeclared",
                    "extern const unsigned char bank[128];\nconst unsigned char t[4] = {1};",
                    {"--name", "bank"},
                    "bank is only declared here, with no numbers; read the file that defines "
                    "it instead"},
        // A message goes on past a NUL, bytes that a terminal obeys are shown escaped, a negative
        // size is refused and a count of one is singular.
        SourceError{"NulByteInAList",
                    std::string("unsigned char s[] = {1, \0, 2};", 30),
                    {"--rows", "1"},
                    "line 1: \\x00 is not a number (only plain numbers are read) (in s)"},
        SourceError{"ControlCharactersShownEscaped",
                    "unsigned char s[] = {1, \x1b[2J};",
                    {"--rows", "1"},
                    "line 1: \\x1b is not a number (only plain numbers are read) (in s)"},
        SourceError{"AsmLabelOfControlCharacters",
                    "\x1b[2J\x07\x9b: db 1, 2, 3, 4\ncaf\xc3\xa9\xc2\x9b: db 1, 2\n",
                    {"--name", "x"},
                    "no array named x; its arrays: \\x1b[2J\\x07\\x9b, caf\xc3\xa9\\xc2\\x9b"},
        SourceError{
            "ALineOfItsOwnInAValue",
            "spr: db 1, 2\r\x7f, 3\n",
            {},
            "line 1: 2\\x0d\\x7f is not a number (0x1B, $1B, 1Bh, 00011011b or 27) (in spr)"},
        SourceError{"AsmHexOfSixteenDigits",
                    "spr: db $FFFFFFFFFFFFFFFF, 1, 2, 3\n",
                    {"--rows", "1"},
                    "line 1: $FFFFFFFFFFFFFFFF is beyond a byte (-128 to 255) (in spr)"},
        SourceError{"AsmLongDecimal",
                    "spr: dw 123456789012345678901234567890\n",
                    {"--rows", "1"},
                    "line 1: 123456789012345678901234567890 is beyond a 2-byte integer (-32768 "
                    "to 65535) (in spr)"},
        SourceError{"NegativeSize",
                    "unsigned char s[-1] = {1, 2, 3, 4};",
                    {"--rows", "1"},
                    "line 1: -1 is no size for an array (it holds 0 or more elements) (in s)"},
        SourceError{"OneByte",
                    "unsigned char s[1] = {1};",
                    {},
                    "s holds 1 byte, not whole tiles of 16 rows of 4 bytes (64 each; --rows N "
                    "sets the rows of a tile)"},
        SourceError{"TooManyTilesFromT",
                    "unsigned char s[] = {1, 2, 3, 4, 5, 6, 7, 8};",
                    {"--rows", "1", "--first", "127"},
                    "s holds 2 tiles, but only 1 fit from tile 127 on; nothing was written"},
        SourceError{"MoreThanABank",
                    "unsigned char s[4][4096] = {{1}};",
                    {},
                    "line 1: more than 8192 bytes, more than a bank (in s)"},
        // 64 to the 6th integers, counted without walking every one.
        SourceError{"StructsNestedDeepBeyondABank",
                    NestedStructs("unsigned char", 6) + "L5 s[1] = {1};",
                    {},
                    "line 7: more than 8192 bytes, more than a bank (in s)"}),
    CaseName());

namespace {
// One way of calling tosrc. fromsrc gets none of these options, so it has to find the form, the
// array and its tile size from the source alone.
struct SourceRoundTrip
{
    const char* Name;
    // Empty means tosrc's defaults.
    std::vector<std::string> Options; // tosrc's
};

// Overload for this struct, so that a failing round trip is reported by its name.
void PrintTo(const SourceRoundTrip& c, std::ostream* os)
{
    *os << c.Name;
}

// Takes the files and helpers of the fromsrc fixture and adds the parameter. It is a class of its
// own because a parameterized suite has one parameter type, and the cases here are not sources but
// options.
class MvtilesSourceRoundTrip : public MvtilesFromSource,
                               public ::testing::WithParamInterface<SourceRoundTrip>
{
};

} // namespace

// What tosrc wrote comes back byte for byte: every record, a last byte that is not zero, black
// tiles at the end, with a mask beside the tiles or without.
TEST_P(MvtilesSourceRoundTrip, GivesBackTheBankByteForByte)
{
    // Tiles 0 to 49 keep the pattern; 50 and 51 are made black so that the file of 52 tiles ends
    // in 128 zero bytes, which a writer or reader that trims zeros would lose.
    TBank bank = PatternBank();
    bank[50] = TTile{};
    bank[51] = TTile{};
    // Packed before the pixel below is set: BankFile takes the bank as it stands at the call, so
    // swapping these steps would make both files the same.
    const std::vector<std::uint8_t> trailingBlack = BankFile(bank, 52);
    // The last pixel of the last tile, and so in the file's last byte: the opposite end case,
    // where one dropped byte changes the picture.
    bank[51][PixelIndex(15, 15)] = 3;
    const std::vector<std::uint8_t> lastByteSet = BankFile(bank, 52);
    // The order counts: lastByteSet comes second and so is what bank.cga holds when the
    // single-tile step after the loop reads it.
    for (const auto& bytes : {trailingBlack, lastByteSet}) {
        WriteBytes("bank.cga", bytes);
        std::vector<std::string> args = {"tosrc", "bank.cga", "bank.src"};
        args.insert(args.end(), GetParam().Options.begin(), GetParam().Options.end());
        ASSERT_EQ(Run(args), ExitOk) << err.str();
        // No --name is given, so when a mask stands beside the tiles, the tiles' array must be the
        // one chosen, whatever its name.
        ASSERT_EQ(Run({"fromsrc", "bank.src", "back.cga"}), ExitOk) << err.str();
        EXPECT_EQ(ReadBytes("back.cga"), bytes);
        // fromsrc writes into a bank that exists and keeps its other tiles, as the step below
        // needs. A file left from the first pass would therefore hide tiles that the second failed
        // to write.
        std::remove("back.cga");
    }

    // One tile back into its place in a copy that lacks it.
    std::vector<std::uint8_t> holed = lastByteSet;
    // Tile 7 is bytes 448 to 511, 7 * 64 and the 64 from there. The pattern puts colours in that
    // tile, so zeros are a real loss.
    std::fill_n(holed.begin() + 7 * 64, 64, 0);
    WriteBytes("holed.cga", holed);
    // Exports tile 7 by itself: the source then has one tile and its place in the bank is no
    // longer told by its position in the array.
    std::vector<std::string> args = {"tosrc", "bank.cga", "one.src", "--tile", "7"};
    args.insert(args.end(), GetParam().Options.begin(), GetParam().Options.end());
    ASSERT_EQ(Run(args), ExitOk) << err.str();
    // --first 7 gives the place back; without it the tile would land at tile 0. The comparison
    // after it proves two things: tile 7 is restored, and the 51 around it were kept.
    ASSERT_EQ(Run({"fromsrc", "one.src", "holed.cga", "--first", "7"}), ExitOk) << err.str();
    EXPECT_EQ(ReadBytes("holed.cga"), lastByteSet);
}

// The output is called bank.src in each case, so the form has to come from the options, not from
// the file's ending. Masks of colour 0 and of colour 3 are made once for C and once for assembler,
// and CNamed shows that a name other than the file's own is no hindrance to reading it back.
INSTANTIATE_TEST_SUITE_P(
    Forms, MvtilesSourceRoundTrip,
    ::testing::Values(SourceRoundTrip{"C", {}}, SourceRoundTrip{"CWithMask", {"--mask", "0"}},
                      SourceRoundTrip{"Asm", {"--format", "asm"}},
                      SourceRoundTrip{"AsmWithMask", {"--format", "asm", "--mask", "3"}},
                      SourceRoundTrip{"CNamed", {"--name", "level_tiles"}}),
    CaseName());

// The mask is 11 wherever a pixel is colour C and 00 elsewhere, tile by tile, made here from
// the pixels themselves.
TEST_F(MvtilesFromSource, MaskMatchesItsPixels)
{
    // Neighbouring pixels differ in this bank: tile 0 begins with colours 0, 1, 2, 3, so each of
    // the four masks has pixels both set and clear.
    const TBank bank = PatternBank();
    WriteBytes("bank.cga", BankFile(bank, 5));
    for (int color = 0; color < 4; ++color) {
        // Made afresh for each colour and filled for 5 tiles, as many as the file has; the rest
        // stay 0 and are never packed into the comparison. For colour 1, tile 0 begins 0, 3, 0, 0.
        TBank mask{};
        for (int n = 0; n < 5; ++n)
            for (int i = 0; i < TilePixels; ++i)
                mask[n][i] = bank[n][i] == color ? 3 : 0;
        // Both forms are checked against one mask built from pixels, not against each other, so a
        // mistake they shared would still show.
        for (const std::string format : {"c", "asm"}) {
            const std::string c = std::to_string(color);
            ASSERT_EQ(Run({"tosrc", "bank.cga", "m.src", "--format", format, "--mask", c}), ExitOk);
            // The source holds the tiles as well as the mask, and without --name the tiles would
            // be read. The name follows the bank, bank.cga, and not the output m.src.
            ASSERT_EQ(Run({"fromsrc", "m.src", "m.cga", "--name", "bank_mask"}), ExitOk)
                << err.str();
            EXPECT_EQ(ReadBytes("m.cga"), BankFile(mask, 5)) << format << ", colour " << c;
            // The next round must start with no m.cga, or tiles it failed to write would keep the
            // mask of the round before.
            std::remove("m.cga");
        }
    }
}

// The header declares the arrays and holds none, so it is no source of tiles: the message
// says so and names the file tosrc writes beside it.
TEST_F(MvtilesFromSource, HeaderHoldsOnlyDeclarations)
{
    // Two tiles are enough: what matters is which file holds the numbers.
    WriteBytes("bank.cga", BankFile(PatternBank(), 2));
    // The ending is tried in both cases of letters, since a name such as BANK.H must be known as a
    // header too.
    for (const std::string header : {"bank.h", "BANK.H"}) {
        ASSERT_EQ(Run({"tosrc", "bank.cga", header}), ExitOk);
        EXPECT_EQ(Run({"fromsrc", header, "back.cga"}), ExitBadInput);
        // The file named keeps the letter case of the header's ending, .h to .c and .H to .C, so
        // that the message gives a name that can be typed as it is.
        const std::string beside = header == "bank.h" ? "bank.c" : "BANK.C";
        // Run clears both streams first, so this is fromsrc's text alone, with nothing of the
        // tosrc run before it.
        EXPECT_EQ(err.str(), "mvtiles: " + header +
                                 ": only declarations, no array with its numbers (bank is "
                                 "declared extern); read " +
                                 beside + " instead\n");
        // A refusal must not leave a new, empty bank behind; back.cga has not been written at this
        // point, so its mere presence would be a failure.
        EXPECT_FALSE(Exists("back.cga"));
    }
    // The counterpart: the same bank written as a .c source does hold its numbers, and the advice
    // in the message leads to a file that reads back whole.
    ASSERT_EQ(Run({"tosrc", "bank.cga", "bank.c"}), ExitOk);
    ASSERT_EQ(Run({"fromsrc", "bank.c", "back.cga"}), ExitOk) << err.str();
    EXPECT_EQ(ReadBytes("back.cga"), BankFile(PatternBank(), 2));
}
