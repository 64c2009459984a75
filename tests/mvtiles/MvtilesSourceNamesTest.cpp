// tosrc's names build: a bank named like a keyword, a library function, a predefined macro or
// an assembler word gets a prefix, and the header links from two files of one program, in
// strict C99 and in the compiler's default mode, and through nasm.
#include "MvtilesFixture.h"

#include <cstdlib>
#include <fstream>

namespace {

// One bank file name and the C and assembler identifier expected from it. Each case runs the whole
// build below.
struct NameCase
{
    const char* Name;
    std::string File; // the bank's name, without ".cga"
    // Stem of all three generated names: hero gives the array hero, its mask hero_mask and the
    // count hero_TILES.
    std::string Ident;
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// NameCase; without it a failing case would be printed as raw bytes.
void PrintTo(const NameCase& c, std::ostream* os)
{
    *os << c.Name;
}

// Every header of the standard library, so that a clash with any of their names shows.
const char* const StandardHeaders =
    "#include <assert.h>\n#include <complex.h>\n#include <ctype.h>\n#include <errno.h>\n"
    "#include <fenv.h>\n#include <float.h>\n#include <inttypes.h>\n#include <iso646.h>\n"
    "#include <limits.h>\n#include <locale.h>\n#include <math.h>\n#include <setjmp.h>\n"
    "#include <signal.h>\n#include <stdarg.h>\n#include <stdbool.h>\n#include <stddef.h>\n"
    "#include <stdint.h>\n#include <stdio.h>\n#include <stdlib.h>\n#include <string.h>\n"
    "#include <tgmath.h>\n#include <time.h>\n#include <wchar.h>\n#include <wctype.h>\n";

class MvtilesSourceNames : public Mvtiles, public ::testing::WithParamInterface<NameCase>
{
protected:
    // The temporary stream is flushed and closed when the statement ends, so the compiler or nasm
    // started next reads the complete file.
    void WriteText(const std::string& name, const std::string& text)
    {
        std::ofstream(name, std::ios::binary) << text;
    }

    // Three tiles and their mask of colour 2, made pixel by pixel.
    void SetUp() override
    {
        Mvtiles::SetUp();
        const TBank bank = PatternBank();
        tiles = BankFile(bank, 3);
        TBank mask{};
        // Colour 2 becomes 3, both bits of the pixel set, and any other colour becomes 0: pixels 0
        // 1 2 3 give 0 0 3 0. The mask is computed here without tosrc, so it can check tosrc's
        // output.
        for (int n = 0; n < 3; ++n)
            for (int i = 0; i < TilePixels; ++i)
                mask[n][i] = bank[n][i] == 2 ? 3 : 0;
        masks = BankFile(mask, 3);
    }

    // Both the bank given to tosrc and the bytes expected back from the built program.
    std::vector<std::uint8_t> tiles;
    std::vector<std::uint8_t> masks;
};

} // namespace

TEST_P(MvtilesSourceNames, BuildAndLinkFromTwoFiles)
{
    const NameCase& c = GetParam();
    const std::string bank = c.File + ".cga";
    const std::string& id = c.Ident;
    WriteBytes(bank, tiles);
    // The three outputs have fixed names, so the identifier can only come from the bank's name.
    // All take the same mask colour, since the header must agree with the definitions in tiles.c.
    ASSERT_EQ(Run({"tosrc", bank, "tiles.h", "--format", "h", "--mask", "2"}), ExitOk) << err.str();
    ASSERT_EQ(Run({"tosrc", bank, "tiles.c", "--mask", "2"}), ExitOk) << err.str();
    ASSERT_EQ(Run({"tosrc", bank, "tiles.asm", "--format", "asm", "--mask", "2"}), ExitOk);
    const auto header = ReadBytes("tiles.h");
    // Checked before compiling, so a wrong prefix shows the header itself. The leading "#define "
    // rejects an extra prefix and the closing newline rejects a count such as 30.
    ASSERT_NE(std::string(header.begin(), header.end()).find("#define " + id + "_TILES 3\n"),
              std::string::npos)
        << std::string(header.begin(), header.end());

    // Two files include the header (one of them twice); the definitions are a third.
    WriteText("one.c", std::string(StandardHeaders) +
                           "#include \"tiles.h\"\n#include \"tiles.h\"\n"
                           "int first(void) { return " +
                           id + "[0] + " + id + "_mask[0]; }\n");
    // sizeof compiles only if the header declares both arrays with their bounds. The exit code is
    // 0 when the count is 3 and the sum first() computes in one.c equals the one computed here, so
    // both files see the same arrays.
    WriteText("two.c", std::string(StandardHeaders) +
                           "#include \"tiles.h\"\nint first(void);\n"
                           "int main(void)\n{\n  FILE* f = fopen(\"dump.bin\", \"wb\");\n"
                           "  fwrite(" +
                           id + ", 1, sizeof " + id +
                           ", f);\n"
                           "  fwrite(" +
                           id + "_mask, 1, sizeof " + id +
                           "_mask, f);\n"
                           "  fclose(f);\n  return " +
                           id + "_TILES == 3 && first() == " + id + "[0] + " + id +
                           "_mask[0] ? 0 : 1;\n}\n");
    std::vector<std::uint8_t> expected = tiles;
    expected.insert(expected.end(), masks.begin(), masks.end());
    // Strict C99 hides names such as random and linux that the default mode may declare or
    // predefine, so each mode can reveal other clashes. -Werror makes a clash that only draws a
    // warning fail too.
    for (const std::string mode : {"-std=c99", ""}) {
        ASSERT_EQ(
            std::system(
                ("cc " + mode + " -Wall -Wextra -Werror -o prog one.c two.c tiles.c").c_str()),
            0)
            << "in mode " << mode;
        ASSERT_EQ(std::system("./prog"), 0);
        EXPECT_EQ(ReadBytes("dump.bin"), expected);
    }

    // The label, the mask's label and the count, each used by an instruction or data.
    WriteText("check.asm", "%include \"tiles.asm\"\ndw " + id + "_TILES\ndw " + id + "_mask - " +
                               id + "\nmov si, " + id + "\n");
    ASSERT_EQ(std::system("nasm -Werror -f bin -o check.bin check.asm"), 0);
    // Words are stored low byte first. The mask starts 192 bytes after the tiles, 3 tiles of 64
    // bytes, and the label's offset is 0 because the include comes first in a flat binary with
    // origin 0.
    const std::vector<std::uint8_t> words = {3, 0, 192, 0, 0xBE, 0, 0}; // 3, 192, mov si, 0
    expected.insert(expected.end(), words.begin(), words.end());
    EXPECT_EQ(ReadBytes("check.bin"), expected);
}

// Characters an identifier can't hold become underscores, and a name that would clash gets tiles_
// in front, otherwise unchanged. Main stays as it is because C distinguishes case, while AX and
// Nop are prefixed because nasm matches registers and instructions in any case. The names island,
// EGA and SIG fall under patterns the C standard reserves for its headers.
INSTANTIATE_TEST_SUITE_P(
    Names, MvtilesSourceNames,
    ::testing::Values(
        NameCase{"Plain", "hero", "hero"}, NameCase{"Symbols", "my-bank 2", "my_bank_2"},
        NameCase{"DigitFirst", "2bank", "tiles_2bank"}, NameCase{"CaseIsCsOwn", "Main", "Main"},
        NameCase{"EntryPoint", "main", "tiles_main"}, NameCase{"Keyword", "int", "tiles_int"},
        NameCase{"GnuKeyword", "asm", "tiles_asm"}, NameCase{"GnuTypeof", "typeof", "tiles_typeof"},
        NameCase{"CppKeyword", "class", "tiles_class"},
        NameCase{"Predefined", "linux", "tiles_linux"}, NameCase{"Unix", "unix", "tiles_unix"},
        NameCase{"I386", "i386", "tiles_i386"}, NameCase{"Reserved", "__STDC__", "tiles___STDC__"},
        NameCase{"Underscore", "_tiles", "tiles__tiles"}, NameCase{"Library", "abs", "tiles_abs"},
        NameCase{"Exit", "exit", "tiles_exit"}, NameCase{"Printf", "printf", "tiles_printf"},
        NameCase{"Errno", "errno", "tiles_errno"}, NameCase{"MathForm", "sinf", "tiles_sinf"},
        NameCase{"PosixInDefaultMode", "random", "tiles_random"},
        NameCase{"Bessel", "y0", "tiles_y0"}, NameCase{"Iso646", "and", "tiles_and"},
        NameCase{"Stdbool", "true", "tiles_true"}, NameCase{"KeptPrefix", "island", "tiles_island"},
        NameCase{"KeptErrnoForm", "EGA", "tiles_EGA"},
        NameCase{"ConstantUnderKeptPrefix", "SIG", "tiles_SIG"},
        NameCase{"Register", "ax", "tiles_ax"}, NameCase{"ByteRegister", "al", "tiles_al"},
        NameCase{"RegisterInCapitals", "AX", "tiles_AX"}, NameCase{"Size", "byte", "tiles_byte"},
        NameCase{"Word", "word", "tiles_word"}, NameCase{"Bits", "bits", "tiles_bits"},
        NameCase{"Times", "times", "tiles_times"}, NameCase{"Global", "global", "tiles_global"},
        NameCase{"Section", "section", "tiles_section"},
        NameCase{"Instruction", "mov", "tiles_mov"},
        NameCase{"InstructionMixedCase", "Nop", "tiles_Nop"},
        NameCase{"MasmOperator", "offset", "tiles_offset"}, NameCase{"MasmDup", "dup", "tiles_dup"},
        NameCase{"Far", "far", "tiles_far"}),
    CaseName());
