// Pictures whose headers leave something out: PCX files of the CGA's days with no colours in
// their palette, and GIFs whose first frame covers only part of their screen. Each reads as it
// shows, not as something else with no word (every pixel black, or the frame moved to the top
// left).
#include "PictureFixtures.h"
#include "files/TilesIO.h"

namespace {

class MvtilesPictureHeaders : public MvtilesPictures
{
protected:
    void SetUp() override
    {
        MvtilesPictures::SetUp();
        MakeSheet();
    }

    // The header's 48 palette bytes of a PCX set to zero.
    void EmptyPcxPalette(const std::string& name)
    {
        std::vector<std::uint8_t> bytes = ReadBytes(name);
        ASSERT_GE(bytes.size(), 128u);
        std::fill(bytes.begin() + 16, bytes.begin() + 64, 0);
        WriteBytes(name, bytes);
    }

    // The bits a pixel and the planes a PCX's header gives, as "2x1".
    std::string PcxForm(const std::string& name)
    {
        const auto bytes = ReadBytes(name);
        return bytes.size() < 128 ? "short"
                                  : std::to_string(bytes[3]) + "x" + std::to_string(bytes[65]);
    }

    // A bank whose colours are those of PatternBank() turned by `turn`, saved as `name` and
    // drawn as `name`.ppm.
    TBank BankOf(const std::string& name, std::uint8_t (*turn)(std::uint8_t))
    {
        TBank bank = PatternBank();
        for (TTile& tile : bank)
            for (std::uint8_t& v : tile)
                v = turn(v);
        EXPECT_EQ(WriteTilesFile(name + ".cga", bank), TWriteResult::Written);
        EXPECT_EQ(Run({"topng", name + ".cga", name + ".png"}), ExitOk) << err.str();
        Shell("pngtopnm " + name + ".png > " + name + ".ppm 2>/dev/null");
        return bank;
    }
};

} // namespace

// The CGA's two-bit PCX without colours in its header holds the adapter's colour numbers, read
// as such in any palette; with colours there, they decide, even when an entry no pixel uses
// repeats another.
TEST_F(MvtilesPictureHeaders, CgaPcxWithoutColoursIsReadInItsColourNumbers)
{
    for (const std::string header : {"zeros", "cga", "version3"}) {
        MakeCgaPcx("sheet.ppm", "pic.pcx", header);
        for (const std::vector<std::string>& palette :
             {std::vector<std::string>{}, {"--palette", "0"}}) {
            std::vector<std::string> args = {"frompng", "pic.pcx", "again.cga"};
            args.insert(args.end(), palette.begin(), palette.end());
            ASSERT_EQ(Run(args), ExitOk) << header << ": " << err.str();
            EXPECT_EQ(ReadBytes("again.cga"), ReadBytes("saved.cga")) << header;
            EXPECT_EQ(err.str(), "");
        }
    }

    // Cyan, magenta and white only: the fourth entry, unused, is black like an empty one.
    BankOf("three", [](std::uint8_t v) { return static_cast<std::uint8_t>(v == 0 ? 1 : v); });
    Shell("ppmtopcx -packed three.ppm > three.pcx 2>/dev/null");
    ASSERT_EQ(PcxForm("three.pcx"), "2x1");
    ASSERT_EQ(Run({"frompng", "three.pcx", "again.cga"}), ExitOk) << err.str();
    EXPECT_EQ(ReadBytes("again.cga"), ReadBytes("three.cga"));
}

// A monochrome PCX whose header holds no colours is black and white; one of several planes has
// no such rule and is refused.
TEST_F(MvtilesPictureHeaders, PcxOfOnePlaneWithoutColoursIsBlackAndWhite)
{
    BankOf("mono", [](std::uint8_t v) { return static_cast<std::uint8_t>(v & 1 ? 3 : 0); });
    Shell("ppmtopcx -packed mono.ppm > mono.pcx 2>/dev/null");
    ASSERT_EQ(PcxForm("mono.pcx"), "1x1");
    EmptyPcxPalette("mono.pcx");
    ASSERT_EQ(Run({"frompng", "mono.pcx", "again.cga"}), ExitOk) << err.str();
    EXPECT_EQ(ReadBytes("again.cga"), ReadBytes("mono.cga"));

    for (const std::string planes : {"2", "4"}) {
        Shell("ppmtopcx -planes " + planes + " sheet.ppm > planes.pcx 2>/dev/null");
        ASSERT_EQ(PcxForm("planes.pcx"), "1x" + planes);
        EmptyPcxPalette("planes.pcx");
        EXPECT_EQ(Run({"frompng", "planes.pcx", "x.cga"}), ExitBadInput);
        EXPECT_EQ(err.str(), "mvtiles: planes.pcx: a PCX picture of " + planes +
                                 " planes whose header holds no colours for them\n");
        EXPECT_FALSE(Exists("x.cga"));
    }
}

// A GIF's first frame lies where its screen shows it; the rest of the screen shows nothing, so
// it is transparent and needs --transparent C.
TEST_F(MvtilesPictureHeaders, GifFrameInsideALargerScreenLiesWhereTheScreenShowsIt)
{
    Shell("convert sheet.png -page 288x160+16+16 GIF:framed.gif");
    EXPECT_EQ(Run({"slice", "framed.gif", "bank.cga", "framed.map"}), ExitBadInput);
    EXPECT_EQ(err.str(), "mvtiles: framed.gif: pixel (0, 0), outside the first frame (256 x 128 "
                         "at (16, 16)), is transparent; name the colour number it stands for with "
                         "--transparent C\n");
    EXPECT_FALSE(Exists("bank.cga"));

    ASSERT_EQ(Run({"slice", "framed.gif", "bank.cga", "framed.map", "--transparent", "0"}), ExitOk)
        << err.str();
    ASSERT_EQ(ReadBytes("framed.map").size(), 18u * 10u);
    // Drawn back, the map is the picture a viewer shows on black.
    ASSERT_EQ(Run({"map", "framed.map", "bank.cga", "drawn.png", "--width", "18"}), ExitOk)
        << err.str();
    Shell("pngtopnm drawn.png > drawn.ppm 2>/dev/null && convert framed.gif -background black "
          "-flatten -depth 8 PPM:shown.ppm");
    EXPECT_EQ(ReadBytes("drawn.ppm"), ReadBytes("shown.ppm"));
}

// A first frame that does not fit on its screen, as careless writers leave it, is the picture
// by itself.
TEST_F(MvtilesPictureHeaders, GifFrameLargerThanItsScreenIsThePictureByItself)
{
    Shell("convert sheet.png GIF:small-screen.gif");
    std::vector<std::uint8_t> bytes = ReadBytes("small-screen.gif");
    ASSERT_GT(bytes.size(), 10u);
    bytes[6] = 100;
    bytes[7] = 0;
    bytes[8] = 100;
    bytes[9] = 0;
    WriteBytes("small-screen.gif", bytes);
    ASSERT_EQ(Run({"frompng", "small-screen.gif", "again.cga"}), ExitOk) << err.str();
    EXPECT_EQ(ReadBytes("again.cga"), ReadBytes("saved.cga"));
}
