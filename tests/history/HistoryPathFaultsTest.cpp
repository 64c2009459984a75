// The calls that find a file's history by its real path, failed through the seam: each failure is
// one line naming the file and the system's reason, the save is still done, and no version is
// kept under, or looked for by, a key guessed around the failure.
#include "CaseName.h"
#include "HistoryFixture.h"

#include <unistd.h>

namespace {

enum class TAction
{
    Save,       // a save of tiles.cga, the history keeping the old bank
    History,    // mvtiles history of a file since removed, so its key is built from the folder
    ReadVersion // mvtiles info tiles.cga@1
};

struct TPathFault
{
    const char* Name;
    const char* Op;
    TAction Action;
    const char* Message; // the one line told: a warning for a save, mvtiles's error otherwise
};

void PrintTo(const TPathFault& c, std::ostream* os)
{
    *os << c.Name;
}

const TPathFault PathFaults[] = {
    {"SaveWithoutTheRealPath", "Realpath", TAction::Save,
     "tiles.cga: cannot find the real path of tiles.cga: Input/output error"},
    {"VersionWithoutTheRealPath", "Realpath", TAction::ReadVersion,
     "mvtiles: tiles.cga@1: cannot find the real path of tiles.cga: Input/output error\n"},
    {"GoneFileWithoutTheCurrentFolder", "Getcwd", TAction::History,
     "mvtiles: gone.cga: cannot tell the current folder: Input/output error\n"},
};

class HistoryPathFault : public History, public ::testing::WithParamInterface<TPathFault>
{
};

} // namespace

TEST_P(HistoryPathFault, IsOneLineAndLosesNothing)
{
    const TPathFault& c = GetParam();
    const auto first = Bytes(128, 1), second = Bytes(128, 2);
    for (const char* name : {"tiles.cga", "gone.cga"}) {
        WriteBytes(name, first);
        Save(name, second);
    }
    ASSERT_EQ(unlink("gone.cga"), 0);
    ASSERT_EQ(Kept("tiles.cga").size(), 1u);
    ASSERT_EQ(Kept("gone.cga").size(), 1u) << "a removed file's versions are found by its name";
    warnings.clear();

    files.Calls.clear();
    files.Armed = FaultyFileSystem::Fault{c.Op, 1, EIO};
    TRun run{};
    if (c.Action == TAction::Save)
        Save("tiles.cga", Bytes(128, 3));
    else if (c.Action == TAction::History)
        run = Mvtiles({"history", "gone.cga"});
    else
        run = Mvtiles({"info", "tiles.cga@1"});
    EXPECT_FALSE(files.Armed) << "the fault was not reached";
    files.Armed.reset();

    if (c.Action == TAction::Save) {
        EXPECT_EQ(ReadBytes("tiles.cga"), Bytes(128, 3)) << "the save is done";
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_EQ(warnings[0], c.Message);
    } else {
        EXPECT_NE(run.Code, 0);
        EXPECT_EQ(run.Out, "");
        EXPECT_EQ(run.Err, c.Message);
    }
    // Nothing kept elsewhere, nothing lost.
    EXPECT_EQ(Kept("tiles.cga"), std::vector<std::vector<std::uint8_t>>{first});
    EXPECT_EQ(Kept("gone.cga"), std::vector<std::vector<std::uint8_t>>{first});
    EXPECT_TRUE(Strays().empty());
}

INSTANTIATE_TEST_SUITE_P(Seam, HistoryPathFault, ::testing::ValuesIn(PathFaults), CaseName());
