// No save through someone else's link: a symbolic link where a save writes, or on the way there,
// is followed only when it belongs to the user saving or to root, whoever owns its folder.
// Another user plants the links (a child process dropped to that user); the saver is root, or a
// user saving through root's link. Through the writer, mvtiles and the editor.
#include "EditorFixture.h"
#include "OtherUser.h"
#include "RunProgram.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {

const std::vector<std::uint8_t> Secret(64, 0x5E);
const std::vector<std::uint8_t> NewBytes(64, 0xE4);

enum class TFolder
{
    Sticky, // 1777, root's, as /tmp
    Theirs  // the other user's own
};

// Who makes a link: the user saving, root, or the other user.
enum class TMaker
{
    Saver,
    Root,
    Other
};

struct TLinkCase
{
    const char* Name;
    TFolder Folder;
    // The links made in the folder before the save, in order: name, target, maker. A target
    // "SECRET" is the file the saver owns outside the folder.
    std::vector<std::tuple<std::string, std::string, TMaker>> Links;
    std::string Saved;   // the name saved, in the folder
    bool SaverIsOther;   // the other user saves, through links of theirs and root's
    const char* Refused; // the link named as not followed; nullptr: the save goes through
};

void PrintTo(const TLinkCase& c, std::ostream* os)
{
    *os << c.Name;
}

const TLinkCase LinkCases[] = {
    {"OthersLinkInAStickyFolder",
     TFolder::Sticky,
     {{"out.png", "SECRET", TMaker::Other}},
     "out.png",
     false,
     "out.png"},
    {"OthersLinkInTheirOwnFolder",
     TFolder::Theirs,
     {{"out.png", "SECRET", TMaker::Other}},
     "out.png",
     false,
     "out.png"},
    {"OthersDanglingLinkMakesNoFile",
     TFolder::Sticky,
     {{"out.png", "SECRET.new", TMaker::Other}},
     "out.png",
     false,
     "out.png"},
    {"OthersLinkInTheMiddleOfAChain",
     TFolder::Sticky,
     {{"b", "SECRET", TMaker::Other}, {"out.png", "b", TMaker::Saver}},
     "out.png",
     false,
     "b"},
    {"OthersLinkToAFolderOnTheWay",
     TFolder::Theirs,
     {{"dir", "SECRETDIR", TMaker::Other}},
     "dir/out.png",
     false,
     "dir"},
    {"OwnLinkIsFollowed",
     TFolder::Sticky,
     {{"out.png", "SECRET", TMaker::Saver}},
     "out.png",
     false,
     nullptr},
    {"OwnChainIsFollowed",
     TFolder::Theirs,
     {{"b", "SECRET", TMaker::Saver}, {"out.png", "b", TMaker::Saver}},
     "out.png",
     false,
     nullptr},
    {"RootsLinkIsFollowedForAUser",
     TFolder::Theirs,
     {{"out.png", "SECRET", TMaker::Root}},
     "out.png",
     true,
     nullptr},
};

// A folder "shared" for the links, and the saver's own file and folder outside it.
class LinkPlanting : public EditorTest
{
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        if (!CanSwitchUser())
            GTEST_SKIP() << "only root can become another user";
        SetFileSystem(nullptr);
        ASSERT_EQ(chmod(Folder().c_str(), 0755), 0);
        folder = Folder() + "/shared";
        std::filesystem::create_directory(folder);
        std::filesystem::create_directory(Folder() + "/secretdir");
    }

    // The saver's file outside the folder, and a folder of theirs.
    void MakeSecrets(uid_t saver)
    {
        const std::string secret = Folder() + "/secret";
        WriteBytes("secret", Secret);
        ASSERT_EQ(chown(secret.c_str(), saver, saver), 0);
        ASSERT_EQ(chown((Folder() + "/secretdir").c_str(), saver, saver), 0);
    }

    void MakeLink(const std::string& name, std::string target, TMaker maker, uid_t saver)
    {
        if (target.starts_with("SECRETDIR"))
            target = Folder() + "/secretdir" + target.substr(9);
        else if (target.starts_with("SECRET"))
            target = Folder() + "/secret" + target.substr(6);
        const std::string link = folder + "/" + name;
        const uid_t uid = maker == TMaker::Other ? NobodyUid : maker == TMaker::Root ? 0 : saver;
        if (uid == 0) {
            ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
            return;
        }
        ASSERT_EQ(RunAsUser(uid, uid, [&] { return symlink(target.c_str(), link.c_str()); }), 0);
    }

    // OUT in the folder, planted by the other user as a link to root's secret.
    std::string Plant(TFolder kind)
    {
        const bool sticky = kind == TFolder::Sticky;
        EXPECT_EQ(chmod(folder.c_str(), sticky ? 01777 : 0755), 0);
        EXPECT_EQ(chown(folder.c_str(), sticky ? 0 : NobodyUid, sticky ? 0 : NobodyGid), 0);
        MakeSecrets(0);
        MakeLink("out.png", "SECRET", TMaker::Other, 0);
        return folder + "/out.png";
    }

    std::string folder;
};

class SaveThroughLinks : public LinkPlanting, public ::testing::WithParamInterface<TLinkCase>
{
};

} // namespace

TEST_P(SaveThroughLinks, FollowsOnlyTheSaversAndRootsLinks)
{
    const TLinkCase& c = GetParam();
    const uid_t saver = c.SaverIsOther ? NobodyUid : 0;
    const bool sticky = c.Folder == TFolder::Sticky;
    ASSERT_EQ(chmod(folder.c_str(), sticky ? 01777 : 0755), 0);
    ASSERT_EQ(chown(folder.c_str(), sticky ? 0 : NobodyUid, sticky ? 0 : NobodyGid), 0);
    MakeSecrets(saver);
    for (const auto& [name, target, maker] : c.Links)
        MakeLink(name, target, maker, saver);

    const std::string saved = folder + "/" + c.Saved;
    const auto save = [&] {
        const TWriteResult result = WriteFileSafely(saved, NewBytes.data(), NewBytes.size());
        return result == TWriteResult::Written ? 0
               : result == TWriteResult::CannotCreate
                   ? 10 + (result.Errno == EACCES)
                   : (result.Why.find("user 65534 (nobody)") != std::string::npos ? 30 : 20);
    };
    const int code = c.SaverIsOther ? RunAsUser(saver, saver, save) : save();
    if (!c.Refused) {
        EXPECT_EQ(code, 0);
        EXPECT_EQ(ReadBytes("secret"), NewBytes) << "the link's file gets the bytes";
        struct stat st
        {
        };
        ASSERT_EQ(lstat((folder + "/out.png").c_str(), &st), 0);
        EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link stays a link";
        return;
    }
    EXPECT_EQ(code, 11) << "refused with EACCES";
    EXPECT_EQ(ReadBytes("secret"), Secret);
    EXPECT_FALSE(Exists("secret.new"));
    EXPECT_TRUE(std::filesystem::is_empty(Folder() + "/secretdir"));
    const TWriteResult again = WriteFileSafely(saved, NewBytes.data(), NewBytes.size());
    EXPECT_EQ(again.Why, "the symbolic link " + folder + "/" + c.Refused +
                             " belongs to user 65534 (nobody), and a save follows only its own "
                             "user's links and root's");
}

INSTANTIATE_TEST_SUITE_P(Cases, SaveThroughLinks, ::testing::ValuesIn(LinkCases), CaseName());

// Root running the thumbnailer's command onto a name another user planted: one line naming the
// link and its owner, exit 1, and root's file as it was.
TEST_F(LinkPlanting, MvtilesSaysWhoseLinkItWouldNotFollow)
{
    WriteBytes("bank.cga", std::vector<std::uint8_t>(64, 0x1B));
    for (const TFolder kind : {TFolder::Sticky, TFolder::Theirs}) {
        const std::string out = Plant(kind);
        const TProgramRun run =
            RunProgram(MVTILES_PROGRAM, {"thumbnail", Folder() + "/bank.cga", out, "256"});
        EXPECT_EQ(run.Exit, 1);
        EXPECT_EQ(run.Err, "mvtiles: " + out + ": cannot create: the symbolic link " + out +
                               " belongs to user 65534 (nobody), and a save follows only its "
                               "own user's links and root's\n");
        EXPECT_EQ(ReadBytes("secret"), Secret);
        ASSERT_EQ(unlink(out.c_str()), 0);
    }
}

// The editor's File > Save and Export Tile... onto such a link give their usual boxes.
TEST_F(LinkPlanting, TheEditorGivesItsFailedBoxes)
{
    const std::string out = Plant(TFolder::Sticky);
    ASSERT_EQ(chdir(folder.c_str()), 0);
    ASSERT_EQ(rename(out.c_str(), (folder + "/tiles.cga").c_str()), 0);
    MakeLink("tile.mrv", "SECRET", TMaker::Other, 0);
    TMain& main = Editor();
    main.Tiles[0][0] = 3;
    main.mFileSave->Click();
    dialogs.FileAnswers.push_back(folder + "/tile.mrv");
    main.mEditExportTile->Click();
    const auto messages = dialogs.Messages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].Text, "Failed to create tiles.cga");
    EXPECT_EQ(messages[1].Text, "Failed to save " + folder + "/tile.mrv");
    EXPECT_EQ(ReadBytes(Folder() + "/secret"), Secret);
}
