// mvtiles run in-process: pictures to tiles and back, bad pictures, info, usage.
#include "MvtilesFixture.h"
#include "files/TilesIO.h"
#include "pictures/TileDrawing.h"

#include <QImage>
#include <sys/stat.h>

// Runs mvtiles commands through Run and compares exit codes, messages and output files with
// expected values. RoundTrip, BadPicture and ErrorCase are tables of cases handed to parameterised
// tests through GetParam, while the other tests build their own inputs. The usual path is to write
// a tiles file or picture into the working folder, run a command on it, then read the result back
// as raw bytes, through DecodePng or through QImage. Several refusal tests also list the folder,
// so a leftover file fails them as surely as a wrong message. Text in out and err belongs to the
// latest Run and has to be checked before the next one.
struct RoundTrip
{
    const char* Name;
    int Scale;
    bool Grid;
};

// GoogleTest finds this overload by the argument's type and prints a failing case by its name;
// without it the report would show the struct's raw bytes.
void PrintTo(const RoundTrip& c, std::ostream* os)
{
    *os << c.Name;
}

// Mvtiles already brings the GoogleTest base class, so only WithParamInterface is mixed in;
// TestWithParam would bring in that base a second time.
class MvtilesRoundTrip : public Mvtiles, public ::testing::WithParamInterface<RoundTrip>
{
};

// Every scale written is read back, grid or not, up to the largest.
TEST_P(MvtilesRoundTrip, PictureComesBackAsTheBytesTheEditorSaves)
{
    const RoundTrip& c = GetParam();
    // The reference is the file written by WriteTilesFile itself, so the last comparison is
    // against the editor's own byte layout and not against another mvtiles result.
    ASSERT_EQ(WriteTilesFile("saved.cga", PatternBank()), TWriteResult::Written);
    std::vector<std::string> args = {"topng", "saved.cga", "sheet.png", "--scale",
                                     std::to_string(c.Scale)};
    if (c.Grid)
        args.push_back("--grid");
    ASSERT_EQ(Run(args), ExitOk) << err.str();
    // Only the header is read here: at scale 64 the picture has 16384 x 8192 pixels, over 134
    // million, and its size can be checked without decoding them.
    const auto header = ReadPngHeader(ReadBytes("sheet.png"));
    // This has to be an ASSERT, since std::get throws when the variant holds the other
    // alternative.
    ASSERT_TRUE(std::holds_alternative<TPictureHeader>(header));
    // The grid is drawn between tiles only, so 16 columns have 15 lines. Lines stay one pixel wide
    // at any scale: 256 * 64 + 15 = 16399 for the widest case.
    EXPECT_EQ(std::get<TPictureHeader>(header).Width, 256 * c.Scale + (c.Grid ? 15 : 0));
    // Eight rows of tiles have 7 lines between them, giving 128 * 64 + 7 = 8199 at scale 64.
    EXPECT_EQ(std::get<TPictureHeader>(header).Height, 128 * c.Scale + (c.Grid ? 7 : 0));
    // No scale or grid option is passed back, so frompng has to work both out from the picture
    // alone.
    ASSERT_EQ(Run({"frompng", "sheet.png", "again.cga"}), ExitOk) << err.str();
    EXPECT_EQ(ReadBytes("again.cga"), ReadBytes("saved.cga"));
}

// Both ends of the permitted scales, 1 and 64, are covered with and without the grid. GoogleTest
// needs a distinct name for each case, made of letters, digits and underscores, which limits what
// Name may hold.
INSTANTIATE_TEST_SUITE_P(
    Scales, MvtilesRoundTrip,
    ::testing::Values(RoundTrip{"Scale1", 1, false}, RoundTrip{"Scale1Grid", 1, true},
                      RoundTrip{"Scale2", 2, false}, RoundTrip{"Scale2Grid", 2, true},
                      RoundTrip{"Scale33", 33, false}, RoundTrip{"Scale33Grid", 33, true},
                      RoundTrip{"Scale64", 64, false}, RoundTrip{"Scale64Grid", 64, true}),
    CaseName());

// Another editor keeps a palette picture's entries, so their order is the colour numbers.
TEST_F(Mvtiles, PicturesArePalettePngsInTheColourNumbersOrder)
{
    ASSERT_EQ(WriteTilesFile("t.cga", PatternBank()), TWriteResult::Written);
    // The position in this list is the pixel value stored in a tile: 0 black, 1 cyan, 2 magenta, 3
    // white.
    const QList<QRgb> colours = {qRgb(0, 0, 0), qRgb(0, 255, 255), qRgb(255, 0, 255),
                                 qRgb(255, 255, 255)};
    struct Written
    {
        std::vector<std::string> Args;
        // Four colours fit in 2 bits. The grid's grey is a fifth entry, and as PNG palettes allow
        // 1, 2, 4 or 8 bits, the next depth that holds it is 4.
        int BitDepth;
        QList<QRgb> Table;
    };
    const std::vector<Written> cases = {
        {{"topng", "t.cga", "p.png"}, 2, colours},
        {{"topng", "t.cga", "p.png", "--grid"}, 4, colours + QList<QRgb>{qRgb(128, 128, 128)}},
        {{"tile", "topng", "a.mrv", "p.png", "--scale", "3"}, 2, colours},
    };
    // Every pixel of this tile has the value 2, yet the full four-colour table is expected, so
    // unused colours must not be dropped from the palette.
    WriteBytes("a.mrv", std::vector<std::uint8_t>(256, 2));
    for (const Written& c : cases) {
        ASSERT_EQ(Run(c.Args), ExitOk) << err.str();
        const auto bytes = ReadBytes("p.png");
        // Guards the two fixed offsets read next. A PNG opens with 8 signature bytes, 4 of length
        // and 4 of chunk type, then width and height of 4 bytes each, which puts the bit depth at
        // 24 and the colour type at 25.
        ASSERT_GT(bytes.size(), 26u);
        EXPECT_EQ(bytes[24], c.BitDepth) << c.Args.back();
        EXPECT_EQ(bytes[25], 3) << "colour type: palette";
        QImage read;
        // Qt decodes the picture independently of DecodePng, so the palette order is confirmed by
        // a second reader.
        ASSERT_TRUE(read.loadFromData(bytes.data(), static_cast<int>(bytes.size()), "PNG"));
        EXPECT_EQ(read.format(), QImage::Format_Indexed8);
        // QList compares entry by entry, so a table with the right colours in another order, or
        // with extra entries, fails.
        EXPECT_EQ(read.colorTable(), c.Table);
    }
}

// Another editor may save the sheet in any colour form, with its palette in any order.
TEST_F(Mvtiles, ReadsPicturesInEveryColourForm)
{
    ASSERT_EQ(WriteTilesFile("saved.cga", PatternBank()), TWriteResult::Written);
    ASSERT_EQ(Run({"topng", "saved.cga", "ours.png", "--scale", "2"}), ExitOk) << err.str();
    QImage ours;
    ASSERT_TRUE(ours.load("ours.png"));
    // The pixel indices are rewritten below, which needs one index per byte and a colour table.
    QImage shuffled = ours.convertToFormat(QImage::Format_Indexed8);
    const QList<QRgb> table = shuffled.colorTable();
    // Swaps the two halves of the table. The loop then moves each index by 2 modulo 4 to match: a
    // pixel with index 3 becomes 1, and entry 1 now holds the old entry 3, so the picture looks
    // the same.
    shuffled.setColorTable({table[2], table[3], table[0], table[1]});
    for (int y = 0; y < shuffled.height(); ++y)
        for (int x = 0; x < shuffled.width(); ++x)
            shuffled.setPixel(x, y, (shuffled.pixelIndex(x, y) + 2) % 4);
    // Proves that the shuffle kept the visible colours; otherwise a failure further down could
    // come from the test's own picture and not from frompng.
    ASSERT_EQ(shuffled.convertToFormat(QImage::Format_RGB32),
              ours.convertToFormat(QImage::Format_RGB32));

    // The same picture at scale 2 in each form. A reader that took palette indices for tile values
    // would pass the first three and fail the shuffled one.
    const std::vector<std::pair<std::string, QImage>> forms = {
        {"truecolour", ours.convertToFormat(QImage::Format_RGB888)},
        {"with alpha", ours.convertToFormat(QImage::Format_ARGB32)},
        {"16-bit", ours.convertToFormat(QImage::Format_RGBX64)},
        {"palette in another order", shuffled},
    };
    for (const auto& [form, picture] : forms) {
        // other.png and again.cga are overwritten on each pass, so the exit code must be asserted
        // before again.cga is compared; a refused picture would leave the previous pass's good
        // result there.
        ASSERT_TRUE(picture.save("other.png", "PNG")) << form;
        ASSERT_EQ(Run({"frompng", "other.png", "again.cga"}), ExitOk) << form << ": " << err.str();
        EXPECT_EQ(ReadBytes("again.cga"), ReadBytes("saved.cga")) << form;
    }
    // The interlaced form comes from ImageMagick's convert, which must be installed. The PNG24
    // prefix makes it truecolour, so this covers interlacing without a palette.
    ASSERT_EQ(std::system("convert ours.png -interlace PNG PNG24:interlaced.png"), 0);
    ASSERT_EQ(Run({"frompng", "interlaced.png", "again.cga"}), ExitOk) << err.str();
    EXPECT_EQ(ReadBytes("again.cga"), ReadBytes("saved.cga")) << "interlaced";
}

TEST_F(Mvtiles, PictureShowsEachTileWhereTheSheetDoesWithAnOptionalGrid)
{
    TBank bank{};
    // The sheet has 16 tiles to a row, so 17 = 1 * 16 + 1. One coloured pixel in an otherwise
    // black bank exposes swapped axes, as (3, 5) and (5, 3) differ.
    bank[17][PixelIndex(3, 5)] = 2; // tile 17: sheet column 1, row 1
    ASSERT_EQ(WriteTilesFile("one.cga", bank), TWriteResult::Written);
    ASSERT_EQ(Run({"topng", "one.cga", "plain.png"}), ExitOk);
    const auto plain = DecodePng(ReadBytes("plain.png"));
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->Width, 256);
    EXPECT_EQ(plain->Height, 128);
    // The tile's corner is at (16, 16), so its pixel (3, 5) lands at (19, 21); the neighbour to
    // the right must still be black.
    EXPECT_EQ(plain->At(16 + 3, 16 + 5), Palette[2]);
    EXPECT_EQ(plain->At(16 + 4, 16 + 5), Palette[0]);

    ASSERT_EQ(Run({"topng", "one.cga", "grid.png", "--scale", "2", "--grid"}), ExitOk);
    const auto grid = DecodePng(ReadBytes("grid.png"));
    ASSERT_TRUE(grid);
    // At scale 2 a tile takes 32 pixels and the line after it one more, a pitch of 33. No line
    // follows the last tile, hence the minus 1: 527 x 263.
    EXPECT_EQ(grid->Width, 16 * 33 - 1);
    EXPECT_EQ(grid->Height, 8 * 33 - 1);
    // Tile 0 covers 0 to 31 in both directions, so 32 is the first grid line across and down.
    EXPECT_EQ(grid->At(32, 0), GridColor);
    EXPECT_EQ(grid->At(0, 32), GridColor);
    // Pixel (3, 5) doubled covers 6 to 7 across and 10 to 11 down, counted from the tile's corner
    // at (33, 33). Its two opposite corners are checked.
    EXPECT_EQ(grid->At(33 + 6, 33 + 10), Palette[2]);
    EXPECT_EQ(grid->At(33 + 7, 33 + 11), Palette[2]);
}

TEST_F(Mvtiles, ShortTilesFileReadsAsTheEditorReadsIt)
{
    // A record is 64 bytes and a row of 16 pixels is 4 bytes. The first 64 bytes fill tile 0 and
    // the other 36 fill nine rows of tile 1, numbers 0 to 8; whatever the file does not reach must
    // read as black.
    WriteBytes("short.cga", std::vector<std::uint8_t>(100, 0xFF));
    ASSERT_EQ(Run({"topng", "short.cga", "p.png"}), ExitOk);
    const auto p = DecodePng(ReadBytes("p.png"));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->At(15, 15), Palette[3]);     // tile 0, all white
    EXPECT_EQ(p->At(16 + 15, 8), Palette[3]); // tile 1, row 8 came from the file
    EXPECT_EQ(p->At(16 + 15, 9), Palette[0]); // row 9 lies beyond it
    EXPECT_EQ(p->At(32, 0), Palette[0]);
}

struct BadPicture
{
    const char* Name;
    int Width, Height;
    // A negative BadX leaves the picture in one colour, and Colour is then not used.
    int BadX, BadY; // a pixel to spoil, or -1
    TColor Colour;
    const char* Message;
};

void PrintTo(const BadPicture& c, std::ostream* os)
{
    *os << c.Name;
}

class MvtilesBadPicture : public Mvtiles, public ::testing::WithParamInterface<BadPicture>
{
};

// keep.cga exists beforehand with three known bytes, so the test can tell a refusal from a command
// that first empties its output and then fails.
TEST_P(MvtilesBadPicture, IsRefusedWithItsReasonAndWritesNothing)
{
    const BadPicture& c = GetParam();
    // The background is a proper tile colour, so the spoiled pixel or the picture's size is the
    // sole reason to refuse.
    TRgbImage image = MakeImage(c.Width, c.Height, Palette[1]);
    if (c.BadX >= 0)
        image.Set(c.BadX, c.BadY, c.Colour);
    WritePicture("bad.png", image);
    WriteBytes("keep.cga", {1, 2, 3});
    EXPECT_EQ(Run({"frompng", "bad.png", "keep.cga"}), ExitBadInput);
    EXPECT_EQ(err.str(), std::string("mvtiles: bad.png: ") + c.Message + "\n");
    EXPECT_EQ(ReadBytes("keep.cga"), (std::vector<std::uint8_t>{1, 2, 3}));
    // The exact list also rules out a temporary file left beside the output.
    EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"bad.png", "keep.cga"}));
}

// The wrong colour differs from cyan by 1 in red, so near colours are not rounded to the palette.
// At 512 x 256 the scale is 2 and pixel (3, 1) lies in the block covering 2 to 3 across and 0 to 1
// down, reported by its corner (2, 0). A picture 512 wide needs rows of tiles 32 high, which 100
// is not a multiple of; the hint about --pad is expected only for the width of 255.
INSTANTIATE_TEST_SUITE_P(
    Cases, MvtilesBadPicture,
    ::testing::Values(
        BadPicture{"OneWrongColour", 256, 128, 200, 100, RGBColor(1, 255, 255),
                   "pixel (200, 100) has colour #01ffff, which is not one of black, cyan, "
                   "magenta, white"},
        BadPicture{"TooNarrow", 255, 128, -1, -1, 0,
                   "picture is 255 x 128; expected 256 x 128 or fewer whole rows of 16, or a "
                   "whole multiple of it (the width is 1 pixel short of 256; --pad C fills up "
                   "with colour C)"},
        BadPicture{"WrongShape", 512, 100, -1, -1, 0,
                   "picture is 512 x 100; expected 256 x 128 or fewer whole rows of 16, or a "
                   "whole multiple of it"},
        BadPicture{"BlockNotOneColour", 512, 256, 3, 1, Palette[2],
                   "block at (2, 0) of 2 x 2 pixels is not one colour: pixel (3, 1) is #ff00ff, "
                   "not #00ffff"}),
    CaseName());

TEST_F(Mvtiles, InfoTellsSizeRecordsUsedTilesAndWarnings)
{
    // 8300 is 8192 + 108, and 108 is itself not a multiple of 64, so both warnings are due while
    // the record count stays at 128.
    std::vector<std::uint8_t> bytes(8300, 0);
    // Offset 320 is the first byte of tile 5. Together with 8191, the last byte of tile 127, it
    // shows that a single non-zero byte at either end of a record marks the tile as used.
    bytes[64 * 5] = 0x40;
    bytes[8191] = 1;
    WriteBytes("odd.cga", bytes);
    ASSERT_EQ(Run({"info", "odd.cga"}), ExitOk);
    EXPECT_EQ(out.str(), "odd.cga: 8300 bytes, 128 whole tile records\n"
                         "tiles not all black: 5 127\n"
                         "warning: 108 bytes beyond 8192 are ignored by the editor\n"
                         "warning: 8300 bytes is not a whole number of 64-byte tile records\n");
}

struct ErrorCase
{
    const char* Name;
    std::vector<std::string> Args;
    int Exit;
    std::string Line; // what standard error holds, without "mvtiles: " and the newline
};

void PrintTo(const ErrorCase& c, std::ostream* os)
{
    *os << c.Name;
}

class MvtilesErrors : public Mvtiles, public ::testing::WithParamInterface<ErrorCase>
{
};

// A PNG signature and a header that declares a width and height, with nothing after it.
std::vector<std::uint8_t> PngHeaderOnly(std::uint32_t width, std::uint32_t height)
{
    // The 13 is the length of the header's data: width 4, height 4 and five single bytes.
    std::vector<std::uint8_t> bytes = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n',
                                       0,    0,   0,   13,  'I',  'H',  'D',  'R'};
    // PNG numbers are stored with the highest byte first, so 100000 becomes 00 01 86 A0.
    for (const std::uint32_t v : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.push_back(static_cast<std::uint8_t>(v >> shift));
    // Five bytes complete the header and four zeros stand in the checksum's place. With no pixel
    // data behind them, the size refusal expected for huge.png can rest on nothing but the
    // declared width and height.
    const std::uint8_t rest[] = {2, 3, 0, 0, 0, 0, 0, 0, 0}; // depth, type, methods, checksum
    bytes.insert(bytes.end(), std::begin(rest), std::end(rest));
    return bytes;
}

TEST_P(MvtilesErrors, GiveOneLineNamingTheCulpritAndWriteNothing)
{
    const ErrorCase& c = GetParam();
    // The byte 0x1B is 00 01 10 11 in binary, so each group of four pixels holds all four colours,
    // and a command that altered the tiles would show.
    WriteBytes("t.cga", std::vector<std::uint8_t>(64, 0x1B));
    WriteBytes("a.mrv", std::vector<std::uint8_t>(256, 1));
    WriteBytes("short.mrv", std::vector<std::uint8_t>(100, 1));
    WriteBytes("junk.png", {'n', 'o', 't'});
    WriteBytes("huge.png", PngHeaderOnly(100000, 100000));
    WriteBytes("square.png", EncodePng(MakeImage(48, 48, 0)));
    auto cut = EncodePng(MakeImage(256, 128, Palette[1]));
    // Half the bytes keep the signature and the header, so the file is still recognised as a PNG
    // and must be reported as damaged, unlike junk.png, which is not a picture at all.
    cut.resize(cut.size() / 2);
    WriteBytes("cut.png", cut);
    WriteBytes("odd.png", EncodePng(MakeImage(17, 16, 0)));
    WriteBytes("m.map", {0, 1, 2, 200});
    // Taken after the last input is written and before Run, so any difference later is the
    // command's doing.
    const auto before = FolderEntries();

    EXPECT_EQ(Run(c.Args), c.Exit);
    EXPECT_EQ(err.str(), "mvtiles: " + c.Line + "\n");
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(FolderEntries(), before);
    // The folder list holds names only. Since apply writes back to its own input, the content of
    // t.cga needs a check of its own.
    EXPECT_EQ(ReadBytes("t.cga"), std::vector<std::uint8_t>(64, 0x1B));
}

// Ends the message of each usage error in the table; errors about the files themselves, with
// ExitBadInput, go without it. As a std::string it also lets the literals beside it be joined with
// +.
const std::string SeeHelp = "; see mvtiles --help";

// Number cases sit just past their limits: scale 65 of 64, tile 128 of 127, colour 4 of 3. The
// value 2x shows that a number must be read to its end. Inputs named by usage cases need not
// exist, as u.cga and p.png do not, because the arguments are refused first. The size limits in
// the messages are the largest pictures topng makes: 16 * 64 = 1024 for a tile, and the gridded
// sheet at scale 64. A new case needs its full error line, because the test compares the whole
// text.
INSTANTIATE_TEST_SUITE_P(
    Cases, MvtilesErrors,
    ::testing::Values(
        ErrorCase{"NoCommand", {}, ExitBadUsage, "no command given" + SeeHelp},
        ErrorCase{
            "UnknownCommand", {"paint", "t.cga"}, ExitBadUsage, "paint: unknown command" + SeeHelp},
        ErrorCase{
            "MissingOutput", {"topng", "t.cga"}, ExitBadUsage, "topng: PNG is missing" + SeeHelp},
        ErrorCase{"ExtraFile",
                  {"info", "t.cga", "u.cga"},
                  ExitBadUsage,
                  "u.cga: one argument too many: info takes TILES" + SeeHelp},
        ErrorCase{"ScaleOutOfRange",
                  {"topng", "t.cga", "p.png", "--scale", "65"},
                  ExitBadUsage,
                  "--scale 65: N must be a whole number from 1 to 64" + SeeHelp},
        ErrorCase{"ScaleNotANumber",
                  {"topng", "t.cga", "p.png", "--scale", "2x"},
                  ExitBadUsage,
                  "--scale 2x: N must be a whole number from 1 to 64" + SeeHelp},
        ErrorCase{"ScaleWithoutNumber",
                  {"topng", "t.cga", "p.png", "--scale"},
                  ExitBadUsage,
                  "--scale: needs N, a whole number from 1 to 64" + SeeHelp},
        ErrorCase{"OptionGivenTwiceWithTwoValues",
                  {"topng", "t.cga", "p.png", "--scale", "2", "--scale", "4"},
                  ExitBadUsage,
                  "--scale: given twice, as 2 and 4; it takes one N" + SeeHelp},
        ErrorCase{"PadGivenTwiceWithAndWithoutItsColour",
                  {"slice", "p.png", "t.cga", "m.map", "--pad", "--pad", "2"},
                  ExitBadUsage,
                  "--pad: given twice, as no value and 2; it takes one C" + SeeHelp},
        ErrorCase{"UnknownOption",
                  {"info", "t.cga", "--fast"},
                  ExitBadUsage,
                  "--fast: not an option of info" + SeeHelp},
        ErrorCase{"GridOfATile",
                  {"tile", "topng", "a.mrv", "p.png", "--grid"},
                  ExitBadUsage,
                  "--grid: not an option of tile topng" + SeeHelp},
        ErrorCase{
            "TileWithoutWhat", {"tile"}, ExitBadUsage, "tile: needs topng or frompng" + SeeHelp},
        ErrorCase{"ApplyWithoutWhich",
                  {"apply", "t.cga", "rotate"},
                  ExitBadUsage,
                  "rotate: apply needs --tile N or --all before its commands" + SeeHelp},
        ErrorCase{"ApplyWithoutCommands",
                  {"apply", "t.cga", "--tile", "0"},
                  ExitBadUsage,
                  "apply: needs at least one tile command" + SeeHelp},
        ErrorCase{"TileOutOfRange",
                  {"apply", "t.cga", "--tile", "128", "rotate"},
                  ExitBadUsage,
                  "--tile 128: N must be a whole number from 0 to 127" + SeeHelp},
        ErrorCase{"UnknownTileCommand",
                  {"apply", "t.cga", "--all", "spin"},
                  ExitBadUsage,
                  "spin: not a tile command" + SeeHelp},
        ErrorCase{"ShiftWithoutDY",
                  {"apply", "t.cga", "--all", "shift", "1"},
                  ExitBadUsage,
                  "shift: needs DY, a whole number from -32768 to 32767" + SeeHelp},
        ErrorCase{"FillOutOfRange",
                  {"apply", "t.cga", "--all", "fill", "4"},
                  ExitBadUsage,
                  "fill 4: C must be a whole number from 0 to 3" + SeeHelp},
        ErrorCase{"ChangeWithoutR",
                  {"apply", "t.cga", "--all", "change", "0"},
                  ExitBadUsage,
                  "change: needs R, a whole number from 0 to 3" + SeeHelp},
        ErrorCase{"MissingTiles",
                  {"topng", "none.cga", "p.png"},
                  ExitBadInput,
                  "none.cga: cannot open: No such file or directory"},
        ErrorCase{"ApplyToMissingTiles",
                  {"apply", "none.cga", "--all", "rotate"},
                  ExitBadInput,
                  "none.cga: cannot open: No such file or directory"},
        ErrorCase{"FolderAsInput", {"info", "."}, ExitBadInput, ".: cannot open: Is a directory"},
        ErrorCase{"OutputInMissingFolder",
                  {"topng", "t.cga", "no/dir/p.png"},
                  ExitBadInput,
                  "no/dir/p.png: cannot create: No such file or directory"},
        ErrorCase{"OutputIsAFolder",
                  {"topng", "t.cga", "."},
                  ExitBadInput,
                  ".: cannot create: Is a directory"},
        ErrorCase{"NotAPicture",
                  {"frompng", "junk.png", "x.cga"},
                  ExitBadInput,
                  "junk.png: not a picture mvtiles reads (PNG, BMP, GIF, PCX, LBM or a BSAVE "
                  "screen; a screen dump without a header needs --format bsave)"},
        ErrorCase{"PictureCutShort",
                  {"frompng", "cut.png", "x.cga"},
                  ExitBadInput,
                  "cut.png: damaged PNG picture"},
        ErrorCase{"PictureTooLarge",
                  {"frompng", "huge.png", "x.cga"},
                  ExitBadInput,
                  "huge.png: picture is 100000 x 100000, larger than a 64-times sheet "
                  "(16399 x 8199)"},
        ErrorCase{"PictureOfTheWrongShape",
                  {"frompng", "square.png", "x.cga"},
                  ExitBadInput,
                  "square.png: picture is 48 x 48; expected 256 x 128 or fewer whole rows of "
                  "16, or a whole multiple of it"},
        ErrorCase{"TilePictureTooLarge",
                  {"tile", "frompng", "huge.png", "x.mrv"},
                  ExitBadInput,
                  "huge.png: picture is 100000 x 100000, larger than a 64-times tile "
                  "(1024 x 1024)"},
        ErrorCase{"NameNotAnIdentifier",
                  {"tosrc", "t.cga", "t.c", "--name", "9lives"},
                  ExitBadUsage,
                  "--name 9lives: IDENT must be a C identifier: a letter or _ first, then "
                  "letters, digits and _" +
                      SeeHelp},
        // A name given is what the game's code calls the array, so it is refused, not changed.
        ErrorCase{"NameOfTheEntryPoint",
                  {"tosrc", "t.cga", "t.c", "--name", "main"},
                  ExitBadUsage,
                  "--name main: main is the C program's entry point, so the source would not "
                  "build; choose another, such as tiles_main" +
                      SeeHelp},
        ErrorCase{"NameOfARegister",
                  {"tosrc", "t.cga", "t.asm", "--format", "asm", "--name", "AX"},
                  ExitBadUsage,
                  "--name AX: AX is an assembler register, instruction or directive, so the "
                  "source would not build; choose another, such as tiles_AX" +
                      SeeHelp},
        ErrorCase{"NameWhoseConstantIsKept",
                  {"tosrc", "t.cga", "t.c", "--name", "LC"},
                  ExitBadUsage,
                  "--name LC: LC_TILES is kept by C for its library, so the source would not "
                  "build; choose another, such as tiles_LC" +
                      SeeHelp},
        ErrorCase{"ShortTileFile",
                  {"tile", "topng", "short.mrv", "p.png"},
                  ExitBadInput,
                  "short.mrv: cannot read: it ends after 100 bytes; a single-tile file has 256"}),
    CaseName());

TEST_F(Mvtiles, HelpAndVersionGoToStandardOutput)
{
    EXPECT_EQ(Run({"--help"}), ExitOk);
    EXPECT_NE(out.str().find("mvtiles topng TILES PNG"), std::string::npos);
    EXPECT_EQ(Run({"--version"}), ExitOk);
    // The macro must be a string literal, since it is joined to its neighbours at compile time.
    // Comparing the whole of out also relies on Run having dropped what --help printed.
    EXPECT_EQ(out.str(), "mvtiles " MORAVANE_VERSION "\n"
                         "Copyright (c) 2026-2027 The Moravane Editor authors\n"
                         "License MIT: <https://spdx.org/licenses/MIT.html>\n"
                         "This is free software: you are free to change and redistribute it.\n"
                         "There is NO WARRANTY, to the extent permitted by law.\n");
    EXPECT_EQ(err.str(), "");
}

// A failure after the output was created names the file; the old file stays.
TEST_F(Mvtiles, WriteFailureNamesTheFileAndKeepsTheOldOne)
{
    WriteBytes("t.cga", std::vector<std::uint8_t>(64, 0x1B));
    WriteBytes("p.png", {1, 2, 3});
    // The armed fault makes a write fail with ENOSPC, whose system text ends the expected message.
    // It is armed after both input files are in place, so that it is there for the command to
    // meet.
    files.Armed = FaultyFileSystem::Fault{"Write", 1, ENOSPC};
    EXPECT_EQ(Run({"topng", "t.cga", "p.png"}), ExitBadInput);
    EXPECT_EQ(err.str(), "mvtiles: p.png: cannot write: No space left on device\n");
    EXPECT_EQ(ReadBytes("p.png"), (std::vector<std::uint8_t>{1, 2, 3}));
    // Whatever was created for the failed write must be gone again, under any name.
    EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"p.png", "t.cga"}));
}

// A converter only reads its inputs, so files without a write bit convert like any other.
TEST_F(Mvtiles, ReadsInputsWithoutWritePermission)
{
    ASSERT_EQ(WriteTilesFile("t.cga", PatternBank()), TWriteResult::Written);
    WriteBytes("a.mrv", std::vector<std::uint8_t>(256, 3));
    ASSERT_EQ(Run({"topng", "t.cga", "p.png"}), ExitOk) << err.str();
    // Permissions are taken away only after p.png has been made from t.cga. The refusal at the end
    // needs an ordinary user, because permission bits do not stop root from writing.
    ASSERT_EQ(chmod("t.cga", 0444), 0);
    ASSERT_EQ(chmod("a.mrv", 0444), 0);
    ASSERT_EQ(chmod("p.png", 0444), 0);
    EXPECT_EQ(Run({"info", "t.cga"}), ExitOk) << err.str();
    EXPECT_EQ(Run({"topng", "t.cga", "q.png"}), ExitOk) << err.str();
    EXPECT_EQ(Run({"tile", "topng", "a.mrv", "a.png"}), ExitOk) << err.str();
    EXPECT_EQ(Run({"frompng", "p.png", "again.cga"}), ExitOk) << err.str();
    // Compared before apply is tried, while t.cga is still known to hold the saved bank.
    EXPECT_EQ(ReadBytes("again.cga"), ReadBytes("t.cga"));
    // Writing back is another matter: apply's output is the read-only file itself.
    EXPECT_EQ(Run({"apply", "t.cga", "--all", "rotate"}), ExitBadInput);
    EXPECT_EQ(err.str(), "mvtiles: t.cga: cannot create: Permission denied\n");
}

// The same commands through the editor's menu and keys, and through apply, give the same file.
TEST_F(Mvtiles, ApplyWritesWhatTheEditorsOwnCommandsWrite)
{
    const TBank bank = PatternBank();
    ASSERT_EQ(WriteTilesFile("tiles.cga", bank), TWriteResult::Written);
    // Both files start from the same bank; the editor changes tiles.cga and the command line
    // changes cli.cga.
    ASSERT_EQ(WriteTilesFile("cli.cga", bank), TWriteResult::Written);

    TMain& main = Editor();
    // The change command takes its two colours from the editor's current left and right colours,
    // which correspond to the arguments 1 and 2 of change below.
    main.LColor = 1;
    main.RColor = 2;
    main.mTileFlipHorizontal1->Click();
    main.mTileRotate->Click();
    char left = '4';
    // This key press is the counterpart of shift 1 0. The calls must stay in the same order as the
    // arguments to apply, since rotating and then shifting differs from shifting and then
    // rotating.
    main.FormKeyPress(&main, left);
    main.mTileChange->Click();
    main.mTileInvert->Click();
    main.mTileOffset->Click();
    main.mTileFlipVertical1->Click();
    main.mFileSave->Click();

    ASSERT_EQ(Run({"apply", "cli.cga", "--tile", "0", "flip-h", "rotate", "shift", "1", "0",
                   "change", "1", "2", "invert", "offset", "flip-v"}),
              ExitOk)
        << err.str();
    EXPECT_EQ(ReadBytes("cli.cga"), ReadBytes("tiles.cga"));
    TTilesImage untouched{};
    PackBank(bank, untouched);
    // The three-iterator std::equal reads as many bytes from the file as untouched holds, so it
    // needs a cli.cga at least that long; the comparison above has already matched it to the
    // editor's file.
    EXPECT_FALSE(std::equal(untouched.begin(), untouched.end(), ReadBytes("cli.cga").begin()))
        << "the commands changed nothing, so the comparison proves nothing";
}

TEST_F(Mvtiles, ApplyToAllTilesAndFill)
{
    ASSERT_EQ(WriteTilesFile("t.cga", PatternBank()), TWriteResult::Written);
    ASSERT_EQ(Run({"apply", "t.cga", "--all", "fill", "2", "shift", "-3", "5"}), ExitOk)
        << err.str();
    // Four pixels of colour 2 make the byte 10 10 10 10, or 0xAA, and 128 tiles of 64 bytes make
    // 8192. The shift must leave a one-colour tile as it is, so pixels moved in at the edge have
    // that colour too. The -3 also shows that a negative number is not taken for an option.
    EXPECT_EQ(ReadBytes("t.cga"), std::vector<std::uint8_t>(8192, 0xAA));
}

TEST_F(Mvtiles, SingleTileToPictureAndBack)
{
    TTile tile{};
    // The mask keeps values within 0 to 3. Mixing steps of 3 with a cycle of 7, neither of which
    // divides 16, makes a moved or mirrored tile differ from the original.
    for (int i = 0; i < TilePixels; ++i)
        tile[i] = static_cast<std::uint8_t>((i / 3 + i % 7) & 3);
    WriteBytes("a.mrv", std::vector<std::uint8_t>(tile.begin(), tile.end()));
    ASSERT_EQ(Run({"tile", "topng", "a.mrv", "a.png", "--scale", "4"}), ExitOk) << err.str();
    const auto picture = DecodePng(ReadBytes("a.png"));
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->Width, 64);
    // At scale 4, tile pixel (2, 9) covers 8 to 11 across and 36 to 39 down; the point checked,
    // (11, 36), is the block's top right corner.
    EXPECT_EQ(picture->At(4 * 2 + 3, 4 * 9), Palette[tile[PixelIndex(2, 9)]]);
    ASSERT_EQ(Run({"tile", "frompng", "a.png", "b.mrv"}), ExitOk) << err.str();
    EXPECT_EQ(ReadBytes("b.mrv"), ReadBytes("a.mrv"));

    // Two tiles side by side: the height fits scale 1 and the width scale 2, so no single scale
    // suits both.
    WritePicture("wide.png", MakeImage(32, 16, 0));
    EXPECT_EQ(Run({"tile", "frompng", "wide.png", "c.mrv"}), ExitBadInput);
    EXPECT_EQ(
        err.str(),
        "mvtiles: wide.png: picture is 32 x 16; expected 16 x 16 or a whole multiple of it\n");
    EXPECT_FALSE(Exists("c.mrv"));
}
