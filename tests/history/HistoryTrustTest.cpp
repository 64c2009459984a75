// The history is its owner's alone: root running with another user's home, links planted where
// the history would go, and folders shared with or swapped in by another user are never
// followed, written into, or read from.
#include "HistoryFixture.h"
#include "OtherUser.h"
#include "system/Digest.h"

#include <fcntl.h>
#include <fstream>
#include <unistd.h>

namespace {

// Every entry under `top`, links not followed, with its owner.
std::vector<std::pair<std::string, uid_t>> Owners(const std::string& top)
{
    std::vector<std::pair<std::string, uid_t>> owners;
    for (const auto& e : std::filesystem::recursive_directory_iterator(top)) {
        struct stat st
        {
        };
        if (lstat(e.path().c_str(), &st) == 0)
            owners.emplace_back(e.path().string(), st.st_uid);
    }
    return owners;
}

// What a user may have planted in their own home before root saves there.
struct TPlanted
{
    const char* Name;
    // Run as the user, in the user's home, with the bank's history folder name and the test's
    // folder (where no file may appear).
    void (*Plant)(const std::string& folder, const std::string& outside);
};

void PrintTo(const TPlanted& c, std::ostream* os)
{
    *os << c.Name;
}

void MakePath(const std::string& path)
{
    std::filesystem::create_directories(path);
}

const TPlanted Plantings[] = {
    {"NothingAtAll", [](const std::string&, const std::string&) {}},
    // A dangling link where the key would be written: root would create the file it names.
    {"LinkForTheKey",
     [](const std::string& folder, const std::string& outside) {
         MakePath(folder);
         (void)symlink((outside + "/planted").c_str(), (folder + "/path").c_str());
     }},
    // The file's folder itself a link: root would write the key and a version elsewhere.
    {"LinkForTheFolder",
     [](const std::string& folder, const std::string& outside) {
         MakePath(DirectoryOf(folder));
         (void)symlink((outside + "/elsewhere").c_str(), folder.c_str());
     }},
    {"LinkForTheStateFolder",
     [](const std::string&, const std::string& outside) {
         MakePath(".local");
         (void)symlink((outside + "/elsewhere").c_str(), ".local/state");
     }},
};

class RootWithAUsersHome : public History, public ::testing::WithParamInterface<TPlanted>
{
};

} // namespace

// As `sudo -E mvtiles apply ~user/tiles.cga` runs: root saves the user's bank with the user's
// HOME. The save is done, says once that no version is kept, and root makes nothing in that
// home nor anywhere a link there points.
TEST_P(RootWithAUsersHome, SavesButKeepsNothingAndFollowsNoLink)
{
    if (!CanSwitchUser())
        GTEST_SKIP() << "only root can become another user";
    ASSERT_EQ(chmod(Folder().c_str(), 0755), 0);
    const std::string home = Folder() + "/home";
    const std::string outside = Folder() + "/outside";
    std::filesystem::create_directories(outside + "/elsewhere");
    ASSERT_EQ(chmod((outside + "/elsewhere").c_str(), 0777), 0);
    std::filesystem::create_directory(home);
    ASSERT_EQ(chown(home.c_str(), NobodyUid, NobodyGid), 0);
    const std::string bank = home + "/tiles.cga";
    WriteBytes(bank, Bytes(64, 1));
    ASSERT_EQ(chown(bank.c_str(), NobodyUid, NobodyGid), 0);
    const std::string folder =
        ".local/state/moravane/history/" + Sha256Hex(HistoryKey(bank)).substr(0, 32);
    ASSERT_EQ(RunAsUser(NobodyUid, NobodyGid,
                        [&] {
                            if (chdir(home.c_str()) != 0)
                                return 1;
                            GetParam().Plant(folder, outside);
                            return 0;
                        }),
              0);

    unsetenv("XDG_STATE_HOME");
    setenv("HOME", home.c_str(), 1);
    Save(bank, Bytes(64, 2));
    Save(bank, Bytes(64, 3));
    EXPECT_EQ(ReadBytes(bank), Bytes(64, 3));
    ASSERT_EQ(warnings.size(), 1u) << "told once a run";
    EXPECT_NE(warnings[0].find("belongs to user 65534"), std::string::npos) << warnings[0];
    for (const auto& [path, owner] : Owners(home))
        EXPECT_EQ(owner, NobodyUid) << path;
    EXPECT_FALSE(std::filesystem::exists(outside + "/planted"));
    EXPECT_TRUE(std::filesystem::is_empty(outside + "/elsewhere"));
}

INSTANTIATE_TEST_SUITE_P(Plantings, RootWithAUsersHome, ::testing::ValuesIn(Plantings), CaseName());

namespace {

// A state folder another user can reach into, and what that user did there.
struct TForeign
{
    const char* Name;
    // Prepares `state` (root's saves already kept versions there unless it was refused).
    void (*Prepare)(const std::string& state);
    const char* Why; // in the message
};

void PrintTo(const TForeign& c, std::ostream* os)
{
    *os << c.Name;
}

void WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

// Makes `folder` (and its parents under `state`) the other user's, holding one version of their
// bytes for `key`.
void PlantForeignHistory(const std::string& state, const std::string& key)
{
    const std::string folder = state + "/moravane/history/" + Sha256Hex(key).substr(0, 32);
    std::filesystem::create_directories(folder);
    WriteFile(folder + "/path", std::vector<std::uint8_t>(key.begin(), key.end()));
    // Kept later than any of root's own, so that it would be version 1.
    const TTimeStamp later{4000000000, 0};
    WriteFile(folder + "/" + VersionFileName(TVersionName{later, later}),
              std::vector<std::uint8_t>(64, 0xAA));
    for (const auto& e : std::filesystem::recursive_directory_iterator(state + "/moravane"))
        (void)lchown(e.path().c_str(), NobodyUid, NobodyGid);
    (void)chown((state + "/moravane").c_str(), NobodyUid, NobodyGid);
}

const TForeign ForeignCases[] = {
    {"SharedStateFolder",
     [](const std::string& state) {
         ASSERT_EQ(chmod(state.c_str(), 01777), 0);
         std::filesystem::remove_all(state + "/moravane");
         PlantForeignHistory(state, HistoryKey("bank.cga"));
     },
     "may be written by others"},
    {"SwappedInFileFolder",
     [](const std::string& state) {
         const std::string history = state + "/moravane/history";
         const std::string folder = history + "/" + Sha256Hex(HistoryKey("bank.cga")).substr(0, 32);
         std::filesystem::remove_all(folder);
         PlantForeignHistory(state, HistoryKey("bank.cga"));
         ASSERT_EQ(chown((state + "/moravane").c_str(), 0, 0), 0);
         ASSERT_EQ(chown(history.c_str(), 0, 0), 0);
     },
     "belongs to user 65534"},
    // Reached through a folder another user owns, which they may fill as they like.
    {"StateFolderOfAnotherUser",
     [](const std::string& state) {
         ASSERT_EQ(chown(state.c_str(), NobodyUid, NobodyGid), 0);
         ASSERT_EQ(chmod(state.c_str(), 0755), 0);
     },
     "belongs to user 65534"},
    {"SwappedInVersion",
     [](const std::string& state) {
         const std::string folder =
             state + "/moravane/history/" + Sha256Hex(HistoryKey("bank.cga")).substr(0, 32);
         for (const auto& e : std::filesystem::directory_iterator(folder)) {
             if (e.path().extension() == ".version") {
                 ASSERT_EQ(chown(e.path().c_str(), NobodyUid, NobodyGid), 0);
             }
         }
     },
     "no version 1"},
};

class ForeignHistory : public History, public ::testing::WithParamInterface<TForeign>
{
};

} // namespace

// Another user's folders or files in this user's history are never read: history and restore
// refuse them, and the bank keeps its bytes.
TEST_P(ForeignHistory, IsNeverRestored)
{
    if (!CanSwitchUser())
        GTEST_SKIP() << "only root can give files to another user";
    Save("bank.cga", Bytes(64, 1));
    Save("bank.cga", Bytes(64, 2));
    GetParam().Prepare(state);
    if (HasFatalFailure())
        return;
    const TRun restore = Mvtiles({"restore", "bank.cga", "1"});
    EXPECT_EQ(restore.Code, ExitBadInput);
    EXPECT_NE(restore.Err.find(GetParam().Why), std::string::npos) << restore.Err;
    EXPECT_EQ(ReadBytes("bank.cga"), Bytes(64, 2));
    const TRun look = Mvtiles({"info", "bank.cga@1"});
    EXPECT_EQ(look.Code, ExitBadInput) << look.Out;
    const TRun list = Mvtiles({"history", "bank.cga"});
    EXPECT_EQ(list.Out.find("bytes"), std::string::npos) << "listed: " << list.Out;
}

// A link on the way from the home to the history is not followed, even to a folder of this
// user's own: the save goes on and keeps nothing.
TEST_F(History, ALinkOnTheWayFromTheHomeIsNotFollowed)
{
    const std::string home = Folder() + "/home";
    std::filesystem::create_directories(home);
    std::filesystem::create_directories(Folder() + "/elsewhere");
    ASSERT_EQ(symlink((Folder() + "/elsewhere").c_str(), (home + "/.local").c_str()), 0);
    unsetenv("XDG_STATE_HOME");
    setenv("HOME", home.c_str(), 1);
    WriteBytes("bank.cga", Bytes(64, 1));
    Save("bank.cga", Bytes(64, 2));
    EXPECT_EQ(ReadBytes("bank.cga"), Bytes(64, 2));
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find(".local is a symbolic link"), std::string::npos) << warnings[0];
    EXPECT_TRUE(std::filesystem::is_empty(Folder() + "/elsewhere"));
}

INSTANTIATE_TEST_SUITE_P(Cases, ForeignHistory, ::testing::ValuesIn(ForeignCases), CaseName());
