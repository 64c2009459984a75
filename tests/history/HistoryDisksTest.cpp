// Disks of their own, mounted in a mount namespace of a child process: one nearly full, where the
// save must still work; one unmounted, or with another disk mounted in its place, where the
// file is not gone and its history stays.
#include "HistoryFixture.h"

#include <fstream>
#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <utime.h>

namespace {

// The child's own mount namespace, its mounts not shared with anyone.
bool OwnMounts()
{
    return unshare(CLONE_NEWNS) == 0 &&
           ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

// A tmpfs of `size` bytes at `folder`.
bool MountDisk(const std::string& folder, std::size_t size = 1 << 20)
{
    return ::mount("none", folder.c_str(), "tmpfs", 0, ("size=" + std::to_string(size)).c_str()) ==
           0;
}

// Fills the disk at `folder` until `pages` of its blocks are free.
bool LeaveFree(const std::string& folder, std::uint64_t pages)
{
    struct statvfs disk
    {
    };
    if (statvfs(folder.c_str(), &disk) != 0 || disk.f_bavail < pages)
        return false;
    const std::vector<char> filler((disk.f_bavail - pages) * disk.f_frsize, 'f');
    std::ofstream(folder + "/filler", std::ios::binary)
        .write(filler.data(), static_cast<std::streamsize>(filler.size()));
    return statvfs(folder.c_str(), &disk) == 0 && disk.f_bavail == pages;
}

constexpr int NoMountNamespace = 77;

struct TSmallDiskCase
{
    const char* Name;
    std::uint64_t FreePages; // left free before the save
    int Expected; // 0 the version kept, 1 the save done without one and a warning says why
};

void PrintTo(const TSmallDiskCase& c, std::ostream* os)
{
    *os << c.Name;
}

class SmallDisk : public History, public ::testing::WithParamInterface<TSmallDiskCase>
{
};

} // namespace

// An 8 KiB bank on a disk with a few pages free: room for the save, and for a copy beside it or
// not. Without the history the save works; with it, it must work too.
TEST_P(SmallDisk, TheSaveWorksAsItDoesWithoutHistory)
{
    SetFileSystem(nullptr);
    const std::string disk = Folder() + "/disk";
    std::filesystem::create_directory(disk);
    const int code = InChild([&] {
        if (!OwnMounts() || !MountDisk(disk, 65536))
            return NoMountNamespace;
        setenv("XDG_STATE_HOME", (disk + "/state").c_str(), 1);
        const std::string bank = disk + "/tiles.cga";
        // The history's folder and files for the bank exist before the disk fills.
        for (const std::uint8_t seed : {std::uint8_t{0}, std::uint8_t{1}}) {
            const auto bytes = Bytes(8192, seed);
            if (WriteFileSafely(bank, bytes.data(), bytes.size()) != TWriteResult::Written)
                return 10;
        }
        for (const auto& version : Versions(bank))
            unlink(version.Path.c_str());
        if (!LeaveFree(disk, GetParam().FreePages))
            return 11;
        warnings.clear();
        const auto next = Bytes(8192, 2);
        const TWriteResult saved = WriteFileSafely(bank, next.data(), next.size());
        if (saved == TWriteResult::Failed)
            return 13; // "Disk full": the version took the room the save needed
        if (saved != TWriteResult::Written)
            return 12;
        if (ReadBytes(bank) != next)
            return 14;
        const bool told =
            warnings.size() == 1 && warnings[0].find("too little room") != std::string::npos;
        if (Versions(bank).size() == 1 && ReadVersion(bank, 1) == Bytes(8192, 1) &&
            warnings.empty())
            return 0;
        return Versions(bank).empty() && told ? 1 : 15;
    });
    if (code == NoMountNamespace)
        GTEST_SKIP() << "no mount namespace of its own here (unshare or mount not allowed)";
    EXPECT_EQ(code, GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, SmallDisk,
                         ::testing::Values(TSmallDiskCase{"RoomForACopy", 8, 0},
                                           TSmallDiskCase{"NoRoomForACopy", 3, 1}),
                         CaseName());

namespace {

// What became of the disk that held a file with two versions, 91 days before a sweep.
struct TDiskCase
{
    const char* Name;
    // Run in the child's namespace, with the disk's folder mounted and its file saved.
    bool (*Change)(const std::string& disk);
    bool Gone;                 // the file counts as gone, and its versions go
    bool EarlierBuild = false; // the history folder has no record of the file's disk
};

void PrintTo(const TDiskCase& c, std::ostream* os)
{
    *os << c.Name;
}

const TDiskCase DiskCases[] = {
    {"Unmounted", [](const std::string& disk) { return ::umount(disk.c_str()) == 0; }, false},
    {"AnotherDiskInItsPlace",
     [](const std::string& disk) { return ::umount(disk.c_str()) == 0 && MountDisk(disk); }, false},
    {"FileRemoved",
     [](const std::string& disk) { return std::filesystem::remove(disk + "/proj/t.cga"); }, true},
    {"FolderRemoved",
     [](const std::string& disk) { return std::filesystem::remove_all(disk + "/proj") > 0; }, true},
    // A folder made without the record (an earlier build's) goes by whether the file is there,
    // until its next save.
    {"UnmountedEarlierBuild", [](const std::string& disk) { return ::umount(disk.c_str()) == 0; },
     true, true},
};

class DiskAway : public History, public ::testing::WithParamInterface<TDiskCase>
{
};

// Sweeps as GoneDays and a day later would: once to mark the file gone, then with that mark
// 91 days old.
void SweepLongAfter(const std::string& folder)
{
    SweepHistory();
    const std::string mark = folder + "/gone";
    const time_t longAgo = time(nullptr) - 91 * 86400;
    const utimbuf times{longAgo, longAgo};
    utime(mark.c_str(), &times);
    SweepHistory();
}

} // namespace

// A file is gone only when the nearest folder on its path that is still there lies on the disk
// the file was saved on, and the file is not there.
TEST_P(DiskAway, TheHistoryGoesOnlyWithTheFile)
{
    SetFileSystem(nullptr);
    const std::string disk = Folder() + "/disk";
    std::filesystem::create_directory(disk);
    const std::string bank = disk + "/proj/t.cga";
    const int code = InChild([&] {
        if (!OwnMounts() || !MountDisk(disk))
            return NoMountNamespace;
        std::filesystem::create_directory(disk + "/proj");
        WriteBytes(bank, Bytes(64, 1));
        Save(bank, Bytes(64, 2));
        Save(bank, Bytes(64, 3));
        if (Versions(bank).size() != 2)
            return 10;
        const std::string folder = DirectoryOf(Versions(bank)[0].Path);
        if (GetParam().EarlierBuild && unlink((folder + "/device").c_str()) != 0)
            return 11;
        if (!GetParam().Change(disk))
            return 12;
        SweepLongAfter(folder);
        const std::size_t left = Versions(bank).size();
        if (left != (GetParam().Gone ? 0u : 2u))
            return 20 + static_cast<int>(left);
        return std::filesystem::exists(folder) == GetParam().Gone ? 13 : 0;
    });
    if (code == NoMountNamespace)
        GTEST_SKIP() << "no mount namespace of its own here (unshare or mount not allowed)";
    EXPECT_EQ(code, 0) << "20 + N: N versions left; 13: the folder's fate is wrong";
}

INSTANTIATE_TEST_SUITE_P(Cases, DiskAway, ::testing::ValuesIn(DiskCases), CaseName());
