// Error codes and messages, the dispatcher's error report, file-dialog names.
#include "Seams.h"
#include "toolkit/Application.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <stdexcept>

// Pins the text shown for a failed file operation, from errno through IoCodeFromErrno and
// IoErrorMessage to the box raised when a dispatched handler throws EInOutError. The tests that
// need dialogs install a stack-held ScriptedDialogs in Application and take it out again before it
// dies. File names are checked both by plain string calls and through a TFileDialog fed scripted
// answers.
TEST(IoErrors, ErrnoMapsToTheNamedCodesAndOthersStayDistinct)
{
    // Errno values without a named message still keep a number of their own: on Linux EIO is 5 and
    // EBADF is 9, and they show as 1005 and 1009, 1000 plus errno.
    const std::pair<int, const char*> cases[] = {
        {ENOENT, "File not found"},
        {ENAMETOOLONG, "Invalid filename"},
        {ENOTDIR, "Invalid filename"},
        {EINVAL, "Invalid filename"},
        {EMFILE, "Too many open files"},
        {ENFILE, "Too many open files"},
        {EACCES, "File access denied"},
        {EPERM, "File access denied"},
        {EROFS, "File access denied"},
        {EISDIR, "File access denied"},
        {ENOSPC, "Disk full"},
        {EDQUOT, "Disk full"},
        {EFBIG, "Disk full"},
        {EIO, "I/O error 1005"},
        {EBADF, "I/O error 1009"},
    };
    for (const auto& [err, message] : cases)
        EXPECT_EQ(IoErrorMessage(IoCodeFromErrno(err)), message) << "errno " << err;
    EXPECT_EQ(IoErrorMessage(100), "Read beyond end of file");
    EXPECT_EQ(IoErrorMessage(15), "Invalid drive");
    EXPECT_EQ(IoErrorMessage(106), "Invalid numeric input");
    EXPECT_EQ(IoErrorMessage(42), "I/O error 42");
}

TEST(Dispatcher, ReportsAnIoErrorWithAStopIconAndGoesOn)
{
    ScriptedDialogs dialogs;
    Application->SetDialogs(&dialogs);
    bool after = false;
    Application->Dispatch([] { throw EInOutError(ioDiskFull); });
    // Reached only if the Dispatch above kept the exception from escaping into the test.
    Application->Dispatch([&] { after = true; });
    Application->SetDialogs(nullptr);
    ASSERT_EQ(dialogs.Log.size(), 1u);
    EXPECT_EQ(dialogs.Log[0].Caption, "Moravane Editor");
    EXPECT_EQ(dialogs.Log[0].Text, "Disk full.");
    EXPECT_EQ(dialogs.Log[0].Icon, TMsgIcon::Stop);
    EXPECT_TRUE(after);
}

TEST(FileDialogs, DefaultExtensionIsAddedOnlyToANameWithout)
{
    EXPECT_EQ(WithDefaultExt("/a/b/tile", "mrv"), "/a/b/tile.mrv");
    EXPECT_EQ(WithDefaultExt("/a/b/tile.dat", "mrv"), "/a/b/tile.dat");
    EXPECT_EQ(WithDefaultExt("/a.dir/tile", "mrv"), "/a.dir/tile.mrv");
    EXPECT_EQ(WithDefaultExt("tile.mrv", "mrv"), "tile.mrv");
    EXPECT_EQ(QtNameFilter("Moravane Files|*.mrv"), "Moravane Files (*.mrv)");
}

TEST(FileDialogs, CancelledDialogLeavesTheFileNameAlone)
{
    ScriptedDialogs dialogs;
    Application->SetDialogs(&dialogs);
    TFileDialog dialog(true, "SaveDialog1", "Moravane Files|*.mrv", "mrv", ofNoChangeDir);
    dialog.FileName = "before";
    dialogs.FileAnswers.push_back(std::nullopt);
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(dialog.FileName, "before");
    // One answer is queued before each Execute; this one has no extension, so the dialog's mrv is
    // added and /tmp/x becomes /tmp/x.mrv.
    dialogs.FileAnswers.push_back("/tmp/x");
    EXPECT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.FileName, "/tmp/x.mrv");
    Application->SetDialogs(nullptr);
}
