// The mvtiles program and its picture module: found beside the program, read from a pipe, and
// a clear line when it is missing.
#include "EditorFixture.h"
#include "RunProgram.h"
#include "files/TilesFile.h"

#include <cstdlib>
#include <filesystem>

namespace {

class MvtilesModule : public EditorTest
{
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        bank[3].fill(2);
        bank[9][40] = 1;
        ASSERT_EQ(WriteTilesFile("bank.cga", bank), TWriteResult::Written);
        ASSERT_EQ(RunProgram(MVTILES_PROGRAM, {"topng", "bank.cga", "sheet.png"}).Exit, 0);
        ASSERT_EQ(std::system("convert sheet.png BMP3:sheet.bmp"), 0);
    }

    TBank bank{};
};

} // namespace

TEST_F(MvtilesModule, ProgramFindsItBesideItselfAndReadsAPipe)
{
    const TProgramRun run = RunProgram(MVTILES_PROGRAM, {"frompng", "sheet.bmp", "again.cga"});
    ASSERT_EQ(run.Exit, 0) << run.Err;
    EXPECT_EQ(run.Err, "");
    EXPECT_EQ(ReadBytes("again.cga"), ReadBytes("bank.cga"));

    const auto bmp = ReadBytes("sheet.bmp");
    const TProgramRun piped = RunProgram(MVTILES_PROGRAM, {"frompng", "-", "-"},
                                         {{std::string(bmp.begin(), bmp.end())}, 0, ""});
    ASSERT_EQ(piped.Exit, 0) << piped.Err;
    const auto saved = ReadBytes("bank.cga");
    EXPECT_EQ(piped.Out, std::string(saved.begin(), saved.end()));
}

// A copy of the program without its module still does everything but read the library's
// formats, and says so in one line.
TEST_F(MvtilesModule, MissingModuleIsOneLineAndOnlyThoseFormatsNeedIt)
{
    std::filesystem::create_directory("alone");
    std::filesystem::copy_file(MVTILES_PROGRAM, "alone/mvtiles");
    const std::string program = Folder() + "/alone/mvtiles";

    const TProgramRun bmp = RunProgram(program, {"frompng", "sheet.bmp", "x.cga"});
    EXPECT_EQ(bmp.Exit, 1);
    EXPECT_EQ(bmp.Err, "mvtiles: sheet.bmp: reading BMP pictures needs mvtiles's picture module, "
                       "which is not installed (looked for " +
                           Folder() + "/alone/libmvtiles-pictures.so and " + Folder() +
                           "/alone/../lib/moravane/modules/libmvtiles-pictures.so)\n");
    EXPECT_FALSE(Exists("x.cga"));

    const TProgramRun png = RunProgram(program, {"frompng", "sheet.png", "x.cga"});
    ASSERT_EQ(png.Exit, 0) << png.Err;
    EXPECT_EQ(ReadBytes("x.cga"), ReadBytes("bank.cga"));

    // A module that is no library is named with the loader's reason.
    std::filesystem::create_directories("alone/../lib/moravane/modules");
    WriteBytes("lib/moravane/modules/libmvtiles-pictures.so", {'n', 'o'});
    const TProgramRun broken = RunProgram(program, {"frompng", "sheet.bmp", "y.cga"});
    EXPECT_EQ(broken.Exit, 1);
    EXPECT_EQ(broken.Err.rfind("mvtiles: sheet.bmp: reading BMP pictures needs mvtiles's picture "
                               "module, which could not be loaded: " +
                                   Folder() +
                                   "/alone/../lib/moravane/modules/libmvtiles-pictures.so: ",
                               0),
              0u)
        << broken.Err;
    EXPECT_EQ(std::count(broken.Err.begin(), broken.Err.end(), '\n'), 1);
    EXPECT_FALSE(Exists("y.cga"));
}
