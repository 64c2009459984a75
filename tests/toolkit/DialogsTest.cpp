// The dispatcher's I/O error report in a message box, and the file dialogs' names.
#include "Seams.h"
#include "toolkit/Application.h"

#include <gtest/gtest.h>

// Two of these tests hand Application a ScriptedDialogs from their own stack, to log message boxes
// and supply file answers, and must set the pointer back to null before that object goes; the name
// rules are checked by direct calls.
TEST(Dispatcher, ReportsAnIoErrorWithAStopIconAndGoesOn)
{
    ScriptedDialogs dialogs;
    Application->SetDialogs(&dialogs);
    bool after = false;
    Application->Dispatch([] { throw EInOutError(ioDiskFull); });
    Application->Dispatch([&] { after = true; });
    // Reset before the ASSERT below, which returns from the test on failure and would leave
    // Application with a pointer to a dead local.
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
    // The dot in a.dir belongs to the folder, not the name, so tile still counts as having no
    // extension.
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
    dialogs.FileAnswers.push_back("/tmp/x");
    EXPECT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.FileName, "/tmp/x.mrv");
    Application->SetDialogs(nullptr);
}
