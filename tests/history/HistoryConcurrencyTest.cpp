// Saves that race: two programs saving one file keep every content either replaced exactly
// once, in one process's calls and through the real command line.
#include "HistoryFixture.h"
#include "RunProgram.h"

#include <chrono>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <sys/wait.h>
#include <thread>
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

// Two shells saving one output in turn through the real mvtiles, 45 saves each, 20 times over:
// every content that a save replaced is kept, none twice. The first two saves find no file, and
// one of them makes it while the other is about to.
TEST_F(History, TwoCommandLinesKeepEveryReplacedContent)
{
    constexpr int SavesEach = 45;
    constexpr int Runs = 20;
    SetFileSystem(nullptr);
    // Each input its own picture; what topng makes of it, made once beforehand.
    std::map<std::vector<std::uint8_t>, int> made;
    for (std::uint8_t id = 0; id < 2; ++id)
        for (int n = 0; n < SavesEach; ++n) {
            const std::string input = "in-" + std::to_string(id) + "-" + std::to_string(n) + ".cga";
            WriteBytes(input, SaveContents(id, n));
            ASSERT_EQ(RunProgram(MVTILES_PROGRAM, {"topng", input, "expect.png"}).Exit, 0);
            made[ReadBytes("expect.png")] = 0;
        }
    ASSERT_EQ(made.size(), 2u * SavesEach);
    int lost = 0, twice = 0, failed = 0;
    for (int run = 0; run < Runs; ++run) {
        std::filesystem::remove_all(state);
        std::filesystem::remove("out.png");
        pid_t shells[2];
        for (int id = 0; id < 2; ++id) {
            shells[id] = fork();
            if (shells[id] == 0) {
                int failures = 0;
                for (int n = 0; n < SavesEach; ++n) {
                    const std::string input =
                        "in-" + std::to_string(id) + "-" + std::to_string(n) + ".cga";
                    const TProgramRun saved =
                        RunProgram(MVTILES_PROGRAM, {"topng", input, "out.png"});
                    failures += saved.Exit != 0 || !saved.Err.empty();
                }
                _exit(failures);
            }
        }
        for (const pid_t shell : shells) {
            int status = 0;
            ASSERT_EQ(waitpid(shell, &status, 0), shell);
            failed += !WIFEXITED(status) || WEXITSTATUS(status) != 0;
        }
        auto expected = made;
        expected.erase(ReadBytes("out.png"));
        for (const auto& version : Kept("out.png"))
            ++expected.at(version);
        for (const auto& [contents, times] : expected) {
            lost += times == 0;
            twice += times > 1;
        }
    }
    EXPECT_EQ(failed, 0) << "saves failed or warned";
    EXPECT_EQ(lost, 0) << "replaced contents never kept, in " << Runs << " runs";
    EXPECT_EQ(twice, 0);
}

namespace {

// Another save makes the file just before this one renames its new file into place.
class AnotherSaveFirst : public TFileSystem
{
public:
    std::vector<std::uint8_t> Theirs;
    int Renameat(int fromdir, const std::string& from, int todir, const std::string& to,
                 unsigned flags) override
    {
        MakeTheirs(to);
        return TFileSystem::Renameat(fromdir, from, todir, to, flags);
    }
    int Rename(const std::string& from, const std::string& to) override
    {
        MakeTheirs(to);
        return TFileSystem::Rename(from, to);
    }

private:
    void MakeTheirs(const std::string& to)
    {
        if (made || (to != "tiles.cga" && !to.ends_with("/tiles.cga")))
            return;
        made = true;
        std::ofstream("tiles.cga", std::ios::binary)
            .write(reinterpret_cast<const char*>(Theirs.data()),
                   static_cast<std::streamsize>(Theirs.size()));
    }
    bool made = false;
};

} // namespace

// A save that finds no file makes one only where none has appeared since: what another save put
// there meanwhile is kept, then replaced.
TEST_F(History, AFileThatAppearsBeforeTheRenameIsKept)
{
    AnotherSaveFirst other;
    other.Theirs = Bytes(64, 1);
    SetFileSystem(&other);
    const auto mine = Bytes(64, 2);
    const TWriteResult saved = WriteFileSafely("tiles.cga", mine.data(), mine.size());
    SetFileSystem(&files);
    EXPECT_EQ(saved, TWriteResult::Written);
    EXPECT_EQ(ReadBytes("tiles.cga"), mine);
    EXPECT_EQ(Kept("tiles.cga"), std::vector<std::vector<std::uint8_t>>{Bytes(64, 1)});
}

// A save waits for the lock of a file's folder while the save that holds it, having kept nothing,
// removes that folder. Once it has the lock it finds the folder gone, looks again, and keeps what
// it replaces where the file's history is found, not in the folder that went.
TEST_F(History, ASaveWaitingForAFolderThatGoesLooksAgain)
{
    SetFileSystem(nullptr);
    WriteBytes("tiles.cga", {});
    const TDescriptor here(open(".", O_PATH | O_DIRECTORY | O_CLOEXEC));
    const std::string target = Folder() + "/tiles.cga";
    const std::string name = "tiles.cga";
    const auto next = Bytes(64, 9);
    const TReplaceHook hook = HistoryHook({});
    auto hold = hook(TReplaceEvent{target, here.Get(), name, next.data(), next.size(), true});
    ASSERT_TRUE(hold);
    ASSERT_EQ(FileFolders().size(), 1u) << "the folder made for the lock";
    WriteBytes("tiles.cga", Bytes(64, 1));
    // Another program (its own process, sharing no descriptor of this one's).
    TProgramRun run;
    std::thread other([&] {
        run = RunProgram(MVTILES_PROGRAM, {"apply", "tiles.cga", "--all", "invert"});
    });
    // Long enough for the other save to be waiting for the lock.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    hold->Ended(true);
    hold.reset();
    other.join();
    EXPECT_EQ(run.Exit, 0) << run.Err;
    EXPECT_EQ(run.Err, "");
    EXPECT_NE(ReadBytes("tiles.cga"), Bytes(64, 1));
    EXPECT_EQ(Kept("tiles.cga"), std::vector<std::vector<std::uint8_t>>{Bytes(64, 1)});
    EXPECT_EQ(FileFolders().size(), 1u) << "one folder for the file, nothing left aside";
}
