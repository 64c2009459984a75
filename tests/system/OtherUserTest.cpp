// Saving on a machine with more than one user: a save replaces only a file this user may write,
// never raises what the file may do, keeps the owner it may keep, and shows nobody the contents
// while it works. Each case runs the saving side as a second user in a child process.
#include "OtherUser.h"
#include "EditorFixture.h"
#include "mvtiles/Commands.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sstream>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const std::vector<std::uint8_t> OldBytes(8192, 0x1B);
const std::vector<std::uint8_t> NewBytes(64, 0xE4);

enum class Saver
{
    Root,
    Nobody
};

struct OwnershipCase
{
    const char* Name;
    Saver By;
    mode_t FolderMode;              // the folder holding the file, owned by root
    std::optional<uid_t> FileOwner; // nullopt: there is no file yet
    gid_t FileGroup;
    mode_t FileMode;
    bool Written;         // else CannotCreate, the file untouched
    bool SameInode;       // written in place rather than replaced
    uid_t OwnerAfter;     // when written
    gid_t GroupAfter;     // when written
    mode_t ModeAfter;     // when written
    int Refusal = EACCES; // the reason given when not written
};

void PrintTo(const OwnershipCase& c, std::ostream* os)
{
    *os << c.Name;
}

constexpr uid_t Root = 0;
constexpr uid_t Nobody = NobodyUid;
constexpr gid_t RootGroup = 0;
constexpr gid_t Nogroup = NobodyGid;

const OwnershipCase OwnershipCases[] = {
    // Root keeps another user's file that user's, set-id bits and all.
    {"RootKeepsSetuidFileOfAnother", Saver::Root, 0777, Nobody, Nogroup, 04755, true, false, Nobody,
     Nogroup, 04755},
    {"RootKeepsPrivateFileOfAnother", Saver::Root, 0777, Nobody, Nogroup, 0600, true, false, Nobody,
     Nogroup, 0600},
    {"RootKeepsSetgidFileOfAnother", Saver::Root, 0777, Nobody, RootGroup, 02775, true, false,
     Nobody, RootGroup, 02775},
    {"RootOwnFile", Saver::Root, 0777, Root, RootGroup, 0644, true, false, Root, RootGroup, 0644},
    // A user may not replace what they may not write, whatever the folder allows.
    {"UserCannotReplaceReadableFile", Saver::Nobody, 0777, Root, RootGroup, 0644, false, false, 0,
     0, 0},
    {"UserCannotReplacePrivateFile", Saver::Nobody, 0777, Root, RootGroup, 0600, false, false, 0, 0,
     0},
    // Writable through the group: the group stays, the owner cannot, so set-gid goes.
    {"UserKeepsGroupDropsSetgid", Saver::Nobody, 0777, Root, Nogroup, 02775, true, false, Nobody,
     Nogroup, 0775},
    // Writable by everyone: neither can be kept; a foreign group's wider bits are cut to others'.
    {"UserWorldWritable", Saver::Nobody, 0777, Root, RootGroup, 0666, true, false, Nobody, Nogroup,
     0666},
    {"UserForeignGroupBitsCut", Saver::Nobody, 0777, Root, RootGroup, 0662, true, false, Nobody,
     Nogroup, 0622},
    {"UserOwnSetuidFile", Saver::Nobody, 0777, Nobody, Nogroup, 04755, true, false, Nobody, Nogroup,
     04755},
    // The folder does not let the user make files, but the file is theirs to write.
    {"UserFileInLockedFolder", Saver::Nobody, 0755, Nobody, Nogroup, 0644, true, true, Nobody,
     Nogroup, 0644},
    {"UserNewFileInLockedFolder", Saver::Nobody, 0755, std::nullopt, 0, 0, false, false, 0, 0, 0},
    {"UserOthersFileInLockedFolder", Saver::Nobody, 0755, Root, RootGroup, 0644, false, false, 0, 0,
     0},
    // A sticky folder lets only the owner rename over a file: written in place, owner kept.
    {"UserWritableFileInStickyFolder", Saver::Nobody, 01777, Root, RootGroup, 0666, true, true,
     Root, RootGroup, 0666},
};

class SharedMachine : public EditorTest
{
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        if (!CanSwitchUser())
            GTEST_SKIP() << "only root can become another user";
        // The test's own folder is private; the second user needs to pass through it.
        ASSERT_EQ(chmod(Folder().c_str(), 0755), 0);
        SetFileSystem(nullptr);
    }

    // Makes the folder `shared` with the given mode, owned by root.
    std::string SharedFolder(mode_t mode)
    {
        const std::string dir = Folder() + "/shared";
        EXPECT_EQ(mkdir(dir.c_str(), 0700), 0);
        EXPECT_EQ(chmod(dir.c_str(), mode), 0);
        return dir;
    }

    // Lays a file with the old bytes, owner and mode out.
    void LayFile(const std::string& path, uid_t owner, gid_t group, mode_t mode)
    {
        WriteBytes(path, OldBytes);
        ASSERT_EQ(chown(path.c_str(), owner, group), 0);
        ASSERT_EQ(chmod(path.c_str(), mode), 0);
    }

    // Saves the new bytes to path as the given user: 0 written, 100 + errno when the file could
    // not be made, 2 for an error after that.
    static int SaveAs(Saver by, const std::string& path)
    {
        const auto save = [path] {
            const TWriteResult saved = WriteFileSafely(path, NewBytes.data(), NewBytes.size());
            if (saved == TWriteResult::CannotCreate)
                return 100 + saved.Errno;
            return saved == TWriteResult::Written ? 0 : 2;
        };
        return by == Saver::Root ? save() : RunAsUser(NobodyUid, NobodyGid, save);
    }
};

// Opens each file the moment it appears in the folder, until `stop` is readable; returns
// "seen denied opened" counts.
// Tries to open each file named by the inotify events read from `events`, counting them; tells
// `firstRefusal` at once when an open is first refused.
struct WatchCounts
{
    int Seen = 0, Denied = 0, Opened = 0;

    void OpenEachCreated(int events, const std::string& dir, int firstRefusal)
    {
        alignas(inotify_event) char buf[65536];
        const ssize_t n = read(events, buf, sizeof buf);
        for (ssize_t at = 0; at < n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(buf + at);
            at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
            if (e->len == 0)
                continue;
            ++Seen;
            const int fd = open((dir + "/" + e->name).c_str(), O_RDONLY | O_NONBLOCK);
            if (fd >= 0) {
                ++Opened;
                close(fd);
            } else if (errno == EACCES && ++Denied == 1) {
                (void)!write(firstRefusal, "d", 1);
            }
        }
    }
};

// Watches until `stop` is readable, then reads what is still queued: a loaded machine may leave
// the watcher behind the saves.
std::string WatchAndOpen(int events, const std::string& dir, int stop, int firstRefusal)
{
    WatchCounts counts;
    pollfd fds[2] = {{events, POLLIN, 0}, {stop, POLLIN, 0}};
    while (poll(fds, 2, -1) >= 0 && !(fds[1].revents & POLLIN))
        counts.OpenEachCreated(events, dir, firstRefusal);
    pollfd queued{events, POLLIN, 0};
    while (poll(&queued, 1, 0) > 0)
        counts.OpenEachCreated(events, dir, firstRefusal);
    return std::to_string(counts.Seen) + " " + std::to_string(counts.Denied) + " " +
           std::to_string(counts.Opened);
}

class Ownership : public SharedMachine, public ::testing::WithParamInterface<OwnershipCase>
{
};

} // namespace

TEST_P(Ownership, SaveKeepsWhatItMayAndRefusesWhatItMustNot)
{
    const OwnershipCase& c = GetParam();
    const std::string path = SharedFolder(c.FolderMode) + "/game.cga";
    struct stat before
    {
    };
    if (c.FileOwner) {
        LayFile(path, *c.FileOwner, c.FileGroup, c.FileMode);
        ASSERT_EQ(stat(path.c_str(), &before), 0);
    }

    const int result = SaveAs(c.By, path);

    struct stat after
    {
    };
    const bool exists = stat(path.c_str(), &after) == 0;
    if (!c.Written) {
        EXPECT_EQ(result, 100 + c.Refusal);
        if (c.FileOwner) {
            EXPECT_EQ(ReadBytes(path), OldBytes);
            EXPECT_EQ(after.st_uid, before.st_uid);
            EXPECT_EQ(after.st_mode, before.st_mode);
        } else {
            EXPECT_FALSE(exists);
        }
        return;
    }
    ASSERT_EQ(result, 0);
    ASSERT_TRUE(exists);
    EXPECT_EQ(ReadBytes(path), NewBytes);
    EXPECT_EQ(after.st_uid, c.OwnerAfter);
    EXPECT_EQ(after.st_gid, c.GroupAfter);
    EXPECT_EQ(after.st_mode & 07777, c.ModeAfter) << std::oct << (after.st_mode & 07777);
    EXPECT_EQ(after.st_ino == before.st_ino, c.SameInode);
}

INSTANTIATE_TEST_SUITE_P(Cases, Ownership, ::testing::ValuesIn(OwnershipCases), CaseName());

// Another user watching the folder tries to open every temporary file the moment it appears,
// during many saves of a file only its owner may read: not one opens.
TEST_F(SharedMachine, TemporaryFilesCannotBeOpenedByAnotherUser)
{
    const std::string dir = SharedFolder(0755);
    const std::string path = dir + "/private.cga";
    LayFile(path, Root, RootGroup, 0600);
    int ready[2];
    int stop[2];
    int report[2];
    int refused[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(stop), 0);
    ASSERT_EQ(pipe(report), 0);
    ASSERT_EQ(pipe2(refused, O_NONBLOCK), 0);

    const pid_t watcher = StartAsUser(NobodyUid, NobodyGid, [&] {
        const int events = inotify_init1(IN_NONBLOCK);
        if (events < 0 || inotify_add_watch(events, dir.c_str(), IN_CREATE) < 0)
            return 125;
        (void)!write(ready[1], "r", 1);
        const std::string counts = WatchAndOpen(events, dir, stop[0], refused[1]);
        (void)!write(report[1], counts.data(), counts.size());
        return 0;
    });
    ASSERT_GE(watcher, 0);
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1) << "the watcher did not start";
    // 300 saves at least; on a loaded machine more, until an open reached a temporary file while
    // it existed, so that the count of opens means something.
    int saves = 0;
    bool refusalSeen = false;
    while (saves < 300 || (!refusalSeen && saves < 5000)) {
        ASSERT_EQ(WriteFileSafely(path, NewBytes.data(), NewBytes.size()), TWriteResult::Written);
        ++saves;
        refusalSeen = refusalSeen || read(refused[0], &byte, 1) == 1;
    }
    ASSERT_EQ(write(stop[1], "s", 1), 1);
    close(report[1]);
    char text[64] = {};
    ASSERT_GT(read(report[0], text, sizeof text - 1), 0);
    EXPECT_EQ(WaitForExit(watcher), 0);
    int seen = 0, denied = 0, opened = 0;
    std::istringstream(text) >> seen >> denied >> opened;
    EXPECT_EQ(opened, 0) << "another user opened a temporary file";
    EXPECT_GE(seen, saves) << "the watcher missed the temporary files";
    EXPECT_GE(denied, 1) << "no attempt reached a temporary file while it existed";
    struct stat st
    {
    };
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    for (int fd : {ready[0], ready[1], stop[0], stop[1], report[0], refused[0], refused[1]})
        close(fd);
}

// mvtiles run by a user who may not write the file: exit 1 with the reason, nothing replaced.
TEST_F(SharedMachine, MvtilesRefusesAFileTheUserMayNotWrite)
{
    const std::string dir = SharedFolder(0777);
    LayFile(dir + "/root.cga", Root, RootGroup, 0644);
    ASSERT_EQ(RunMvtiles({"topng", dir + "/root.cga", dir + "/sheet.png"}, std::cout, std::cerr),
              ExitOk);
    ASSERT_EQ(chmod((dir + "/sheet.png").c_str(), 0644), 0);
    int errors[2];
    ASSERT_EQ(pipe(errors), 0);
    const int code = RunAsUser(NobodyUid, NobodyGid, [&] {
        std::ostringstream out, err;
        const int exit = RunMvtiles({"frompng", dir + "/sheet.png", dir + "/root.cga"}, out, err);
        (void)!write(errors[1], err.str().data(), err.str().size());
        return exit;
    });
    close(errors[1]);
    char text[512] = {};
    (void)!read(errors[0], text, sizeof text - 1);
    close(errors[0]);
    EXPECT_EQ(code, ExitBadInput);
    EXPECT_EQ(std::string(text),
              "mvtiles: " + dir + "/root.cga: cannot create: Permission denied\n");
    EXPECT_EQ(ReadBytes(dir + "/root.cga"), OldBytes);
    struct stat st
    {
    };
    ASSERT_EQ(stat((dir + "/root.cga").c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, Root);
}
