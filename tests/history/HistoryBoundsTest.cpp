// What the history keeps and for how long: versions of files with any time stamp, copies that
// never change afterwards, nothing for an empty file and no folder where nothing is kept, the
// folders of files long gone removed, the whole within its total, no room taken that the save
// needs, and a deleted folder's history found by the name the user typed.
#include "HistoryFixture.h"
#include "RunProgram.h"

#include <algorithm>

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
    fsblkcnt_t FreeBlocks; // what the disk reports
    bool Clones;           // the file system makes clones (FICLONE)
    bool Kept;             // a version is kept
};

void PrintTo(const TRoomCase& c, std::ostream* os)
{
    *os << c.Name;
}

const TRoomCase RoomCases[] = {
    {"NoRoomForACopy", 3, false, false},
    {"RoomForACopy", 100000, false, true},
    {"ACloneNeedsNoRoom", 0, true, true},
};

class NearlyFullDisk : public History, public ::testing::WithParamInterface<TRoomCase>
{
};

// A file system that makes clones, as btrfs and XFS do; here by copying the source's bytes.
class CloningFileSystem : public FaultyFileSystem
{
public:
    int Clone(int fd, int source) override
    {
        Calls.push_back("Clone");
        std::vector<char> bytes(1 << 16);
        for (off_t at = 0;;) {
            const ssize_t n = ::pread(source, bytes.data(), bytes.size(), at);
            if (n <= 0)
                return static_cast<int>(n);
            if (::write(fd, bytes.data(), static_cast<std::size_t>(n)) != n)
                return -1;
            at += n;
        }
    }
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

// The save always works; the version is kept where there is room for a copy beside the save, or
// where a clone needs none, and otherwise one warning says why not. A version is never the old
// file itself.
TEST_P(NearlyFullDisk, TheSaveNeverPaysForTheVersion)
{
    CloningFileSystem cloning;
    if (GetParam().Clones)
        SetFileSystem(&cloning);
    else
        files.Armed = FaultyFileSystem::Fault{"Clone", 1, EOPNOTSUPP}; // ext4's answer
    FaultyFileSystem& seam = GetParam().Clones ? cloning : files;
    WriteBytes("tiles.cga", Bytes(8192, 1));
    const ino_t old = Inode("tiles.cga");
    seam.FreeBlocks = GetParam().FreeBlocks;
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
    EXPECT_NE(Inode(versions[0].Path), old) << "the version is the old file itself";
    EXPECT_EQ(std::count(seam.Calls.begin(), seam.Calls.end(), "Clone"), 1);
    struct stat st
    {
    };
    ASSERT_EQ(stat(versions[0].Path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u) << "a version is its owner's alone";
    EXPECT_EQ(st.st_nlink, 1u);
}

INSTANTIATE_TEST_SUITE_P(Cases, NearlyFullDisk, ::testing::ValuesIn(RoomCases), CaseName());

// Another program keeps the old file open and writes to it after the save (an editor that writes
// in place, a tool that keeps its output open): version 1 still holds what the save replaced.
TEST_F(History, AKeptVersionNeverChangesAfterwards)
{
    const auto old = Bytes(8192, 1);
    WriteBytes("tiles.cga", old);
    const int other = open("tiles.cga", O_RDWR);
    ASSERT_GE(other, 0);
    const TProgramRun saved =
        RunProgram(MVTILES_PROGRAM, {"apply", "tiles.cga", "--all", "invert"});
    ASSERT_EQ(saved.Exit, 0) << saved.Err;
    const std::string written = "the other program wrote this";
    ASSERT_EQ(pwrite(other, written.data(), written.size(), 0),
              static_cast<ssize_t>(written.size()));
    close(other);
    EXPECT_EQ(Kept("tiles.cga"), std::vector<std::vector<std::uint8_t>>{old});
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

// Under a total for all files together, the oldest versions of other files go first, and every
// file's older versions before the newest of any.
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

// Ten files, each larger than a tenth of the total, each saved once: the newest version of a file
// goes too, the oldest first, so that the whole stays under its total (10 x 60 MiB under 512 MiB,
// here in KiB).
TEST_F(History, TheTotalHoldsWhenTheNewestVersionsAloneWouldPassIt)
{
    THistoryLimits& limits = HistoryLimits();
    limits.MaxTotalBytes = 512 * 1024;
    limits.SweepEveryBytes = 32 * 1024;
    limits.MaxBytes = 64 * 1024;
    std::uint64_t total = 0;
    for (int i = 0; i < 10; ++i) {
        const std::string name = "picture" + std::to_string(i) + ".png";
        WriteBytes(name, Bytes(60 * 1024, static_cast<std::uint8_t>(i)));
        Save(name, Bytes(64, 1));
        total = 0;
        for (int j = 0; j <= i; ++j)
            for (const auto& v : Versions("picture" + std::to_string(j) + ".png"))
                total += v.Size;
        EXPECT_LT(total, limits.MaxTotalBytes) << "after " << i + 1 << " saves";
    }
    EXPECT_EQ(Versions("picture9.png").size(), 1u) << "what the last save kept stays";
    EXPECT_TRUE(Versions("picture0.png").empty()) << "the oldest went first";
    EXPECT_TRUE(warnings.empty()) << warnings[0];
}

namespace {

// A save that keeps nothing.
struct TNothingKept
{
    const char* Name;
    std::vector<std::uint8_t> Old; // the file's contents before the save; empty: none
    std::vector<std::uint8_t> New;
    std::uint64_t MaxBytes = std::uint64_t{64} << 20;
};

void PrintTo(const TNothingKept& c, std::ostream* os)
{
    *os << c.Name;
}

class NothingKept : public History, public ::testing::WithParamInterface<TNothingKept>
{
};

} // namespace

// No version, no folder: 50 saves that each keep nothing leave nothing in the history.
TEST_P(NothingKept, LeavesNoFolder)
{
    HistoryLimits().MaxBytes = GetParam().MaxBytes;
    for (int i = 0; i < 50; ++i) {
        const std::string name = "out-" + std::to_string(i) + ".h";
        WriteBytes(name, GetParam().Old);
        Save(name, GetParam().New);
        EXPECT_EQ(ReadBytes(name), GetParam().New);
    }
    EXPECT_TRUE(FileFolders().empty()) << FileFolders().size() << " folders, " << FileFolders()[0];
    EXPECT_TRUE(Strays().empty()) << Strays()[0];
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NothingKept,
    ::testing::Values(TNothingKept{"AnEmptyFile", {}, Bytes(64, 1)},
                      TNothingKept{"TheSameContents", Bytes(64, 1), Bytes(64, 1)},
                      TNothingKept{"TooLargeToKeep", Bytes(4096, 1), Bytes(64, 1), 1024}),
    CaseName());

// A version larger than the limit now set (kept under a larger one) reads as no version, by
// name and number as by its listing, never as its first part.
TEST_F(History, AVersionPastTheLimitIsNotReadCut)
{
    WriteBytes("a.cga", Bytes(200000, 1));
    Save("a.cga", Bytes(64, 2));
    ASSERT_EQ(ReadVersion("a.cga", 1), Bytes(200000, 1));
    HistoryLimits().MaxBytes = 1024;
    EXPECT_EQ(ReadVersion("a.cga", 1), std::nullopt);
    EXPECT_EQ(ReadVersion(Versions("a.cga")[0]), std::nullopt);
}

// Folders that an earlier build left with no version in them go at the next sweep; one with a
// version stays.
TEST_F(History, TheSweepRemovesFoldersThatHoldNoVersion)
{
    for (const char* name : {"a.cga", "b.cga", "kept.cga"}) {
        WriteBytes(name, Bytes(64, 1));
        Save(name, Bytes(64, 2));
    }
    for (const char* name : {"a.cga", "b.cga"})
        ASSERT_EQ(unlink(Versions(name)[0].Path.c_str()), 0);
    ASSERT_EQ(FileFolders().size(), 3u);
    SweepHistory();
    ASSERT_EQ(FileFolders().size(), 1u);
    EXPECT_EQ(Versions("kept.cga").size(), 1u);
    EXPECT_EQ(FileFolders()[0], DirectoryOf(Versions("kept.cga")[0].Path));
    Save("a.cga", Bytes(64, 3));
    EXPECT_EQ(Kept("a.cga"), std::vector<std::vector<std::uint8_t>>{Bytes(64, 2)});
}
