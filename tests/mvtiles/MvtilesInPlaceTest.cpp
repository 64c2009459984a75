// Banks that mvtiles rewrites where they are (apply, slice into a bank): a kept version is never
// written over, run as a shell runs the program.
#include "EditorFixture.h"
#include "RunProgram.h"
#include "mvtiles/PngConvert.h"

#include <cstdlib>

namespace {

class MvtilesInPlace : public EditorTest
{
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        setenv("XDG_STATE_HOME", (Folder() + "/state").c_str(), 1);
        unsetenv("MORAVANE_HISTORY");
    }

    void TearDown() override
    {
        unsetenv("XDG_STATE_HOME");
        EditorTest::TearDown();
    }

    static TProgramRun Mvtiles(const std::vector<std::string>& args)
    {
        return RunProgram(MVTILES_PROGRAM, args);
    }

    static std::string FirstLine(const std::string& text)
    {
        return text.substr(0, text.find('\n'));
    }
};

struct VersionCase
{
    const char* Name;
    std::vector<std::string> Args;
};

void PrintTo(const VersionCase& c, std::ostream* os)
{
    *os << c.Name;
}

class MvtilesVersion : public MvtilesInPlace, public ::testing::WithParamInterface<VersionCase>
{
};

} // namespace

// A command that writes its bank back refuses a kept version: written, it would become a file
// named BANK@2 that every later BANK@2 reads instead of the version.
TEST_P(MvtilesVersion, IsReadOnly)
{
    WriteBytes("bank.cga", std::vector<std::uint8_t>(128, 0x55));
    ASSERT_EQ(Mvtiles({"apply", "bank.cga", "--tile", "0", "fill", "2"}).Exit, 0);
    ASSERT_EQ(Mvtiles({"apply", "bank.cga", "--tile", "0", "fill", "3"}).Exit, 0);
    WriteBytes("level.png", EncodePng(MakeImage(32, 16, RGBColor(0, 255, 255))));
    const std::vector<std::uint8_t> current = ReadBytes("bank.cga");
    const auto before = FolderEntries();

    const TProgramRun run = Mvtiles(GetParam().Args);
    EXPECT_EQ(run.Exit, 1);
    EXPECT_EQ(run.Err, "mvtiles: bank.cga@2: a kept version is read-only; write it back first "
                       "with mvtiles restore bank.cga 2 [--to OTHER]\n");
    EXPECT_EQ(FolderEntries(), before);
    EXPECT_EQ(ReadBytes("bank.cga"), current);
    const TProgramRun version = Mvtiles({"info", "bank.cga@2"});
    EXPECT_EQ(FirstLine(version.Out), "bank.cga@2: 128 bytes, 2 whole tile records") << version.Err;
}

INSTANTIATE_TEST_SUITE_P(
    Commands, MvtilesVersion,
    ::testing::Values(
        VersionCase{"Apply", {"apply", "bank.cga@2", "--all", "invert"}},
        VersionCase{"ApplyToOneTile", {"apply", "bank.cga@2", "--tile", "3", "rotate"}},
        VersionCase{"SliceIntoIt", {"slice", "level.png", "bank.cga@2", "level.map"}}),
    CaseName());
