// The history of replaced versions: what a save keeps and where, how much, its fault table, and
// that it never stands in the way of the save itself.
#include "HistoryFixture.h"
#include "OtherUser.h"

#include <cerrno>
#include <cstdlib>
#include <map>
#include <regex>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

TEST_F(History, EditorSavesKeepWhatTheyReplaceAndNothingInTheWindowChanges)
{
    const auto edited = SaveClearSave();
    TMain& main = Editor();
    EXPECT_EQ(ReadBytes("tiles.cga").size(), 64u);
    EXPECT_TRUE(dialogs.Log.empty());
    EXPECT_TRUE(warnings.empty()) << warnings[0];
    EXPECT_EQ(Kept("tiles.cga"), (std::vector<std::vector<std::uint8_t>>{edited, Bytes(2624, 1)}));

    // A save of the same contents replaces nothing worth keeping.
    main.mFileSave->Click();
    EXPECT_EQ(Versions("tiles.cga").size(), 2u);

    // Export keeps the single-tile file it replaces too.
    WriteBytes("one.mrv", Bytes(256, 2));
    dialogs.FileAnswers.push_back(Folder() + "/one.mrv");
    main.mEditExportTile->Click();
    EXPECT_EQ(Kept("one.mrv"), std::vector<std::vector<std::uint8_t>>{Bytes(256, 2)});
    EXPECT_TRUE(dialogs.Messages().empty());
}

TEST_F(History, VersionsArePrivateAndFoundByTheRealPath)
{
    std::filesystem::create_directory("real");
    std::filesystem::create_symlink("real/bank.cga", "link.cga");
    Save("link.cga", Bytes(64, 1));
    Save("link.cga", Bytes(64, 2));
    // The same file by another name has the same history.
    ASSERT_EQ(Kept("real/bank.cga"), std::vector<std::vector<std::uint8_t>>{Bytes(64, 1)});
    EXPECT_EQ(Versions("./real/../link.cga").size(), 1u);

    for (const auto& e : std::filesystem::recursive_directory_iterator(state)) {
        struct stat st
        {
        };
        ASSERT_EQ(stat(e.path().c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, e.is_directory() ? 0700u : 0600u) << e.path();
        EXPECT_EQ(st.st_uid, geteuid());
    }
    const std::string dir = DirectoryOf(Versions("link.cga")[0].Path);
    const std::string key = Folder() + "/real/bank.cga";
    EXPECT_EQ(ReadBytes(dir + "/path"), std::vector<std::uint8_t>(key.begin(), key.end()));
}

TEST_F(History, LongAndNonUtf8PathsHaveTheirHistory)
{
    std::string deep;
    for (int i = 0; i < 6; ++i)
        deep += std::string(70, char('a' + i)) + "/";
    std::filesystem::create_directories(deep);
    for (const std::string& name : {deep + "tiles.cga", std::string("caf\xe9-\xff.cga")}) {
        SCOPED_TRACE(name.size());
        Save(name, Bytes(128, 1));
        Save(name, Bytes(128, 2));
        EXPECT_EQ(Kept(name), std::vector<std::vector<std::uint8_t>>{Bytes(128, 1)});
    }
    EXPECT_TRUE(warnings.empty()) << warnings[0];
}

TEST_F(History, KeepsTheNewestHundredAndOnlyTenBeyondNinetyDays)
{
    Save("tiles.cga", Bytes(64, 0));
    for (int i = 1; i <= 130; ++i)
        Save("tiles.cga", Bytes(64, static_cast<std::uint8_t>(i)));
    const auto kept = Kept("tiles.cga");
    ASSERT_EQ(kept.size(), HistoryLimits().MaxVersions);
    EXPECT_EQ(kept.front(), Bytes(64, 129));
    EXPECT_EQ(kept.back(), Bytes(64, 30));

    // Twenty versions kept a hundred days ago, then one save: the newest ten stay.
    const std::string dir = DirectoryOf(Versions("tiles.cga")[0].Path);
    for (const auto& v : Versions("tiles.cga"))
        ASSERT_EQ(unlink(v.Path.c_str()), 0);
    const long long old = (static_cast<long long>(time(nullptr)) - 100LL * 86400) * 1000000000;
    for (int i = 0; i < 20; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "/%019lld-%019lld.version", old + i, old + i);
        WriteBytes(dir + name, Bytes(64, static_cast<std::uint8_t>(200 + i)));
    }
    Save("tiles.cga", Bytes(64, 250));
    const auto after = Kept("tiles.cga");
    ASSERT_EQ(after.size(), HistoryLimits().AlwaysKept);
    EXPECT_EQ(after[0], Bytes(64, 130)) << "the version this save replaced";
    EXPECT_EQ(after[1], Bytes(64, 219)) << "then the newest of the old ones";
}

// The same contents replaced again (put back by another program between saves) are one version.
TEST_F(History, ContentsEqualToTheNewestVersionAreKeptOnce)
{
    Save("tiles.cga", Bytes(64, 1));
    for (int i = 0; i < 3; ++i) {
        WriteBytes("tiles.cga", Bytes(64, 1));
        Save("tiles.cga", Bytes(64, static_cast<std::uint8_t>(2 + i)));
    }
    EXPECT_EQ(Kept("tiles.cga"), std::vector<std::vector<std::uint8_t>>{Bytes(64, 1)});
}

TEST_F(History, OffKeepsNothing)
{
    setenv("MORAVANE_HISTORY", "off", 1);
    InstallHistory({});
    Save("tiles.cga", Bytes(64, 1));
    Save("tiles.cga", Bytes(64, 2));
    EXPECT_TRUE(Versions("tiles.cga").empty());
    EXPECT_FALSE(std::filesystem::exists(state));
}

// A state folder that cannot be made: the save is done, and one warning says why.
TEST_F(History, AFailureToKeepNeverStopsTheSave)
{
    WriteBytes("state", {1}); // a file where the folder should be
    WriteBytes("tiles.cga", Bytes(64, 1));
    TMain& main = Editor();
    main.Tiles[5][0] = 2;
    main.mFileSave->Click();
    EXPECT_TRUE(dialogs.Log.empty());
    EXPECT_EQ(ReadBytes("tiles.cga").size(), 6u * 64);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("Not a directory"), std::string::npos) << warnings[0];
}

// A pipe put where the file was between the writer's look and the history's read: the history
// says it cannot read, at once, and waits for no writer.
TEST_F(History, APipeInThePlaceOfTheFileIsNotWaitedFor)
{
    ASSERT_EQ(mkfifo("swapped.cga", 0600), 0);
    const TWriteResult kept = KeepVersion("swapped.cga", Bytes(64, 1));
    EXPECT_EQ(kept.Kind, TWriteResult::Failed);
    EXPECT_EQ(kept.Errno, ENXIO);
    EXPECT_NE(kept.Why.find("cannot read"), std::string::npos) << kept.Why;
    EXPECT_TRUE(Versions("swapped.cga").empty());
}

// Each step of keeping a version, failed in turn: the save is done and correct, and the history
// holds only whole versions.
TEST_F(History, EveryStepOfKeepingFailedLeavesTheSaveDone)
{
    const auto first = Bytes(8192, 1);
    const auto second = Bytes(8192, 2);
    // The calls keeping makes, as positions in a whole save's calls: before the rename, and
    // after it, when the save has replaced the file.
    std::size_t from = 0, to = 0, endFrom = 0, endTo = 0;
    const TReplaceHook keep = HistoryHook({});
    SetReplaceHook([&](const TReplaceEvent& event) -> std::unique_ptr<TReplaceHold> {
        from = files.Calls.size();
        auto hold = keep(event);
        to = files.Calls.size();
        return std::make_unique<TRecordedHold>(std::move(hold), files.Calls, endFrom, endTo);
    });
    WriteBytes("tiles.cga", first);
    files.Calls.clear();
    Save("tiles.cga", second);
    const std::vector<std::string> calls = files.Calls;
    ASSERT_LT(from, to);
    ASSERT_LT(endFrom, endTo);

    InstallHistory([this](const std::string& file, const std::string& why) {
        warnings.push_back(file + ": " + why);
    });
    std::map<std::string, int> seen;
    int failed = 0;
    for (std::size_t i = 0; i < endTo; ++i) {
        const int occurrence = ++seen[calls[i]];
        if (i < from || (i >= to && i < endFrom))
            continue;
        SCOPED_TRACE(calls[i] + " #" + std::to_string(occurrence));
        std::filesystem::remove_all(state);
        WriteBytes("tiles.cga", first);
        warnings.clear();
        files.Armed = FaultyFileSystem::Fault{calls[i], occurrence, EIO};
        Save("tiles.cga", second);
        failed += !files.Armed;
        files.Armed.reset();
        EXPECT_EQ(ReadBytes("tiles.cga"), second);
        EXPECT_LE(warnings.size(), 1u);
        for (const auto& version : Kept("tiles.cga"))
            EXPECT_EQ(version, first) << "a broken version";
        EXPECT_TRUE(Strays().empty()) << Strays()[0];
    }
    EXPECT_GE(failed, 10);
}

// The saver's own history, not the file owner's: another user saving keeps it under their state
// folder, theirs alone.
TEST_F(History, AnotherUsersSaveKeepsTheirOwnPrivateHistory)
{
    if (!CanSwitchUser())
        GTEST_SKIP() << "only root can become another user";
    ASSERT_EQ(chmod(Folder().c_str(), 0755), 0);
    const std::string home = Folder() + "/home";
    std::filesystem::create_directory(home);
    ASSERT_EQ(chown(home.c_str(), NobodyUid, NobodyGid), 0);
    WriteBytes(home + "/bank.cga", Bytes(64, 1));
    ASSERT_EQ(chown((home + "/bank.cga").c_str(), NobodyUid, NobodyGid), 0);
    SetFileSystem(nullptr);
    const int code = RunAsUser(NobodyUid, NobodyGid, [&] {
        unsetenv("XDG_STATE_HOME");
        setenv("HOME", home.c_str(), 1);
        const auto bytes = Bytes(64, 2);
        return WriteFileSafely(home + "/bank.cga", bytes.data(), bytes.size()) ==
                       TWriteResult::Written
                   ? 0
                   : 1;
    });
    ASSERT_EQ(code, 0);
    const std::string root = home + "/.local/state/moravane/history";
    int versions = 0;
    for (const auto& e : std::filesystem::recursive_directory_iterator(home + "/.local")) {
        struct stat st
        {
        };
        ASSERT_EQ(stat(e.path().c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, NobodyUid) << e.path();
        EXPECT_EQ(st.st_mode & 0077, 0u) << e.path();
        if (e.path().string().ends_with(".version")) {
            ++versions;
            EXPECT_EQ(ReadBytes(e.path()), Bytes(64, 1));
        }
    }
    EXPECT_EQ(versions, 1);
}

namespace {

// The lines of text, each matched against its pattern.
::testing::AssertionResult LinesMatch(const std::string& text, std::vector<std::string> patterns)
{
    std::istringstream in(text);
    std::string line;
    std::size_t n = 0;
    while (std::getline(in, line)) {
        if (n >= patterns.size() || !std::regex_match(line, std::regex(patterns[n])))
            return ::testing::AssertionFailure() << "line " << n + 1 << ": " << line;
        ++n;
    }
    if (n != patterns.size())
        return ::testing::AssertionFailure() << n << " lines, not " << patterns.size();
    return ::testing::AssertionSuccess();
}

const std::string When = R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)";

} // namespace

// Save, Clear, Save in the editor; mvtiles lists both versions and brings back the bank from
// before the Clear, and that restore can itself be taken back.
TEST_F(History, ClearThenSaveIsTakenBackWithMvtiles)
{
    const auto beforeClear = SaveClearSave();
    TMain& main = Editor();
    ASSERT_EQ(ReadBytes("tiles.cga").size(), 64u);

    TRun run = Mvtiles({"history", "tiles.cga"});
    ASSERT_EQ(run.Code, ExitOk) << run.Err;
    EXPECT_TRUE(LinesMatch(run.Out, {"1  " + When + "  2624 bytes  41 tiles in use",
                                     "2  " + When + "  2624 bytes  41 tiles in use"}))
        << run.Out;

    run = Mvtiles({"restore", "tiles.cga", "1"});
    ASSERT_EQ(run.Code, ExitOk) << run.Err;
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(ReadBytes("tiles.cga"), beforeClear);
    main.mFileReload->Click();
    EXPECT_EQ(main.Tiles[0][0], 3);

    run = Mvtiles({"history", "tiles.cga"});
    EXPECT_TRUE(LinesMatch(run.Out, {"1  " + When + "  64 bytes  0 tiles in use",
                                     "2  " + When + "  2624 bytes  41 tiles in use",
                                     "3  " + When + "  2624 bytes  41 tiles in use"}))
        << run.Out;
    // The cleared bank, kept by the restore, comes back too.
    ASSERT_EQ(Mvtiles({"restore", "tiles.cga", "1", "--to", "cleared.cga"}).Code, ExitOk);
    EXPECT_EQ(ReadBytes("cleared.cga"), std::vector<std::uint8_t>(64, 0));
}

TEST_F(History, KeptVersionsCanBeLookedAtBeforeRestoring)
{
    Save("bank.cga", Bytes(128, 1));
    Save("bank.cga", Bytes(64, 0));
    TRun run = Mvtiles({"info", "bank.cga@1"});
    ASSERT_EQ(run.Code, ExitOk) << run.Err;
    EXPECT_EQ(run.Out.substr(0, run.Out.find('\n')), "bank.cga@1: 128 bytes, 2 whole tile records");
    run = Mvtiles({"topng", "bank.cga@1", "old.png"});
    ASSERT_EQ(run.Code, ExitOk) << run.Err;
    run = Mvtiles({"frompng", "old.png", "again.cga"});
    ASSERT_EQ(run.Code, ExitOk) << run.Err;
    EXPECT_EQ(ReadBytes("again.cga"), Bytes(128, 1));
    // A file that has the very name wins over the history.
    WriteBytes("bank.cga@1", Bytes(64, 3));
    run = Mvtiles({"info", "bank.cga@1"});
    EXPECT_EQ(run.Out.substr(0, run.Out.find('\n')), "bank.cga@1: 64 bytes, 1 whole tile record");
}

struct HistoryUsage
{
    const char* Name;
    std::vector<std::string> Args;
    int Code;
    std::string Err;
};

void PrintTo(const HistoryUsage& c, std::ostream* os)
{
    *os << c.Name;
}

class HistoryErrors : public History, public ::testing::WithParamInterface<HistoryUsage>
{
};

TEST_P(HistoryErrors, GiveOneLineAndTheirExitCode)
{
    Save("bank.cga", Bytes(64, 1));
    Save("bank.cga", Bytes(64, 2));
    const TRun run = Mvtiles(GetParam().Args);
    EXPECT_EQ(run.Code, GetParam().Code);
    EXPECT_EQ(run.Err, GetParam().Err);
    EXPECT_EQ(ReadBytes("bank.cga"), Bytes(64, 2)) << "a failed command wrote";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HistoryErrors,
    ::testing::Values(
        HistoryUsage{"NoSuchVersion",
                     {"restore", "bank.cga", "2"},
                     ExitBadInput,
                     "mvtiles: bank.cga: no version 2 (1 is kept; see mvtiles history)\n"},
        HistoryUsage{"NoSuchVersionToLookAt",
                     {"info", "bank.cga@3"},
                     ExitBadInput,
                     "mvtiles: bank.cga@3: no such file, nor version 3 of bank.cga (1 is kept; "
                     "see mvtiles history)\n"},
        HistoryUsage{"NotANumber",
                     {"restore", "bank.cga", "one"},
                     ExitBadUsage,
                     "mvtiles: restore one: N (a version number) must be a whole number from 1 "
                     "to 1000000; see mvtiles --help\n"},
        HistoryUsage{"NoHistory",
                     {"restore", "other.cga", "1"},
                     ExitBadInput,
                     "mvtiles: other.cga: no version 1 (0 are kept; see mvtiles history)\n"}),
    CaseName());
