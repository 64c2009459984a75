// mvtiles reading the pictures other programs save: every format of the field through the
// picture module, BSAVE screens in and out, transparency, near colours and odd sizes.
#include "PictureFixtures.h"
#include "files/TilesIO.h"

#include <fstream>

namespace {

std::string WarningLine(const std::string& text)
{
    return "mvtiles: warning: " + text + "\n";
}

struct FormatCase
{
    const char* Name;
    std::string Command; // makes "pic" from sheet.png or sheet.ppm
    // A byte of the fixture's header that shows it is the form the case names, or -1.
    std::size_t HeaderAt;
    int HeaderByte;
    std::string Warning;
};

void PrintTo(const FormatCase& c, std::ostream* os)
{
    *os << c.Name;
}

class MvtilesFormat : public MvtilesPictures, public ::testing::WithParamInterface<FormatCase>
{
};

} // namespace

// The sheet drawn by other programs in each format comes back as the very bank it shows.
TEST_P(MvtilesFormat, ReadsBackToTheSameBank)
{
    const FormatCase& c = GetParam();
    MakeSheet();
    if (c.HeaderByte == -2)
        MakeChunkyLbm("sheet.ppm", "pic");
    else
        Shell(c.Command);
    if (c.HeaderByte >= 0) {
        const auto bytes = ReadBytes("pic");
        ASSERT_GT(bytes.size(), c.HeaderAt);
        ASSERT_EQ(bytes[c.HeaderAt], c.HeaderByte) << "the fixture is not the form named";
    }
    ASSERT_EQ(Run({"frompng", "pic", "again.cga"}), ExitOk) << err.str();
    EXPECT_EQ(ReadBytes("again.cga"), ReadBytes("saved.cga"));
    EXPECT_EQ(err.str(), c.Warning.empty() ? "" : WarningLine("pic: " + c.Warning));
}

INSTANTIATE_TEST_SUITE_P(
    Formats, MvtilesFormat,
    ::testing::Values(
        // Bits a pixel at byte 28 of a BMP.
        FormatCase{"BmpFourBit", "convert sheet.png -type Palette BMP3:pic", 28, 4, ""},
        FormatCase{"BmpEightBit", "ppmtobmp -bpp 8 sheet.ppm > pic 2>/dev/null", 28, 8, ""},
        FormatCase{"BmpTrueColour", "convert sheet.png -type TrueColor BMP3:pic", 28, 24, ""},
        FormatCase{"GifOneFrame", "convert sheet.png GIF:pic", 0, -1, ""},
        FormatCase{"GifTwoFrames", "convert sheet.png \\( sheet.png -negate \\) GIF:pic", 0, -1,
                   "it has 2 frames; the first was read"},
        // Bits a pixel in each plane at byte 3 of a PCX, planes at 65.
        FormatCase{"PcxCgaTwoBit", "ppmtopcx -packed sheet.ppm > pic 2>/dev/null", 3, 2, ""},
        FormatCase{"PcxEightBit", "ppmtopcx -8bit sheet.ppm > pic 2>/dev/null", 3, 8, ""},
        FormatCase{"PcxTwoPlanes", "ppmtopcx sheet.ppm > pic 2>/dev/null", 65, 2, ""},
        FormatCase{"PcxTrueColour", "convert sheet.png -type TrueColor PCX:pic", 65, 3, ""},
        FormatCase{"LbmPlanar", "ppmtoilbm sheet.ppm > pic 2>/dev/null", 8, 'I', ""},
        FormatCase{"LbmChunky", "", 0, -2, ""}),
    CaseName());

// Every command that reads a picture reads the library's formats, recognised by content
// whatever the name.
TEST_F(MvtilesPictures, EveryReadingCommandTakesThemWhateverTheName)
{
    MakeSheet();
    Shell("convert sheet.png -crop 16x16+16+0 +repage GIF:tile.png");
    ASSERT_EQ(Run({"tile", "frompng", "tile.png", "t.mrv"}), ExitOk) << err.str();
    const TTile tile = PatternBank()[1];
    EXPECT_EQ(ReadBytes("t.mrv"), std::vector<std::uint8_t>(tile.begin(), tile.end()));

    Shell("convert sheet.png -crop 32x16+0+0 +repage BMP3:cells.gif");
    ASSERT_EQ(Run({"slice", "cells.gif", "bank.cga", "cells.map"}), ExitOk) << err.str();
    EXPECT_EQ(ReadBytes("cells.map"), (std::vector<std::uint8_t>{0, 1}));
}

// Transparent pixels are never read by the colour hidden under them: they need --transparent C,
// and partly transparent ones are refused whatever the options.
struct TransparencyCase
{
    const char* Name;
    std::string Command; // makes "pic" from sheet.png, magenta transparent
    bool ChunkyLbm;
};

void PrintTo(const TransparencyCase& c, std::ostream* os)
{
    *os << c.Name;
}

class MvtilesTransparency : public MvtilesPictures,
                            public ::testing::WithParamInterface<TransparencyCase>
{
};

TEST_P(MvtilesTransparency, IsNeverGuessed)
{
    const TransparencyCase& c = GetParam();
    MakeSheet();
    if (c.ChunkyLbm) {
        Shell("ppmtoppm < sheet.ppm > s.ppm 2>/dev/null");
        // Sorted colours of the sheet: black, cyan, magenta, white; magenta is entry 2.
        MakeChunkyLbm("s.ppm", "pic", 2);
    } else {
        Shell(c.Command);
    }
    WriteBytes("keep.cga", {7});
    ASSERT_EQ(Run({"frompng", "pic", "keep.cga"}), ExitBadInput);
    EXPECT_EQ(err.str(), "mvtiles: pic: pixel " + FirstSheetPixelOf(PatternBank(), 2) +
                             " is transparent; name the colour number it stands for with "
                             "--transparent C\n");
    EXPECT_EQ(ReadBytes("keep.cga"), std::vector<std::uint8_t>{7});

    ASSERT_EQ(Run({"frompng", "pic", "again.cga", "--transparent", "2"}), ExitOk) << err.str();
    EXPECT_EQ(ReadBytes("again.cga"), ReadBytes("saved.cga"));
    // Another colour for them gives another bank: the option is what decides.
    ASSERT_EQ(Run({"frompng", "pic", "other.cga", "--transparent", "3"}), ExitOk) << err.str();
    TBank expected = PatternBank();
    for (TTile& tile : expected)
        for (std::uint8_t& v : tile)
            v = v == 2 ? 3 : v;
    ASSERT_EQ(WriteTilesFile("expected.cga", expected), TWriteResult::Written);
    EXPECT_EQ(ReadBytes("other.cga"), ReadBytes("expected.cga"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MvtilesTransparency,
    ::testing::Values(
        TransparencyCase{"PngAlpha", "convert sheet.png -transparent '#ff00ff' PNG32:pic", false},
        TransparencyCase{"PngPaletteEntry", "convert sheet.png -transparent '#ff00ff' PNG8:pic",
                         false},
        TransparencyCase{"GifPaletteEntry", "convert sheet.png -transparent '#ff00ff' GIF:pic",
                         false},
        TransparencyCase{"BmpAlpha", "convert sheet.png -transparent '#ff00ff' BMP:pic", false},
        TransparencyCase{"LbmTransparentColour", "", true}),
    CaseName());

TEST_F(MvtilesPictures, PartlyTransparentPixelsAreRefusedWhateverTheOptions)
{
    MakeSheet();
    Shell("convert sheet.png -alpha set -region 1x1+5+3 -channel A -evaluate set 50% +channel "
          "PNG32:half.png");
    Shell("convert half.png BMP:half.bmp");
    for (const std::string name : {"half.png", "half.bmp"}) {
        for (const std::vector<std::string>& options :
             {std::vector<std::string>{}, {"--transparent", "1"}, {"--nearest"}}) {
            std::vector<std::string> args = {"frompng", name, "x.cga"};
            args.insert(args.end(), options.begin(), options.end());
            EXPECT_EQ(Run(args), ExitBadInput) << name;
            EXPECT_EQ(err.str(), "mvtiles: " + name +
                                     ": pixel (5, 3) is partly transparent (alpha 128), which no "
                                     "colour number can show\n");
            EXPECT_FALSE(Exists("x.cga"));
        }
    }
}

// Colours a step off the palette's, as paint programs save them, are refused unless --nearest
// takes them as the palette colour clearly nearest: within 85 in RGB, and at most half as far
// as the next colour of the palette.
struct NearCase
{
    const char* Name;
    std::vector<std::string> Palette; // the palette the sheet is drawn and read in
    std::string Magenta;              // what the sheet's colour 2 is drawn as
    std::string Black;
    bool Read;
    std::string Line; // the warning, or the error
};

void PrintTo(const NearCase& c, std::ostream* os)
{
    *os << c.Name;
}

class MvtilesNearest : public MvtilesPictures, public ::testing::WithParamInterface<NearCase>
{
};

TEST_P(MvtilesNearest, TakesNearColoursOnlyWhenAskedAndSaysHowMany)
{
    const NearCase& c = GetParam();
    const auto with = [&](std::vector<std::string> args) {
        args.insert(args.end(), c.Palette.begin(), c.Palette.end());
        return args;
    };
    ASSERT_EQ(WriteTilesFile("saved.cga", PatternBank()), TWriteResult::Written);
    ASSERT_EQ(Run(with({"topng", "saved.cga", "sheet.png"})), ExitOk) << err.str();
    const std::string magenta = c.Palette.empty() ? "#ff00ff" : "#ff55ff";
    Shell("convert sheet.png -fill '" + c.Magenta + "' -opaque '" + magenta + "' -fill '" +
          c.Black + "' -opaque '#000000' PNG24:near.png");
    ASSERT_EQ(Run(with({"frompng", "near.png", "exact.cga"})), ExitBadInput);
    EXPECT_EQ(err.str().rfind("mvtiles: near.png: pixel (", 0), 0u) << err.str();

    const int exit = Run(with({"frompng", "near.png", "again.cga", "--nearest"}));
    const std::size_t magentas = SheetPixelsOf(PatternBank(), 2);
    const std::size_t blacks = SheetPixelsOf(PatternBank(), 0);
    std::string line = c.Line;
    const std::vector<std::pair<std::string, std::string>> fills = {
        {"MAGENTA", std::to_string(magentas)},
        {"BOTH", std::to_string(magentas + blacks)},
        {"FIRST", FirstSheetPixelOf(PatternBank(), 2)}};
    for (const auto& [key, value] : fills)
        if (const auto at = line.find(key); at != std::string::npos)
            line.replace(at, key.size(), value);
    if (c.Read) {
        ASSERT_EQ(exit, ExitOk) << err.str();
        EXPECT_EQ(ReadBytes("again.cga"), ReadBytes("saved.cga"));
        EXPECT_EQ(err.str(), WarningLine("near.png: " + line));
    } else {
        EXPECT_EQ(exit, ExitBadInput);
        EXPECT_EQ(err.str(), "mvtiles: near.png: " + line + "\n");
        EXPECT_FALSE(Exists("again.cga"));
    }
}

const std::string EditorColours = "black, cyan, magenta, white";
const std::string BrightColours = "black, light cyan, light magenta, white";
const std::vector<std::string> Bright = {"--palette", "1", "--bright"};

INSTANTIATE_TEST_SUITE_P(
    Cases, MvtilesNearest,
    ::testing::Values(
        NearCase{"OneStepOff",
                 {},
                 "#ee22ee",
                 "#000200",
                 true,
                 "BOTH pixels of 2 colours were taken as the nearest of " + EditorColours},
        NearCase{"AtTheDistanceLimit",
                 {},
                 "#aa00ff",
                 "#000000",
                 true,
                 "MAGENTA pixels of 1 colour were taken as the nearest of " + EditorColours},
        NearCase{"PastTheDistanceLimit",
                 {},
                 "#a900ff",
                 "#000000",
                 false,
                 "pixel FIRST has colour #a900ff, which is not one of " + EditorColours +
                     " nor clearly near one"},
        // The magenta of many paint programs, 51 from light magenta in green alone.
        NearCase{"PaintProgramMagenta", Bright, "#ee22ee", "#000000", true,
                 "MAGENTA pixels of 1 colour were taken as the nearest of " + BrightColours},
        // 56 from light magenta, 114 from white: just within half as far as the next.
        NearCase{"HalfAsFarAsTheNext", Bright, "#ff8dff", "#000000", true,
                 "MAGENTA pixels of 1 colour were taken as the nearest of " + BrightColours},
        // 57 from light magenta, 113 from white: about as near to both.
        NearCase{"AboutAsNearToTheNext", Bright, "#ff8eff", "#000000", false,
                 "pixel FIRST has colour #ff8eff, which is not one of " + BrightColours +
                     " nor clearly near one"}),
    CaseName());

// Pictures the readers cannot take are refused in one line, and nothing is written.
struct PictureRefusal
{
    const char* Name;
    std::string Command; // makes "bad" from sheet.png, sheet.ppm and the fixtures below
    std::string Line;
};

void PrintTo(const PictureRefusal& c, std::ostream* os)
{
    *os << c.Name;
}

class MvtilesPictureRefusal : public MvtilesPictures,
                              public ::testing::WithParamInterface<PictureRefusal>
{
};

TEST_P(MvtilesPictureRefusal, GivesOneLineAndWritesNothing)
{
    const PictureRefusal& c = GetParam();
    MakeSheet();
    Shell("ppmtopcx -packed sheet.ppm > cga.pcx 2>/dev/null && ppmtoilbm sheet.ppm > planes.lbm "
          "2>/dev/null && convert sheet.png BMP3:sheet.bmp && convert sheet.png GIF:sheet.gif");
    Shell(c.Command);
    WriteBytes("keep.cga", {1, 2, 3});
    const auto before = FolderEntries();
    EXPECT_EQ(Run({"frompng", "bad", "keep.cga"}), ExitBadInput);
    EXPECT_EQ(err.str(), "mvtiles: bad: " + c.Line + "\n");
    EXPECT_EQ(ReadBytes("keep.cga"), (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_EQ(FolderEntries(), before);
}

// Writes the byte at `offset` of a copy of `file` as "bad".
std::string Patched(const std::string& file, int offset, const std::string& octal)
{
    return "cp " + file + " bad && printf '\\" + octal +
           "' | dd of=bad bs=1 seek=" + std::to_string(offset) + " conv=notrunc 2>/dev/null";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MvtilesPictureRefusal,
    ::testing::Values(
        // Planes at byte 65 of a PCX.
        PictureRefusal{"PcxOfAnUnreadableForm", Patched("cga.pcx", 65, "002"),
                       "a PCX picture of 2 bits a pixel in 2 planes, a form mvtiles does not read"},
        PictureRefusal{"CgaPcxCutShort", "head -c 128 cga.pcx > bad",
                       "damaged PCX picture: its pixels end after 0 of 128 rows"},
        // BMHD's masking byte: 1, a mask plane after each row's planes, which BODY lacks.
        PictureRefusal{"LbmDeclaringAMaskPlaneItLacks", Patched("planes.lbm", 29, "001"),
                       "damaged LBM picture: its BODY ends after 85 of 128 rows"},
        PictureRefusal{"LbmCutShort", "head -c 4000 planes.lbm > bad",
                       "damaged LBM picture: its BODY ends after 59 of 128 rows"},
        PictureRefusal{"BmpCutShort", "head -c 8000 sheet.bmp > bad",
                       "damaged BMP picture: its pixel data ends after 61 of 128 rows"},
        PictureRefusal{"GifCutShort", "head -c 1000 sheet.gif > bad",
                       "damaged GIF picture: its first frame is cut short"},
        PictureRefusal{"GifWithoutFrames",
                       "printf 'GIF89a\\001\\000\\001\\000\\000\\000\\000;' > bad",
                       "damaged GIF picture: it holds no frame"},
        // A BMP whose header declares 100000 x 100000 is refused before it is decoded.
        PictureRefusal{"BmpOfAHugeSize",
                       Patched("sheet.bmp", 18, "240") +
                           " && printf '\\206\\001\\000\\240\\206\\001' "
                           "| dd of=bad bs=1 seek=19 conv=notrunc 2>/dev/null",
                       "picture is 100000 x 100000, larger than a 64-times sheet (16399 x 8199)"},
        PictureRefusal{"NoPicture", "printf 'hello' > bad",
                       "not a picture mvtiles reads (PNG, BMP, GIF, PCX, LBM or a BSAVE screen; a "
                       "screen dump without a header needs --format bsave)"}),
    CaseName());

// A PCX row of ten pixels of colour 3 keeps its last two, which lie in a byte of their own at one
// bit a pixel and at two: the tile's first row is ff ff f0 00, not ff ff 00 00.
TEST_F(MvtilesPictures, PcxRowsThatDoNotFillWholeBytesKeepTheirLastPixels)
{
    for (const auto& [bits, lineBytes, palette, data] :
         {std::tuple{1, 2, std::vector<std::uint8_t>{0, 0, 0, 255, 255, 255},
                     std::vector<std::uint8_t>{0xC1, 0xFF, 0xC1, 0xC0}},
          {2, 4, std::vector<std::uint8_t>{},
           std::vector<std::uint8_t>{0xC2, 0xFF, 0xC1, 0xF0, 0}}}) {
        std::vector<std::uint8_t> pcx(128, 0);
        pcx[0] = 10;
        pcx[1] = 5;
        pcx[2] = 1;
        pcx[3] = static_cast<std::uint8_t>(bits);
        pcx[8] = 9; // the last column
        pcx[65] = 1;
        pcx[66] = static_cast<std::uint8_t>(lineBytes);
        std::copy(palette.begin(), palette.end(), pcx.begin() + 16);
        pcx.insert(pcx.end(), data.begin(), data.end());
        WriteBytes("ten.pcx", pcx);
        ASSERT_EQ(Run({"slice", "ten.pcx", "ten.cga", "ten.map", "--pad"}), ExitOk) << err.str();
        const auto bank = ReadBytes("ten.cga");
        ASSERT_GE(bank.size(), 4u);
        EXPECT_EQ(std::vector<std::uint8_t>(bank.begin(), bank.begin() + 4),
                  (std::vector<std::uint8_t>{0xFF, 0xFF, 0xF0, 0x00}))
            << bits << " bits a pixel";
    }
}
