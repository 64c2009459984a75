// Qt's real file dialogs and input box, answered from inside their event loops: each option of
// a request changes what the dialog lets a person choose.
#include "EditorFixture.h"
#include "RealBoxes.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <climits>
#include <filesystem>
#include <unistd.h>

namespace {

// What a dialog shows after a name was typed and Return pressed.
struct Answer
{
    std::optional<std::string> Chosen; // the name the dialog gave, nullopt if it stayed open
    std::string Notice;                // the text of the box it put up, "" for none
};

// Shows Qt's dialog for `request`, types `typed` into its name field and presses Return; a
// dialog that stays open is then cancelled. `meanwhile` runs while the dialog is open.
Answer TypeIntoFileDialog(const TFileDialogRequest& request, const std::string& typed,
                          const std::function<void()>& meanwhile = {})
{
    Answer answer;
    ModalWatchdog watchdog;
    WhenShown<QFileDialog> type([&](QFileDialog& dialog) {
        if (meanwhile)
            meanwhile();
        auto* name = dialog.findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(name, nullptr);
        name->setText(QString::fromStdString(typed));
        WhenShown<QMessageBox> notice([&](QMessageBox& box) {
            answer.Notice = box.text().toStdString();
            box.accept();
        });
        QTest::keyClick(name, Qt::Key_Return);
        if (dialog.isVisible())
            dialog.reject();
    });
    TQtDialogs real;
    answer.Chosen = real.FileDialog(request);
    EXPECT_TRUE(type.Seen()) << "the dialog never showed";
    EXPECT_FALSE(watchdog.Fired()) << "a box stayed open";
    return answer;
}

struct DialogCase
{
    const char* Name;
    bool Save;
    unsigned Options;
    std::string Typed;
    std::string Chosen; // relative to the folder; "" when the dialog must stay open
    // The box it puts up: the name it names (the end of it) and the reason; "" for no box.
    std::string NoticeName;
    std::string NoticeReason;
};

void PrintTo(const DialogCase& c, std::ostream* os)
{
    *os << c.Name;
}

const unsigned ExportOptions = ofNoChangeDir | ofPathMustExist;
const unsigned ImportOptions = ofNoChangeDir | ofFileMustExist;
const std::string NoFolder = "Directory not found.";
const std::string NoFile = "File not found.";

const DialogCase DialogCases[] = {
    {"ExportIntoAFolder", true, ExportOptions, "dir/x", "dir/x.mrv", "", ""},
    {"ExportIntoAMissingFolder", true, ExportOptions, "dir/nodir/x", "", "/dir/nodir", NoFolder},
    {"ExportIntoAMissingFolderOfAMissingFolder", true, ExportOptions, "a/b/x", "", "/a/b",
     NoFolder},
    {"ExportUnderAFile", true, ExportOptions, "one.mrv/x", "", "/one.mrv", NoFolder},
    {"ExportOverAFile", true, ExportOptions, "one", "one.mrv", "", ""},
    {"SaveWithoutThePathOption", true, ofNoChangeDir, "dir/nodir/x", "dir/nodir/x.mrv", "", ""},
    {"ImportAFile", false, ImportOptions, "one.mrv", "one.mrv", "", ""},
    {"ImportAMissingFile", false, ImportOptions, "missing.mrv", "", "missing.mrv", NoFile},
    {"OpenWithoutTheFileOption", false, ofNoChangeDir, "missing.mrv", "missing.mrv", "", ""},
};

class RealFileDialog : public EditorTest, public ::testing::WithParamInterface<DialogCase>
{
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        std::filesystem::create_directory("dir");
        WriteBytes("one.mrv", std::vector<std::uint8_t>(256, 1));
    }

    static TFileDialogRequest Request(bool save, unsigned options)
    {
        return TFileDialogRequest{save, "Moravane Files|*.mrv", "mrv", options};
    }
};

} // namespace

TEST_P(RealFileDialog, TypedNameIsTakenOrRefusedAsTheOptionsSay)
{
    const DialogCase& c = GetParam();
    // Typed whole: Qt starts its dialogs in the folder it last showed.
    const Answer answer = TypeIntoFileDialog(Request(c.Save, c.Options), Folder() + "/" + c.Typed);
    if (c.Chosen.empty()) {
        EXPECT_EQ(answer.Chosen, std::nullopt) << "the dialog closed with " << *answer.Chosen;
    } else {
        EXPECT_EQ(answer.Chosen, Folder() + "/" + c.Chosen);
    }
    if (c.NoticeReason.empty()) {
        EXPECT_EQ(answer.Notice, "");
    } else {
        // Qt's notice: the name, the reason, what to do.
        const QStringList lines = QString::fromStdString(answer.Notice).split('\n');
        ASSERT_GE(lines.size(), 2) << answer.Notice;
        EXPECT_TRUE(lines[0].endsWith(QString::fromStdString(c.NoticeName))) << answer.Notice;
        EXPECT_EQ(lines[1].toStdString(), c.NoticeReason);
    }
    EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"dir", "one.mrv"}))
        << "a dialog only chooses";
}

INSTANTIATE_TEST_SUITE_P(Options, RealFileDialog, ::testing::ValuesIn(DialogCases), CaseName());

namespace {

// A file layer that cannot look at anything.
class NothingToStat : public TFileSystem
{
public:
    int Stat(const std::string&, struct stat*) override
    {
        errno = EIO;
        return -1;
    }
};

} // namespace

// The editor's dialogs ask the file layer whether the folder exists, so its seam reaches them:
// a folder it cannot look at is refused as a missing one would be.
TEST_F(RealFileDialog, FolderCheckGoesThroughTheFileLayer)
{
    Editor();
    NothingToStat nothing;
    SetFileSystem(&nothing);
    const Answer answer = TypeIntoFileDialog(Request(true, ExportOptions), Folder() + "/dir/x");
    SetFileSystem(&files);
    EXPECT_EQ(answer.Chosen, std::nullopt);
    EXPECT_NE(answer.Notice.find(NoFolder), std::string::npos) << answer.Notice;
}

namespace {

std::string CurrentFolder()
{
    char cwd[PATH_MAX];
    return getcwd(cwd, sizeof cwd) ? cwd : "";
}

} // namespace

// Whatever changes the current folder while the dialog is open, ofNoChangeDir puts it back, so
// a relative tiles file name keeps naming the same file.
TEST_F(EditorTest, NoChangeDirPutsTheCurrentFolderBack)
{
    std::filesystem::create_directory("elsewhere");
    const std::string elsewhere = Folder() + "/elsewhere";
    for (bool save : {true, false}) {
        for (unsigned options : {unsigned(ofNoChangeDir), 0u}) {
            ASSERT_EQ(chdir(Folder().c_str()), 0);
            TypeIntoFileDialog(TFileDialogRequest{save, "Moravane Files|*.mrv", "mrv", options},
                               "x", [&] { ASSERT_EQ(chdir(elsewhere.c_str()), 0); });
            EXPECT_EQ(CurrentFolder(), options ? Folder() : elsewhere)
                << (save ? "save" : "open") << " with options " << options;
        }
    }
    ASSERT_EQ(chdir(Folder().c_str()), 0);
}

// The box is generic: what is typed into it comes back as typed, Cancel gives nothing.
TEST_F(EditorTest, RealInputBoxGivesTheTypedTextOrNothing)
{
    TQtDialogs real;
    for (bool ok : {true, false}) {
        ModalWatchdog watchdog;
        WhenShown<QInputDialog> type([ok](QInputDialog& box) {
            auto* edit = box.findChild<QLineEdit*>();
            ASSERT_NE(edit, nullptr);
            EXPECT_EQ(edit->text(), "") << "the Fill box starts empty";
            QTest::keyClicks(edit, "2");
            QTest::keyClick(edit, ok ? Qt::Key_Return : Qt::Key_Escape);
        });
        const auto answer = real.InputBox("Fill", "Color (0 to 3):", "");
        EXPECT_TRUE(type.Seen());
        EXPECT_FALSE(watchdog.Fired());
        EXPECT_EQ(answer, ok ? std::optional<std::string>("2") : std::nullopt);
    }
}
