// The safe write's own rules: a private temporary file, the folder flushed after the rename,
// writing in place where a rename would be wrong, pipes never waited for, and leftovers of
// killed saves cleared away.
#include "EditorFixture.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <thread>
#include <unistd.h>

namespace {

const std::vector<std::uint8_t> OldBytes(8192, 0x1B);
const std::vector<std::uint8_t> NewBytes(64, 0xE4);

class SafeWrite : public EditorTest
{
protected:
    TWriteResult Save(const std::string& name)
    {
        return WriteFileSafely(name, NewBytes.data(), NewBytes.size());
    }

    ino_t Inode(const std::string& name)
    {
        struct stat st
        {
        };
        EXPECT_EQ(stat(name.c_str(), &st), 0) << name;
        return st.st_ino;
    }

    // A process number that no running process has.
    static pid_t DeadPid()
    {
        const pid_t child = fork();
        if (child == 0)
            _exit(0);
        waitpid(child, nullptr, 0);
        return child;
    }
};

} // namespace

TEST_F(SafeWrite, TemporaryFileIsPrivateFromItsCreation)
{
    WriteBytes("old.cga", OldBytes);
    ASSERT_EQ(chmod("old.cga", 0644), 0);
    const mode_t umaskBefore = umask(027);
    ASSERT_EQ(Save("old.cga"), TWriteResult::Written);
    ASSERT_EQ(Save("new.cga"), TWriteResult::Written);
    umask(umaskBefore);

    ASSERT_EQ(files.Creates.size(), 2u);
    for (const auto& created : files.Creates)
        EXPECT_EQ(created.Mode, 0600u) << created.Path;
    struct stat st
    {
    };
    ASSERT_EQ(stat("old.cga", &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u) << "the old file's mode";
    ASSERT_EQ(stat("new.cga", &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u) << "a new file's usual mode under umask 027";
}

TEST_F(SafeWrite, FolderIsFlushedAfterTheRename)
{
    WriteBytes("tiles.cga", OldBytes);
    ASSERT_EQ(Save("tiles.cga"), TWriteResult::Written);
    const auto rename = std::find(files.Calls.begin(), files.Calls.end(), "Renameat");
    ASSERT_NE(rename, files.Calls.end());
    // The temporary file's lock is let go, then the folder is opened, flushed and closed; last
    // the descriptor that found the folder goes.
    EXPECT_EQ(std::vector<std::string>(rename + 1, files.Calls.end()),
              (std::vector<std::string>{"Close", "Openat", "Fsync", "Close", "ClosePath"}));

    // A folder that cannot be flushed is reported as a failed flush; the new file stands.
    files.Armed = FaultyFileSystem::Fault{"Fsync", 2, ENOSPC};
    const TWriteResult flushed = Save("tiles.cga");
    EXPECT_EQ(flushed, TWriteResult::Failed) << "no error when the folder could not be flushed";
    EXPECT_EQ(flushed.Errno, ENOSPC);
    EXPECT_EQ(ReadBytes("tiles.cga"), NewBytes);
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"tiles.cga"});
}

namespace {

// A target that a rename would get wrong, so it is written where it is.
struct InPlaceCase
{
    const char* Name;
    // Prepares "tiles.cga" (holding the old bytes); false to skip where the system cannot.
    bool (*Prepare)(FaultyFileSystem& files);
};

void PrintTo(const InPlaceCase& c, std::ostream* os)
{
    *os << c.Name;
}

const InPlaceCase InPlaceCases[] = {
    {"HardLinked", [](FaultyFileSystem&) { return link("tiles.cga", "other-name.cga") == 0; }},
    // The folder refuses the temporary file (its second open there, after the look at the
    // file), but the file itself may be written.
    {"FolderRefusesTemporary",
     [](FaultyFileSystem& files) {
         files.Armed = FaultyFileSystem::Fault{"Openat", 2, EACCES};
         return true;
     }},
    // An access list giving one more user the right to write: a copy would lose it.
    {"AccessList",
     [](FaultyFileSystem&) {
         // version 2; user::rw-, user:65534:rw-, group::r--, mask::rw-, other::---
         const std::uint8_t acl[] = {
             2, 0,    0,    0,    1,    0,    6,    0, 0xff, 0xff, 0xff, 0xff, 2,    0,    6,
             0, 0xfe, 0xff, 0,    0,    4,    0,    4, 0,    0xff, 0xff, 0xff, 0xff, 0x10, 0,
             6, 0,    0xff, 0xff, 0xff, 0xff, 0x20, 0, 0,    0,    0xff, 0xff, 0xff, 0xff};
         return setxattr("tiles.cga", "system.posix_acl_access", acl, sizeof acl, 0) == 0;
     }},
};

class WrittenInPlace : public SafeWrite, public ::testing::WithParamInterface<InPlaceCase>
{
};

} // namespace

TEST_P(WrittenInPlace, SameFileNewContentsCutToLength)
{
    WriteBytes("tiles.cga", OldBytes);
    ASSERT_EQ(chmod("tiles.cga", 0640), 0);
    const ino_t inode = Inode("tiles.cga");
    if (!GetParam().Prepare(files))
        GTEST_SKIP() << "this file system cannot: " << std::strerror(errno);
    files.Calls.clear();
    ASSERT_EQ(Save("tiles.cga"), TWriteResult::Written);
    EXPECT_EQ(Inode("tiles.cga"), inode);
    EXPECT_EQ(ReadBytes("tiles.cga"), NewBytes);
    EXPECT_NE(std::find(files.Calls.begin(), files.Calls.end(), "Fsync"), files.Calls.end())
        << "written in place but not flushed";
    if (Exists("other-name.cga")) {
        EXPECT_EQ(ReadBytes("other-name.cga"), NewBytes) << "the other link sees the new bytes";
    }
    struct stat st
    {
    };
    ASSERT_EQ(stat("tiles.cga", &st), 0);
    EXPECT_EQ(st.st_mode & 0777, std::string(GetParam().Name) == "AccessList" ? 0660u : 0640u);
    for (const std::string& entry : FolderEntries())
        EXPECT_EQ(entry.find(".tmp"), std::string::npos) << entry;
}

INSTANTIATE_TEST_SUITE_P(Targets, WrittenInPlace, ::testing::ValuesIn(InPlaceCases), CaseName());

// In place there is no old file to fall back on, but every failure is still told.
TEST_F(SafeWrite, FailuresInPlaceAreReported)
{
    const struct
    {
        FaultyFileSystem::Fault Fault;
        int Code;
    } faults[] = {
        {{"Write", 1, 0, true}, ioDiskFull},
        {{"Ftruncate", 1, EIO}, ioErrnoBase + EIO},
        {{"Fsync", 1, ENOSPC}, ioDiskFull},
        {{"Close", 1, EIO}, ioErrnoBase + EIO},
    };
    WriteBytes("tiles.cga", OldBytes);
    ASSERT_EQ(link("tiles.cga", "other-name.cga"), 0);
    for (const auto& f : faults) {
        SCOPED_TRACE(f.Fault.Op);
        files.Armed = f.Fault;
        const TWriteResult saved = Save("tiles.cga");
        EXPECT_EQ(saved, TWriteResult::Failed);
        // The code the editor's window shows for it.
        EXPECT_EQ(IoCodeFromErrno(saved.Errno), f.Code);
        EXPECT_FALSE(files.Armed) << "the fault never fired";
        files.Armed.reset();
    }
    // The open that writes in place, after the look at the file.
    files.Armed = FaultyFileSystem::Fault{"Openat", 2, EACCES};
    const TWriteResult saved = Save("tiles.cga");
    EXPECT_EQ(saved, TWriteResult::CannotCreate);
    EXPECT_EQ(saved.Errno, EACCES);
}

TEST_F(SafeWrite, PipeWithoutReaderIsRefusedAtOnceAndOneWithAReaderGetsTheBytes)
{
    ASSERT_EQ(mkfifo("pipe.cga", 0644), 0);
    const TWriteResult saved = Save("pipe.cga");
    EXPECT_EQ(saved, TWriteResult::CannotCreate);
    EXPECT_EQ(saved.Errno, ENXIO);

    const int reader = open("pipe.cga", O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    EXPECT_EQ(Save("pipe.cga"), TWriteResult::Written);
    std::vector<std::uint8_t> got(NewBytes.size() + 1);
    EXPECT_EQ(read(reader, got.data(), got.size()), static_cast<ssize_t>(NewBytes.size()));
    got.resize(NewBytes.size());
    EXPECT_EQ(got, NewBytes);
    close(reader);
    struct stat st
    {
    };
    ASSERT_EQ(lstat("pipe.cga", &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "the pipe must not be replaced by a file";
}

// A reader slower than the writer: the pipe fills many times over and every byte arrives.
TEST_F(SafeWrite, PipeWithAReaderGetsAnyAmount)
{
    ASSERT_EQ(mkfifo("pipe.png", 0644), 0);
    std::vector<std::uint8_t> big(1 << 20);
    for (std::size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<std::uint8_t>(i * 13 + i / 251);
    const int reader = open("pipe.png", O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    std::vector<std::uint8_t> got;
    std::atomic<bool> written{false};
    std::thread drain([&] {
        // A read finds no writer (0) until the save opens the pipe, so the end is the writer's
        // close after the save has returned; blocking reads would wait for a writer for ever.
        std::uint8_t chunk[4096];
        for (;;) {
            const bool last = written.load();
            const ssize_t n = read(reader, chunk, sizeof chunk);
            if (n > 0)
                got.insert(got.end(), chunk, chunk + n);
            else if (last && (n == 0 || errno == EAGAIN))
                break;
            else if (n < 0 && errno != EAGAIN && errno != EINTR)
                break;
            if (n <= 0)
                std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
    });
    std::string failure;
    const TWriteResult result = WriteFileSafely("pipe.png", big.data(), big.size());
    written = true;
    if (result != TWriteResult::Written)
        failure = std::strerror(result.Errno);
    drain.join();
    close(reader);
    EXPECT_EQ(failure, "");
    EXPECT_EQ(got.size(), big.size());
    EXPECT_TRUE(got == big);
}

TEST_F(SafeWrite, SocketIsRefusedAndStaysASocket)
{
    const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strcpy(addr.sun_path, "socket.cga");
    ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    const TWriteResult saved = Save("socket.cga");
    EXPECT_EQ(saved, TWriteResult::CannotCreate);
    EXPECT_EQ(saved.Errno, ENXIO);
    close(sock);
    struct stat st
    {
    };
    ASSERT_EQ(lstat("socket.cga", &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
}

// The editor on a pipe: start-up does not wait, Save and Export say they cannot at once.
TEST_F(SafeWrite, EditorGivesItsMessagesForAPipeWithoutReader)
{
    ASSERT_EQ(mkfifo("tiles.cga", 0644), 0);
    ASSERT_EQ(mkfifo("tile.mrv", 0644), 0);
    TMain& main = Editor();
    main.mFileSave->Click();
    dialogs.FileAnswers.push_back(Folder() + "/tile.mrv");
    main.mEditExportTile->Click();
    const auto messages = dialogs.Messages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].Text, "Failed to create tiles.cga");
    EXPECT_EQ(messages[1].Text, "Failed to save " + Folder() + "/tile.mrv");
}

// A leftover is a temporary file whose lock nobody holds; the number in its name says nothing,
// since a save in another container has numbers of its own.
TEST_F(SafeWrite, LeftoversOfKilledSavesOfThisTargetAreRemoved)
{
    const std::string dead = std::to_string(DeadPid());
    WriteBytes("tiles.cga", OldBytes);
    const std::vector<std::string> removed = {
        ".tiles.cga." + dead + "-3.tmp", // its process is gone
        ".tiles.cga.1-9.tmp",            // a running process's number, but nobody's lock
    };
    const std::string live = ".tiles.cga." + dead + "-2.tmp";  // locked: a save running elsewhere
    const std::string fresh = ".tiles.cga." + dead + "-8.tmp"; // empty: just made, not yet locked
    const std::vector<std::string> kept = {
        live,
        fresh,
        ".tiles.cga." + dead + "-x.tmp",      // not a name the writer makes
        ".tiles.cga." + dead + "-4.tmp.keep", // nor this
        "tiles.cga." + dead + "-5.tmp",       // nor this
        ".other.cga." + dead + "-1.tmp",      // another target's
        ".tiles.cga." + dead + "-6.tmp",      // a folder, not a file
    };
    for (const auto& name : removed)
        WriteBytes(name, {1});
    for (std::size_t i = 0; i + 1 < kept.size(); ++i)
        if (kept[i] != fresh)
            WriteBytes(kept[i], {1});
    WriteBytes(fresh, {});
    std::filesystem::create_directory(kept.back());
    // A lock of another open file description conflicts even within this process.
    const int holder = open(live.c_str(), O_RDONLY);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(flock(holder, LOCK_EX), 0);

    ASSERT_EQ(Save("tiles.cga"), TWriteResult::Written);
    close(holder);
    for (const auto& name : removed)
        EXPECT_FALSE(Exists(name)) << name;
    for (const auto& name : kept)
        EXPECT_TRUE(Exists(name)) << name;
    // Its writer gone, the once-live file goes with the next save.
    ASSERT_EQ(Save("tiles.cga"), TWriteResult::Written);
    EXPECT_FALSE(Exists(live));
}

// Saves of one file from two PID namespaces (two containers sharing the folder) in turn: none
// takes the other's live temporary file for a leftover.
TEST_F(SafeWrite, SavesFromAnotherPidNamespaceAreNotTakenForDead)
{
    SetFileSystem(nullptr);
    constexpr int Saves = 400;
    const std::vector<std::uint8_t> bank(8192, 0x5A);
    const auto saveMany = [&bank] {
        int failed = 0;
        for (int i = 0; i < Saves; ++i) {
            failed +=
                WriteFileSafely("tiles.cga", bank.data(), bank.size()) != TWriteResult::Written;
        }
        return failed;
    };
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    const pid_t child = fork();
    if (child == 0) {
        // The grandchild is process 1 of a namespace of its own.
        const bool own = unshare(CLONE_NEWPID) == 0;
        if (write(pipeEnds[1], own ? "y" : "n", 1) != 1 || !own)
            _exit(100);
        const pid_t inner = fork();
        if (inner == 0)
            _exit(saveMany());
        int status = 0;
        waitpid(inner, &status, 0);
        _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 101);
    }
    char answer = 'n';
    ASSERT_EQ(read(pipeEnds[0], &answer, 1), 1);
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    const int failedHere = saveMany();
    int status = 0;
    waitpid(child, &status, 0);
    if (answer != 'y')
        GTEST_SKIP() << "no PID namespace of its own here: " << std::strerror(EPERM);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "saves failed in the other namespace";
    EXPECT_EQ(failedHere, 0) << "saves failed here";
    EXPECT_EQ(ReadBytes("tiles.cga"), bank);
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"tiles.cga"});
}

// Names too long to take the writer's additions whole are cut, and still told apart.
TEST_F(SafeWrite, LongNamesGetTemporaryNamesOfTheirOwn)
{
    const std::string stem(230, 'n');
    const std::string first = stem + "-1.cga";
    const std::string second = stem + "-2.cga";
    ASSERT_EQ(Save(first), TWriteResult::Written);
    ASSERT_EQ(files.Named.size(), 1u);
    const std::string temp = files.Named[0];
    EXPECT_LE(temp.size(), 255u);

    // A leftover of the first name, as a killed save would leave it.
    const std::string mine = "." + std::to_string(getpid()) + "-";
    const auto at = temp.rfind(mine);
    ASSERT_NE(at, std::string::npos) << temp;
    const std::string leftover =
        temp.substr(0, at) + "." + std::to_string(DeadPid()) + "-" + temp.substr(at + mine.size());
    WriteBytes(leftover, {1});
    ASSERT_EQ(Save(second), TWriteResult::Written);
    EXPECT_TRUE(Exists(leftover)) << "a save of another name removed it";
    ASSERT_EQ(Save(first), TWriteResult::Written);
    EXPECT_FALSE(Exists(leftover));
    EXPECT_EQ(ReadBytes(first), NewBytes);
    EXPECT_EQ(ReadBytes(second), NewBytes);
}
