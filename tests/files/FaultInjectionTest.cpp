// Every step of every write, failed in turn: the old file stays byte for byte, no temporary file
// is left, the user is told, and the bank is as it was. Then the readers' failing steps.
#include "TileCommandSupport.h"

#include <iostream>
#include <map>
#include <sys/stat.h>

namespace {

// A command that writes a file, and what it shows when the file cannot be made.
struct WriteCommand
{
    const char* Name;
    const char* Target;
    const char* CannotCreate;
};

void PrintTo(const WriteCommand& c, std::ostream* os)
{
    *os << c.Name;
}

const WriteCommand WriteCommands[] = {
    {"Save", "tiles.cga", "Failed to create "},
    {"Export", "tile.mrv", "Failed to save "},
};

class EveryWriteStep : public EditorTest, public ::testing::WithParamInterface<WriteCommand>
{
protected:
    void Run()
    {
        TMain& main = Editor();
        if (std::string(GetParam().Name) == "Save") {
            main.mFileSave->Click();
        } else {
            dialogs.FileAnswers.push_back(Folder() + "/" + GetParam().Target);
            main.mEditExportTile->Click();
        }
    }

    // A step of a clean run: the call, whether the file is refused when it fails (it comes
    // before the temporary file is made, or makes it), and whether it comes after the rename.
    struct Step
    {
        FaultyFileSystem::Fault Fault;
        bool Refused = false;
        bool AfterRename = false;
    };

    // The system calls a clean run makes, each as the fault that fails it.
    std::vector<Step> Steps()
    {
        files.Calls.clear();
        files.Creates.clear();
        Run();
        EXPECT_FALSE(files.Creates.empty());
        const std::size_t create = files.Creates.empty() ? 0 : files.Creates[0].Call;
        std::vector<Step> steps;
        std::map<std::string, int> seen;
        bool renamed = false;
        for (std::size_t i = 0; i < files.Calls.size(); ++i) {
            const std::string& op = files.Calls[i];
            steps.push_back(
                Step{FaultyFileSystem::Fault{op, ++seen[op], EIO, false}, i <= create, renamed});
            renamed = renamed || op == "Renameat";
        }
        return steps;
    }

    // The one box shown, as the failure of this step should give it.
    void ExpectReported(const Step& step)
    {
        const auto messages = dialogs.Messages();
        ASSERT_EQ(messages.size(), 1u);
        const auto& shown = messages[0];
        if (step.Refused) {
            const std::string target = GetParam().Target;
            const std::string name =
                std::string(GetParam().Name) == "Save" ? target : Folder() + "/" + target;
            EXPECT_EQ(shown.Text, GetParam().CannotCreate + name);
            EXPECT_EQ(shown.Icon, TMsgIcon::None);
        } else {
            EXPECT_EQ(shown.Icon, TMsgIcon::Stop);
            EXPECT_EQ(shown.Caption, "Moravane Editor");
            EXPECT_EQ(shown.Text, step.Fault.Short ? "Disk full." : "I/O error 1005.");
        }
    }
};

} // namespace

// Before the rename a failure keeps the old file; after it (flushing the folder) the new file is
// in place and the failure is still reported. Failing to give the file its owner is no failure
// when this process owns it already.
TEST_P(EveryWriteStep, LeavesTheOldFileTheBankAndNoStrayFile)
{
    const std::string target = GetParam().Target;
    const std::vector<std::uint8_t> old(target == "tiles.cga" ? 8192 : 256, 0x02);
    TMain& main = Editor();
    FillBankWithPatterns(main);
    WriteBytes(target, old);
    ASSERT_EQ(chmod(target.c_str(), 0640), 0);
    auto steps = Steps();
    const std::vector<std::uint8_t> saved = ReadBytes(target);
    ASSERT_NE(saved, old) << "a clean run must change the file";
    // Short writes as well as failing ones.
    for (std::size_t i = 0, n = steps.size(); i < n; ++i)
        if (steps[i].Fault.Op == "Write")
            steps.push_back(
                Step{FaultyFileSystem::Fault{"Write", steps[i].Fault.Occurrence, 0, true}});

    std::map<std::string, int> checked;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.Fault.Op + " #" + std::to_string(step.Fault.Occurrence) +
                     (step.Fault.Short ? " (short)" : ""));
        WriteBytes(target, old);
        ASSERT_EQ(chmod(target.c_str(), 0640), 0);
        const TBank bank = main.Tiles;
        dialogs.Log.clear();
        files.Armed = step.Fault;
        Run();
        const bool fired = !files.Armed.has_value();
        files.Armed.reset();
        if (!fired)
            continue;
        ++checked[step.Fault.Op];
        // Harmless: the owner this process has already, a descriptor that only looked at a name,
        // and the search for leftovers of killed saves, which the next save makes again.
        const bool harmless = step.Fault.Op == "Fchown" || step.Fault.Op == "ClosePath" ||
                              step.Fault.Op == "ReadDirectoryAt";
        EXPECT_EQ(ReadBytes(target), step.AfterRename || harmless ? saved : old);
        struct stat st
        {
        };
        ASSERT_EQ(stat(target.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0640u);
        EXPECT_EQ(FolderEntries(), std::vector<std::string>{target});
        EXPECT_EQ(main.Tiles, bank);
        if (harmless)
            EXPECT_TRUE(dialogs.Messages().empty());
        else
            ExpectReported(step);
    }
    for (const char* op : {"Open", "Openat", "Accessat", "Write", "Fchown", "Fchmod", "Fsync",
                           "Close", "ClosePath", "Renameat"})
        EXPECT_GE(checked[op], 1) << op << " was never failed";
    // The file is looked at and made, and the folder opened, flushed and closed after the rename.
    EXPECT_GE(checked["Openat"], 3);
    EXPECT_GE(checked["Fsync"], 2);
    EXPECT_GE(checked["Close"], 2);
    int total = 0;
    for (const auto& [op, count] : checked)
        total += count;
    std::cout << "[ note     ] " << GetParam().Name << ": " << total
              << " failing steps, all safe\n";
}

INSTANTIATE_TEST_SUITE_P(Commands, EveryWriteStep, ::testing::ValuesIn(WriteCommands), CaseName());

// The readers: a failing open, read or close leaves the bank as each command promises.
struct ReadFault
{
    const char* Name;
    const char* Command; // "Reload", "Import" or "StartUp"
    FaultyFileSystem::Fault Fault;
    const char* Message; // "" for none; "{dir}" stands for the test's folder
    int BytesKept;       // -1: the bank is unchanged; else how many file bytes the tile took
};

void PrintTo(const ReadFault& c, std::ostream* os)
{
    *os << c.Name;
}

class EveryReadStep : public EditorTest, public ::testing::WithParamInterface<ReadFault>
{
};

TEST_P(EveryReadStep, LeavesTheBankAsPromised)
{
    const ReadFault& c = GetParam();
    WriteBytes("tiles.cga", std::vector<std::uint8_t>(8192, 0xFF));
    WriteBytes("tile.mrv", std::vector<std::uint8_t>(256, 1));
    const std::string command = c.Command;
    if (command == "StartUp")
        files.Armed = c.Fault;
    TMain& main = Editor();
    TBank before{};
    if (command != "StartUp") {
        FillBankWithPatterns(main);
        before = main.Tiles;
        files.Armed = c.Fault;
        if (command == "Reload") {
            main.mFileReload->Click();
        } else {
            dialogs.FileAnswers.push_back(Folder() + "/tile.mrv");
            main.mEditImportTile->Click();
        }
    }
    EXPECT_FALSE(files.Armed) << "the fault never fired";
    const auto messages = dialogs.Messages();
    if (std::string(c.Message).empty()) {
        EXPECT_TRUE(messages.empty());
    } else {
        ASSERT_EQ(messages.size(), 1u);
        std::string expected = c.Message;
        if (const auto at = expected.find("{dir}"); at != std::string::npos)
            expected.replace(at, 5, Folder());
        EXPECT_EQ(messages[0].Text, expected);
    }
    TBank expected = before;
    for (int i = 0; i < c.BytesKept; ++i)
        expected[0][i] = 1;
    EXPECT_EQ(main.Tiles, expected) << "tile 0:\n" << PictureOf(main.Tiles[0]);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, EveryReadStep,
    ::testing::Values(
        ReadFault{"StartUpOpen", "StartUp", {"Open", 1, EACCES}, "", -1},
        ReadFault{"StartUpRead", "StartUp", {"Read", 1, EIO}, "I/O error 1005.", -1},
        ReadFault{"StartUpClose", "StartUp", {"Close", 1, EIO}, "I/O error 1005.", -1},
        ReadFault{"ReloadOpen", "Reload", {"Open", 1, EACCES}, "", -1},
        ReadFault{"ReloadRead", "Reload", {"Read", 1, EIO}, "I/O error 1005.", -1},
        ReadFault{
            "ReloadShortRead", "Reload", {"Read", 1, 0, true}, "Read beyond end of file.", -1},
        ReadFault{"ReloadClose", "Reload", {"Close", 1, EIO}, "I/O error 1005.", -1},
        ReadFault{"ImportOpen", "Import", {"Open", 1, EACCES}, "Failed to open {dir}/tile.mrv", -1},
        ReadFault{"ImportRead", "Import", {"Read", 1, EIO}, "I/O error 1005.", -1},
        ReadFault{
            "ImportShortRead", "Import", {"Read", 1, 0, true}, "Read beyond end of file.", 128},
        ReadFault{"ImportClose", "Import", {"Close", 1, EIO}, "I/O error 1005.", 256}),
    CaseName());
