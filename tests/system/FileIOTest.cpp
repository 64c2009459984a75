// Files at the layer: the safe replacing write over odd targets, and opening for reading.
#include "EditorFixture.h"

#include <sys/stat.h>

using FileLayer = EditorTest;

namespace {
const std::uint8_t Data[4] = {1, 2, 3, 4};
}

TEST_F(FileLayer, WritingADirectoryCannotCreate)
{
    std::filesystem::create_directory("folder");
    EXPECT_EQ(WriteFileSafely("folder", Data, 4), TWriteResult::CannotCreate);
    EXPECT_TRUE(std::filesystem::is_directory("folder"));
    // The listing must hold the folder alone, so a temporary file left behind by the refused write
    // would fail here even though the result was right.
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"folder"});
}

TEST_F(FileLayer, DeviceIsWrittenInPlaceAndAFullOneSaysDiskFull)
{
    // /dev/full can be opened for writing but answers each write with ENOSPC, so the expected
    // result is Failed, an error after opening, and not CannotCreate.
    const TWriteResult written = WriteFileSafely("/dev/full", Data, 4);
    EXPECT_EQ(written, TWriteResult::Failed) << "no error from /dev/full";
    EXPECT_EQ(IoCodeFromErrno(written.Errno), ioDiskFull);
    struct stat st
    {
    };
    ASSERT_EQ(stat("/dev/full", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode)) << "the device must not be replaced by a file";
}

TEST_F(FileLayer, BrokenLinkGetsItsTargetCreatedAndStaysALink)
{
    std::filesystem::create_directory("sub");
    // A relative link is resolved from the folder the link is in. Here `sub` exists and
    // `target.cga` does not, so the write has to create a file at the far end of the link.
    std::filesystem::create_symlink("sub/target.cga", "link.cga");
    EXPECT_EQ(WriteFileSafely("link.cga", Data, 4), TWriteResult::Written);
    EXPECT_TRUE(std::filesystem::is_symlink("link.cga"));
    EXPECT_EQ(ReadBytes("sub/target.cga"), (std::vector<std::uint8_t>{1, 2, 3, 4}));
}

TEST_F(FileLayer, NewFileGetsOrdinaryPermissions)
{
    // The mask belongs to the whole process, so it is pinned for one write and put back at once.
    // The mode expected below is 0666 with the bits of 022 removed, 0644.
    const mode_t old = umask(022);
    EXPECT_EQ(WriteFileSafely("new.cga", Data, 4), TWriteResult::Written);
    umask(old);
    struct stat st
    {
    };
    ASSERT_EQ(stat("new.cga", &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
}

TEST_F(FileLayer, OpeningForUpdateRefusesWhatCannotBeWritten)
{
    std::filesystem::create_directory("folder");
    WriteBytes("locked", {1});
    // Mode 0400 still lets the owner read, so a refusal shows that write access is demanded at
    // opening and not at the first write.
    ASSERT_EQ(chmod("locked", 0400), 0);
    WriteBytes("open", {1});
    EXPECT_FALSE(TFile::OpenForUpdate("folder"));
    EXPECT_FALSE(TFile::OpenForUpdate("locked"));
    EXPECT_FALSE(TFile::OpenForUpdate("missing"));
    EXPECT_FALSE(TFile::OpenForUpdate(""));
    EXPECT_TRUE(TFile::OpenForUpdate("open"));
}

TEST_F(FileLayer, ShortReadKeepsWhatCameAndSaysReadBeyondEnd)
{
    WriteBytes("three", {7, 8, 9});
    auto file = TFile::OpenForUpdate("three");
    ASSERT_TRUE(file);
    std::uint8_t buf[5] = {0, 0, 0, 0, 0};
    try {
        file->ReadBlock(buf, 5);
        FAIL() << "no error for a short read";
    } catch (const EInOutError& e) {
        EXPECT_EQ(e.ErrorCode, ioReadBeyondEnd);
        EXPECT_STREQ(e.what(), "Read beyond end of file");
    }
    // The three bytes that came are in place although the call threw, and the last two still hold
    // the zeros `buf` started with.
    EXPECT_EQ((std::vector<std::uint8_t>(buf, buf + 5)),
              (std::vector<std::uint8_t>{7, 8, 9, 0, 0}));
}

TEST_F(FileLayer, EveryDescriptorOpenedIsClosedOnEveryPath)
{
    WriteBytes("tiles.cga", std::vector<std::uint8_t>(64, 1));
    WriteBytes("linked.cga", std::vector<std::uint8_t>(64, 1));
    // A second name for the same inode: renaming a new file over `linked.cga` would leave
    // `other-link.cga` with the old contents.
    ASSERT_EQ(link("linked.cga", "other-link.cga"), 0);
    // The empty name matches no operation, so the last rounds run without a fault.
    for (const char* failing : {"Read", "Write", "Fsync", "Fchmod", "Fchown", "Ftruncate", "Access",
                                "Rename", "Fcntl", "Linkat", "Flock", ""}) {
        for (int occurrence : {1, 2}) {
            files.Calls.clear();
            // `Short` is left at false, so the chosen call fails with EIO instead of moving half
            // its bytes.
            files.Armed = FaultyFileSystem::Fault{failing, occurrence, EIO};
            {
                // The inner block ends the life of `file` before the descriptors are counted.
                auto file = TFile::OpenForUpdate("tiles.cga");
                ASSERT_TRUE(file);
                std::uint8_t buf[64];
                // An error is expected in some rounds: the armed read fails, or the file is down
                // to 4 bytes after an earlier save and 64 are asked for.
                try {
                    file->ReadBlock(buf, 64);
                } catch (const EInOutError&) {
                }
            }
            // Replaced through a temporary file, then written in place.
            for (const char* target : {"tiles.cga", "linked.cga"})
                WriteFileSafely(target, Data, 4);
            EXPECT_TRUE(files.OpenDescriptors.empty())
                << files.OpenDescriptors.size() << " left open, failing " << failing << " #"
                << occurrence;
        }
    }
}

namespace {

// A file layer that gives its own mode creation mask.
class MaskOf : public TFileSystem
{
public:
    explicit MaskOf(mode_t mask) : mask(mask) {}
    mode_t Umask() override { return mask; }

private:
    const mode_t mask;
};

} // namespace

// A new file's mode comes from the mask the file layer reads, so its seam decides it.
TEST_F(FileLayer, NewFilesTakeTheMaskTheFileLayerReads)
{
    // Each mode is 0666 without the mask's bits, as 077 leaves 0600. The process's own mask stays
    // as it is, so a mode taken from it could not fit all three.
    for (const auto& [mask, mode] :
         {std::pair<mode_t, mode_t>{077, 0600}, {002, 0664}, {0, 0666}}) {
        MaskOf seam(mask);
        SetFileSystem(&seam);
        // The mask is written in decimal, so 077 gives `new-63.cga`. Each round needs a name of
        // its own, because an existing file would not test the mode of a new one.
        const std::string name = "new-" + std::to_string(mask) + ".cga";
        const TWriteResult written = WriteFileSafely(name, Data, 4);
        // The fixture's layer goes back before the assertion, which may leave the test early, and
        // before `seam` dies at the end of the round.
        SetFileSystem(&files);
        ASSERT_EQ(written, TWriteResult::Written);
        struct stat st
        {
        };
        ASSERT_EQ(stat(name.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, mode) << "mask " << mask;
    }
    // umask can be read only by setting it, so the lambda sets a value and restores the old one
    // straight away.
    EXPECT_EQ(TFileSystem().Umask(), [] {
        const mode_t mask = umask(022);
        umask(mask);
        return mask;
    }()) << "the real layer reads the process's own mask";
}
