// What the history keeps and for how long: versions of files with any time stamp, nothing for an
// empty file, the folders of files long gone removed, the whole within its total, no room taken
// that the save needs, and a deleted folder's history found by the name the user typed.
#include "HistoryFixture.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

void SetModified(const std::string& path, std::int64_t seconds)
{
    const timespec times[2] = {{0, UTIME_OMIT}, {static_cast<time_t>(seconds), 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

std::int64_t ModifiedAt(const std::string& path)
{
    struct stat st
    {
    };
    EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
    return st.st_mtim.tv_sec;
}

} // namespace

// Files dated long before 1970 or far after 2262 (beyond a nanosecond count) keep versions
// that list, restore and prune like any other.
TEST_F(History, AnyModificationTimeKeepsAVersionThatIsSeen)
{
    for (const std::int64_t when : {std::int64_t{-2208988800}, std::int64_t{-1}, std::int64_t{0},
                                    std::int64_t{10413792000}, std::int64_t{16000000000}}) {
        SCOPED_TRACE(when);
        const std::string name = "dated" + std::to_string(when) + ".cga";
        WriteBytes(name, Bytes(64, 1));
        SetModified(name, when);
        const std::int64_t stored = ModifiedAt(name); // as the file system could keep it
        Save(name, Bytes(64, 2));
        const auto versions = Versions(name);
        ASSERT_EQ(versions.size(), 1u);
        EXPECT_EQ(versions[0].Saved.Seconds, stored);
        EXPECT_EQ(ReadVersion(name, 1), Bytes(64, 1));
        const TRun run = Mvtiles({"history", name});
        EXPECT_EQ(run.Code, ExitOk) << run.Err;
        EXPECT_EQ(run.Out.substr(0, 3), "1  ") << run.Out;
    }
    EXPECT_TRUE(warnings.empty()) << warnings[0];
}

// Scripts make an empty file and then write it: there is nothing to take back.
TEST_F(History, AnEmptyFileKeepsNoVersion)
{
    WriteBytes("made.cga", {});
    Save("made.cga", Bytes(64, 1));
    EXPECT_TRUE(Versions("made.cga").empty());
    EXPECT_TRUE(warnings.empty()) << warnings[0];
}

// After `rm -rf proj`, the versions of proj/tiles.cga are found by that very name.
TEST_F(History, ADeletedFoldersHistoryIsFoundByTheNameTyped)
{
    std::filesystem::create_directory("proj");
    WriteBytes("proj/tiles.cga", Bytes(64, 1));
    Save("proj/tiles.cga", Bytes(64, 2));
    Save("proj/tiles.cga", Bytes(64, 3));
    std::filesystem::remove_all("proj");
    for (const std::string& name :
         {std::string("proj/tiles.cga"), std::string("./proj/../proj/tiles.cga"),
          Folder() + "/proj/tiles.cga"})
        EXPECT_EQ(Versions(name).size(), 2u) << name;
    TRun run = Mvtiles({"history", "proj/tiles.cga"});
    EXPECT_EQ(run.Code, ExitOk) << run.Err;
    EXPECT_NE(run.Out.find("2  "), std::string::npos) << run.Out;
    run = Mvtiles({"restore", "proj/tiles.cga", "1", "--to", "back.cga"});
    ASSERT_EQ(run.Code, ExitOk) << run.Err;
    EXPECT_EQ(ReadBytes("back.cga"), Bytes(64, 2));
    std::filesystem::create_directory("proj");
    run = Mvtiles({"restore", "proj/tiles.cga", "2"});
    ASSERT_EQ(run.Code, ExitOk) << run.Err;
    EXPECT_EQ(ReadBytes("proj/tiles.cga"), Bytes(64, 1));
}

namespace {

// The room left on a nearly full disk, and what the save then keeps.
struct TRoomCase
{
    const char* Name;
    mode_t Mode;           // of the file replaced: one that others may write is copied, not linked
    fsblkcnt_t FreeBlocks; // what the disk reports
    bool Kept;             // a version is kept
    bool SameFile;         // the version is the old file itself, linked
};

void PrintTo(const TRoomCase& c, std::ostream* os)
{
    *os << c.Name;
}

const TRoomCase RoomCases[] = {
    {"LinkedCostsNoRoom", 0644, 0, true, true},
    {"CopyWithoutRoomKeepsNothing", 0664, 3, false, false},
    {"CopyWithRoom", 0664, 100000, true, false},
};

class NearlyFullDisk : public History, public ::testing::WithParamInterface<TRoomCase>
{
};

ino_t Inode(const std::string& path)
{
    struct stat st
    {
    };
    EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
    return st.st_ino;
}

} // namespace

// The save always works; the version is kept where it costs no room or where there is room for
// it beside the save, and otherwise one warning says why not.
TEST_P(NearlyFullDisk, TheSaveNeverPaysForTheVersion)
{
    WriteBytes("tiles.cga", Bytes(8192, 1));
    ASSERT_EQ(chmod("tiles.cga", GetParam().Mode), 0);
    Save("other.cga", Bytes(64, 1)); // the history's folders exist before the disk fills
    const ino_t old = Inode("tiles.cga");
    files.FreeBlocks = GetParam().FreeBlocks;
    Save("tiles.cga", Bytes(8192, 2));
    EXPECT_EQ(ReadBytes("tiles.cga"), Bytes(8192, 2));
    const auto versions = Versions("tiles.cga");
    ASSERT_EQ(versions.size(), GetParam().Kept ? 1u : 0u);
    if (!GetParam().Kept) {
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings[0].find("too little room"), std::string::npos) << warnings[0];
        return;
    }
    EXPECT_TRUE(warnings.empty()) << warnings[0];
    EXPECT_EQ(ReadVersion(versions[0]), Bytes(8192, 1));
    EXPECT_EQ(Inode(versions[0].Path) == old, GetParam().SameFile);
    struct stat st
    {
    };
    ASSERT_EQ(stat(versions[0].Path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u) << "a version is its owner's alone";
    EXPECT_EQ(st.st_nlink, 1u);
}

INSTANTIATE_TEST_SUITE_P(Cases, NearlyFullDisk, ::testing::ValuesIn(RoomCases), CaseName());

// A save that fails after its version was kept takes the version back: nothing was replaced.
TEST_F(History, AFailedSaveKeepsNoVersion)
{
    WriteBytes("tiles.cga", Bytes(64, 1));
    files.Armed = FaultyFileSystem::Fault{"Rename", 1, EIO};
    const auto bytes = Bytes(64, 2);
    EXPECT_EQ(WriteFileSafely("tiles.cga", bytes.data(), bytes.size()), TWriteResult::Failed);
    EXPECT_EQ(ReadBytes("tiles.cga"), Bytes(64, 1));
    EXPECT_TRUE(Versions("tiles.cga").empty());
    struct stat st
    {
    };
    ASSERT_EQ(stat("tiles.cga", &st), 0);
    EXPECT_EQ(st.st_nlink, 1u) << "the old file keeps no second name in the history";
}

namespace {

// A saver that dies at the moment its new file would be renamed over the old one, after its
// version was linked in: what a kill at the worst moment leaves.
class DiesAtRename : public TFileSystem
{
public:
    int Renameat(int, const std::string&, int, const std::string&, unsigned) override
    {
        ::_exit(0);
    }
    int Rename(const std::string&, const std::string&) override { ::_exit(0); }
};

} // namespace

// The version that a killed save left as a second name of the file is not written over by the
// next save, which renames as usual: the file stays whole, the version keeps what it held.
TEST_F(History, AVersionLeftLinkedByAKilledSaveKeepsItsContents)
{
    WriteBytes("tiles.cga", Bytes(8192, 1));
    Save("tiles.cga", Bytes(8192, 2));
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        static DiesAtRename dies;
        SetFileSystem(&dies);
        WriteFileSafely("tiles.cga", Bytes(8192, 3).data(), 8192);
        ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child died at its rename";
    ASSERT_EQ(ReadBytes("tiles.cga"), Bytes(8192, 2));
    struct stat st
    {
    };
    ASSERT_EQ(stat("tiles.cga", &st), 0);
    ASSERT_EQ(st.st_nlink, 2u) << "the killed save left its version linked to the file";

    const ino_t old = Inode("tiles.cga");
    Save("tiles.cga", Bytes(8192, 4));
    EXPECT_EQ(ReadBytes("tiles.cga"), Bytes(8192, 4));
    EXPECT_NE(Inode("tiles.cga"), old) << "renamed over, not written where it is";
    EXPECT_EQ(Kept("tiles.cga"), (std::vector{Bytes(8192, 2), Bytes(8192, 1)}));
}

// The folders of files gone for GoneDays go; those of files still there, or back, stay.
TEST_F(History, FoldersOfFilesLongGoneAreRemoved)
{
    for (const char* name : {"kept.cga", "gone.cga", "back.cga"}) {
        WriteBytes(name, Bytes(64, 1));
        Save(name, Bytes(64, 2));
    }
    const std::string goneFolder = Versions("gone.cga")[0].Path;
    const std::string backFolder = DirectoryOf(Versions("back.cga")[0].Path);
    ASSERT_EQ(unlink("gone.cga"), 0);
    ASSERT_EQ(unlink("back.cga"), 0);
    SweepHistory();
    ASSERT_EQ(Versions("gone.cga").size(), 1u) << "gone only now";
    // Ninety-one days later, one of them has come back.
    const std::int64_t longAgo = time(nullptr) - 91 * 86400;
    SetModified(DirectoryOf(goneFolder) + "/gone", longAgo);
    SetModified(backFolder + "/gone", longAgo);
    WriteBytes("back.cga", Bytes(64, 3));
    SweepHistory();
    EXPECT_TRUE(Versions("gone.cga").empty());
    EXPECT_FALSE(std::filesystem::exists(DirectoryOf(goneFolder)));
    EXPECT_EQ(Versions("back.cga").size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(backFolder + "/gone")) << "its mark goes";
    EXPECT_EQ(Versions("kept.cga").size(), 1u);
}

// Under a total for all files together, the oldest versions of other files go first, and the
// newest version of a file never.
TEST_F(History, TheWholeHistoryStaysUnderItsTotal)
{
    THistoryLimits& limits = HistoryLimits();
    limits.MaxTotalBytes = 12 * 1024;
    limits.SweepEveryBytes = 2 * 1024;
    const auto saveVersions = [&](const std::string& name, int count, std::uint8_t seed) {
        WriteBytes(name, Bytes(1024, seed));
        for (int i = 1; i <= count; ++i)
            Save(name, Bytes(1024, static_cast<std::uint8_t>(seed + i)));
    };
    const auto total = [&] {
        std::uint64_t sum = 0;
        for (const char* name : {"a.cga", "b.cga", "c.cga"})
            for (const auto& v : Versions(name))
                sum += v.Size;
        return sum;
    };
    saveVersions("a.cga", 4, 10);
    saveVersions("b.cga", 4, 20);
    EXPECT_EQ(total(), 8u * 1024);
    // One more file with many versions: the others' oldest go first, each keeps its newest.
    saveVersions("c.cga", 6, 30);
    EXPECT_LE(total(), limits.MaxTotalBytes);
    EXPECT_EQ(ReadVersion("a.cga", 1), Bytes(1024, 13)) << "a's newest";
    EXPECT_EQ(ReadVersion("b.cga", 1), Bytes(1024, 23)) << "b's newest";
    EXPECT_EQ(Versions("c.cga").size(), 6u) << "the saved file's own go last";
    // One file alone cannot fill the history either.
    saveVersions("c.cga", 40, 100);
    EXPECT_LE(total(), limits.MaxTotalBytes);
    EXPECT_EQ(Versions("a.cga").size(), 1u);
    EXPECT_EQ(Versions("b.cga").size(), 1u);
    EXPECT_EQ(ReadVersion("c.cga", 1), Bytes(1024, 139));
    EXPECT_TRUE(warnings.empty()) << warnings[0];
}
