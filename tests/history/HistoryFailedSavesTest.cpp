// Saves that fail or are killed keep exactly what they replaced: nothing when the file was not
// replaced, and the old contents once it was, even in part; a killed save of an earlier build
// that left its version linked to the file is recognised.
#include "HistoryFixture.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A file system whose rename of a temporary file onto `Onto` fails, or kills the process.
class RenameOntoFails : public TFileSystem
{
public:
    std::string Onto = "tiles.cga";
    bool Dies = false;
    int Renameat(int fromdir, const std::string& from, int todir, const std::string& to,
                 unsigned flags) override
    {
        if (to != Onto)
            return TFileSystem::Renameat(fromdir, from, todir, to, flags);
        if (Dies)
            ::_exit(0);
        errno = EIO;
        return -1;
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

// The real file system, but for one failing step: the flush of the test's folder after the
// rename, or the writes to one file, which take half their bytes and then find the disk full.
class FailsAStep : public TFileSystem
{
public:
    std::optional<ino_t> FolderToFlush;
    std::optional<ino_t> FileToWrite;

    int Open(const std::string& path, int flags, mode_t mode) override
    {
        return Noted(TFileSystem::Open(path, flags, mode), flags);
    }
    int Openat(int dirfd, const std::string& path, int flags, mode_t mode) override
    {
        return Noted(TFileSystem::Openat(dirfd, path, flags, mode), flags);
    }
    int Fsync(int fd) override
    {
        if (fd == folderFd) {
            errno = EIO;
            return -1;
        }
        return TFileSystem::Fsync(fd);
    }
    ssize_t Write(int fd, const void* buf, std::size_t count) override
    {
        if (!Is(fd, FileToWrite))
            return TFileSystem::Write(fd, buf, count);
        if (halfWritten) {
            errno = ENOSPC;
            return -1;
        }
        halfWritten = true;
        return TFileSystem::Write(fd, buf, count / 2);
    }

private:
    bool Is(int fd, const std::optional<ino_t>& inode)
    {
        struct stat st
        {
        };
        return inode && TFileSystem::Fstat(fd, &st) == 0 && st.st_ino == *inode;
    }
    int Noted(int fd, int flags)
    {
        if (fd >= 0 && (flags & O_DIRECTORY) && !(flags & O_PATH) && Is(fd, FolderToFlush))
            folderFd = fd;
        return fd;
    }
    int folderFd = -1;
    bool halfWritten = false;
};

} // namespace

// A save that fails at its rename, after its version was kept, takes the version back: nothing
// was replaced, and no folder is left for it.
TEST_F(History, AFailedSaveKeepsNoVersion)
{
    WriteBytes("tiles.cga", Bytes(64, 1));
    RenameOntoFails failing;
    SetFileSystem(&failing);
    const auto bytes = Bytes(64, 2);
    EXPECT_EQ(WriteFileSafely("tiles.cga", bytes.data(), bytes.size()), TWriteResult::Failed);
    SetFileSystem(&files);
    EXPECT_EQ(ReadBytes("tiles.cga"), Bytes(64, 1));
    EXPECT_TRUE(Versions("tiles.cga").empty());
    EXPECT_TRUE(FileFolders().empty()) << FileFolders()[0];
    struct stat st
    {
    };
    ASSERT_EQ(stat("tiles.cga", &st), 0);
    EXPECT_EQ(st.st_nlink, 1u) << "the old file keeps no second name in the history";
}

// A save killed at its rename leaves a whole version and the file as it was; the next save
// keeps the same contents no second time.
TEST_F(History, ASaveKilledAtItsRenameLeavesTheFileAndOneVersion)
{
    WriteBytes("tiles.cga", Bytes(8192, 1));
    Save("tiles.cga", Bytes(8192, 2));
    ASSERT_EQ(InChild([] {
                  static RenameOntoFails dies;
                  dies.Dies = true;
                  SetFileSystem(&dies);
                  WriteFileSafely("tiles.cga", Bytes(8192, 3).data(), 8192);
                  return 1;
              }),
              0)
        << "the child died at its rename";
    ASSERT_EQ(ReadBytes("tiles.cga"), Bytes(8192, 2));
    Save("tiles.cga", Bytes(8192, 4));
    EXPECT_EQ(ReadBytes("tiles.cga"), Bytes(8192, 4));
    EXPECT_EQ(Kept("tiles.cga"), (std::vector{Bytes(8192, 2), Bytes(8192, 1)}));
}

// An earlier build linked the old file in as its version, and a save killed before its rename
// left that version as a second name of the file. It is still recognised: the next save renames
// as usual (it does not write in place, over the version), keeps the contents once, as a copy,
// and no version shares its storage with the file any longer.
TEST_F(History, AVersionAnEarlierBuildLeftLinkedIsRecognised)
{
    WriteBytes("tiles.cga", Bytes(8192, 1));
    Save("tiles.cga", Bytes(8192, 2));
    const std::string folder = DirectoryOf(Versions("tiles.cga")[0].Path);
    const TTimeStamp later{time(nullptr) + 10, 0};
    const std::string linked = folder + "/" + VersionFileName(TVersionName{later, later});
    ASSERT_EQ(link("tiles.cga", linked.c_str()), 0);
    ASSERT_EQ(Versions("tiles.cga").size(), 2u) << "an earlier build's link is a version";

    const ino_t old = Inode("tiles.cga");
    const int other = open("tiles.cga", O_RDWR);
    ASSERT_GE(other, 0);
    Save("tiles.cga", Bytes(8192, 3));
    EXPECT_NE(Inode("tiles.cga"), old) << "renamed over, not written where it is";
    ASSERT_EQ(pwrite(other, "changed", 7, 0), 7);
    close(other);
    EXPECT_EQ(Kept("tiles.cga"), (std::vector{Bytes(8192, 2), Bytes(8192, 1)}));
    for (const auto& version : Versions("tiles.cga"))
        EXPECT_NE(Inode(version.Path), old) << version.Name;
    EXPECT_TRUE(warnings.empty()) << warnings[0];
}

namespace {

// A step that fails once the save has replaced the file, wholly or in part.
struct TLateFailure
{
    const char* Name;
    bool InPlace; // a second name makes the save write in place, and the disk fills half-way;
                  // else the folder cannot be flushed after the rename
    int Errno;
};

void PrintTo(const TLateFailure& c, std::ostream* os)
{
    *os << c.Name;
}

class LateFailure : public History, public ::testing::WithParamInterface<TLateFailure>
{
};

} // namespace

// The save says it failed, but the file holds new contents now, so what it replaced stays kept.
TEST_P(LateFailure, KeepsWhatTheSaveReplaced)
{
    WriteBytes("tiles.cga", Bytes(8192, 1));
    FailsAStep failing;
    if (GetParam().InPlace) {
        ASSERT_EQ(link("tiles.cga", "other-name.cga"), 0);
        failing.FileToWrite = Inode("tiles.cga");
    } else {
        failing.FolderToFlush = Inode(".");
    }
    SetFileSystem(&failing);
    const auto bytes = Bytes(8192, 2);
    const TWriteResult saved = WriteFileSafely("tiles.cga", bytes.data(), bytes.size());
    SetFileSystem(&files);
    EXPECT_EQ(saved, TWriteResult::Failed);
    EXPECT_EQ(saved.Errno, GetParam().Errno);
    EXPECT_NE(ReadBytes("tiles.cga"), Bytes(8192, 1)) << "the file was not replaced";
    EXPECT_EQ(Kept("tiles.cga"), std::vector<std::vector<std::uint8_t>>{Bytes(8192, 1)});
}

INSTANTIATE_TEST_SUITE_P(Cases, LateFailure,
                         ::testing::Values(TLateFailure{"FolderFlushAfterTheRename", false, EIO},
                                           TLateFailure{"WriteInPlaceHalfWay", true, ENOSPC}),
                         CaseName());
