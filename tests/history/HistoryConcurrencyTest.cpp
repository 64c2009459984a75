// Saves that race: two programs saving one file keep every content either replaced exactly
// once, and a disk with little room left still takes the save.
#include "HistoryFixture.h"

#include <fstream>
#include <map>
#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The contents the n-th save of a saver writes: unlike any other save's.
std::vector<std::uint8_t> SaveContents(std::uint8_t saver, int n)
{
    std::vector<std::uint8_t> bytes(64, saver);
    bytes[1] = static_cast<std::uint8_t>(n & 0xFF);
    bytes[2] = static_cast<std::uint8_t>(n >> 8);
    return bytes;
}

// Runs `body` in a child process; its exit code, or -1.
int InChild(const std::function<int()>& body)
{
    const pid_t child = fork();
    if (child == 0) {
        int code = 120;
        try {
            code = body();
        } catch (...) {
        }
        _exit(code);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

} // namespace

TEST_F(History, TwoSaversKeepEveryReplacedContentOnce)
{
    constexpr int SavesEach = 200;
    HistoryLimits().MaxVersions = 1000;
    SetFileSystem(nullptr);
    const std::vector<std::uint8_t> first(64, 0xEE);
    WriteBytes("tiles.cga", first);
    pid_t children[2];
    for (std::uint8_t id = 0; id < 2; ++id) {
        children[id] = fork();
        if (children[id] == 0) {
            int failed = 0;
            for (int n = 0; n < SavesEach; ++n) {
                const auto bytes = SaveContents(id, n);
                failed += WriteFileSafely("tiles.cga", bytes.data(), bytes.size()) !=
                          TWriteResult::Written;
            }
            _exit(failed);
        }
    }
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "saves failed";
    }
    // What each save replaced: the first contents and every save's but the last.
    std::map<std::vector<std::uint8_t>, int> expected{{first, 0}};
    for (std::uint8_t id = 0; id < 2; ++id)
        for (int n = 0; n < SavesEach; ++n)
            expected[SaveContents(id, n)] = 0;
    expected.erase(ReadBytes("tiles.cga"));
    for (const auto& version : Kept("tiles.cga")) {
        ASSERT_TRUE(expected.count(version)) << "kept what no save replaced";
        ++expected[version];
    }
    int missing = 0, twice = 0;
    for (const auto& [contents, times] : expected) {
        missing += times == 0;
        twice += times > 1;
    }
    EXPECT_EQ(missing, 0) << "of " << expected.size() << " replaced contents";
    EXPECT_EQ(twice, 0);
}

namespace {

// A disk of its own: tmpfs of `size` bytes at `mount`, in a mount namespace of the child's own.
bool MountSmallDisk(const std::string& mount, std::size_t size)
{
    return unshare(CLONE_NEWNS) == 0 &&
           ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           ::mount("none", mount.c_str(), "tmpfs", 0, ("size=" + std::to_string(size)).c_str()) ==
               0;
}

struct TSmallDiskCase
{
    const char* Name;
    mode_t Mode;  // others may write the file: it is copied, which does not fit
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

// 12 KiB free beside an 8 KiB bank: room for the save, and not for a copy beside it. Without
// the history the save works; with it, it must work too.
TEST_P(SmallDisk, TheSaveWorksAsItDoesWithoutHistory)
{
    SetFileSystem(nullptr);
    const std::string disk = Folder() + "/disk";
    std::filesystem::create_directory(disk);
    const int code = InChild([&] {
        if (!MountSmallDisk(disk, 65536))
            return 77;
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
        if (chmod(bank.c_str(), GetParam().Mode) != 0 || !LeaveFree(disk, 3))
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
    if (code == 77)
        GTEST_SKIP() << "no tmpfs of its own here";
    EXPECT_EQ(code, GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, SmallDisk,
                         ::testing::Values(TSmallDiskCase{"LinkedVersion", 0644, 0},
                                           TSmallDiskCase{"NoRoomForACopy", 0664, 1}),
                         CaseName());
