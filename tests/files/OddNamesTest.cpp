// Odd file names for Save, Set Filename..., Export Tile... and Import Tile...: each gets its
// message, and nothing already saved is lost.
#include "RealBoxes.h"
#include "TileCommandSupport.h"

#include <QInputDialog>
#include <QLineEdit>
#include <QTest>
#include <sys/stat.h>

namespace {

// Runs a table of file names through the save and single-tile commands, in a folder that SetUp
// fills with the directories and symbolic links the table refers to. An Expect value decides both
// which box must appear and which file contents are compared afterwards. A second table edits a
// name inside Qt's own input box and compares the resulting file name byte by byte. The first two
// tests queue their dialog answers before each click and read the boxes back from the log, while
// the last one switches the scripted dialogs off and answers a live box.
enum class Expect
{
    Written,      // the file holds the bytes afterwards
    CannotCreate, // "Failed to create " / "Failed to save " / "Failed to open " and the name
    DiskFull      // the stop-icon report "Disk full."
};

struct OddName
{
    const char* Name;
    std::string Path; // relative to the test's folder unless absolute
    Expect Save;
    // The file dialogs give names with the default extension, so the single-tile case names
    // its own path; "" where a dialog cannot give such a name.
    std::string TilePath;
    Expect Export;
    // For an import, Written means that no box appears, and CannotCreate stands for the "Failed to
    // open " message.
    Expect Import;
};

// GoogleTest finds this overload through the argument's namespace and prints the case name instead
// of dumping the struct.
void PrintTo(const OddName& c, std::ostream* os)
{
    *os << c.Name;
}

// Five nested folders of 60 letters and a slash give 5 * 61 = 305 characters, while each single
// name stays well under the usual limit of 255 bytes. It must stay above OddNameCases, which
// copies it while the file's constants are being built in order.
const std::string LongFolder = [] {
    std::string path;
    for (int i = 0; i < 5; ++i)
        path += std::string(60, char('a' + i)) + "/";
    return path;
}();

// FullDevice has an empty TilePath, so ExportThenImport skips it and its last two outcomes are not
// looked at.
const OddName OddNameCases[] = {
    {"Folder", "folder", Expect::CannotCreate, "folder.mrv", Expect::CannotCreate,
     Expect::CannotCreate},
    {"Spaces", "name with spaces.cga", Expect::Written, "tile with spaces.mrv", Expect::Written,
     Expect::Written},
    {"Newline", "new\nline.cga", Expect::Written, "new\nline.mrv", Expect::Written,
     Expect::Written},
    {"NonAscii", "t\xc3\xbcle-\xe3\x82\xbf\xe3\x82\xa4\xe3\x83\xab.cga", Expect::Written,
     "\xc3\xa9l\xc3\xa9ment.mrv", Expect::Written, Expect::Written},
    {"PathOver300", LongFolder + "tiles.cga", Expect::Written, LongFolder + "tile.mrv",
     Expect::Written, Expect::Written},
    {"MissingFolder", "missing/tiles.cga", Expect::CannotCreate, "missing/tile.mrv",
     Expect::CannotCreate, Expect::CannotCreate},
    {"BrokenLink", "dangling", Expect::CannotCreate, "dangling.mrv", Expect::CannotCreate,
     Expect::CannotCreate},
    {"LinkToNewFile", "link", Expect::Written, "link.mrv", Expect::Written, Expect::Written},
    {"FullDevice", "/dev/full", Expect::DiskFull, "", Expect::Written, Expect::Written},
};

class OddNames : public EditorTest, public ::testing::WithParamInterface<OddName>
{
protected:
    void SetUp() override
    {
        // The base set-up comes first, because the relative names below must land in the folder
        // that Full() puts in front.
        EditorTest::SetUp();
        for (const char* folder : {"folder", "folder.mrv", "there"})
            std::filesystem::create_directory(folder);
        // The plural call makes all five levels; create_directory would fail because the parents
        // do not exist yet.
        std::filesystem::create_directories(LongFolder);
        // A link may be made before its target exists. The folder "nowhere" is never created, so a
        // write through this link has no place to put the file.
        std::filesystem::create_symlink("nowhere/target.cga", "dangling");
        std::filesystem::create_symlink("nowhere/target.mrv", "dangling.mrv");
        // The folder "there" exists but the target does not, so a write through this link can
        // create it.
        std::filesystem::create_symlink("there/target.cga", "link");
        std::filesystem::create_symlink("there/target.mrv", "link.mrv");
        WriteBytes("tiles.cga", Saved);
    }

    // An absolute name such as /dev/full passes unchanged, while "link" gets the test's folder in
    // front.
    std::string Full(const std::string& p) const { return p[0] == '/' ? p : Folder() + "/" + p; }
    std::string Path() const { return Full(GetParam().Path); }

    // Checks the one box shown, if any, against what the case expects.
    void ExpectShown(Expect expect, const std::string& cannotCreate)
    {
        const auto messages = dialogs.Messages();
        if (expect == Expect::Written) {
            // The streamed text is evaluated only when the check fails, so messages[0] is not read
            // from an empty list.
            EXPECT_TRUE(messages.empty()) << messages[0].Text;
            return;
        }
        ASSERT_EQ(messages.size(), 1u);
        if (expect == Expect::CannotCreate) {
            EXPECT_EQ(messages[0].Text, cannotCreate);
            EXPECT_EQ(messages[0].Icon, TMsgIcon::None);
        } else {
            EXPECT_EQ(messages[0].Text, "Disk full.");
            EXPECT_EQ(messages[0].Icon, TMsgIcon::Stop);
        }
    }

    // At 128 bytes this is much shorter than the 8192 a save writes, so a save that hit tiles.cga
    // by mistake would show in the size too.
    const std::vector<std::uint8_t> Saved = std::vector<std::uint8_t>(128, 0x1B);
};

} // namespace

TEST_P(OddNames, SaveThroughSetFilename)
{
    TMain& main = Editor();
    FillBankWithPatterns(main);
    const TBank bank = main.Tiles;
    dialogs.InputAnswers.push_back(Path());
    main.mFileSetFilename->Click();
    EXPECT_EQ(main.Filename, Path()) << "the name is used whole";
    main.mFileSave->Click();
    ExpectShown(GetParam().Save, "Failed to create " + Path());
    EXPECT_TRUE(main.Tiles == bank);
    EXPECT_EQ(ReadBytes("tiles.cga"), Saved) << "another file was touched";
    if (GetParam().Save == Expect::Written) {
        EXPECT_EQ(ReadBytes(Path()).size(), 8192u);
        // The bank is emptied first, so that only the reload can make it equal to the saved one
        // again.
        main.Tiles = {};
        main.mFileReload->Click();
        EXPECT_TRUE(main.Tiles == bank);
    }
}

TEST_P(OddNames, ExportThenImport)
{
    if (GetParam().TilePath.empty())
        GTEST_SKIP() << "no file dialog gives this name";
    const std::string path = Full(GetParam().TilePath);
    TMain& main = Editor();
    FillBankWithPatterns(main);
    const TTile tile = main.Tiles[0];
    dialogs.FileAnswers.push_back(path);
    main.mEditExportTile->Click();
    ExpectShown(GetParam().Export, "Failed to save " + path);
    if (GetParam().Export == Expect::Written) {
        EXPECT_EQ(ReadBytes(path), std::vector<std::uint8_t>(tile.begin(), tile.end()));
    }

    // ExpectShown wants exactly one box or none, so the export's box must be gone before the
    // import is judged.
    dialogs.Log.clear();
    // Importing on tile 7 shows that the pixels came from the file, since tile 0 still holds the
    // original.
    PickTile(main, 7);
    const TBank before = main.Tiles;
    dialogs.FileAnswers.push_back(path);
    main.mEditImportTile->Click();
    ExpectShown(GetParam().Import, "Failed to open " + path);
    if (GetParam().Import == Expect::CannotCreate) {
        EXPECT_TRUE(main.Tiles == before);
    } else if (GetParam().Export == Expect::Written) {
        EXPECT_TRUE(SameTile(tile, main.Tiles[7]));
    }
    EXPECT_EQ(ReadBytes("tiles.cga"), Saved);
}

INSTANTIATE_TEST_SUITE_P(Names, OddNames, ::testing::ValuesIn(OddNameCases), CaseName());

namespace {

// An answer to Set Filename... in Qt's real input box, typed into its edit.
struct BoxEdit
{
    const char* Name;
    std::string Start; // the name on the command line
    std::function<void(QLineEdit&)> Edit;
    std::string Saved; // the name File > Save writes
};

void PrintTo(const BoxEdit& c, std::ostream* os)
{
    *os << c.Name;
}

void Keys(QLineEdit& edit, std::initializer_list<Qt::Key> keys)
{
    for (Qt::Key key : keys)
        QTest::keyClick(&edit, key);
}

// Types each character as a key press that carries it, as a keyboard layout delivers it.
void Type(QLineEdit& edit, const QString& text)
{
    for (QChar c : text) {
        // The key code is unknown on purpose: the line edit inserts the text the event carries.
        // Each event holds one UTF-16 unit.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(&edit, &press);
        QApplication::sendEvent(&edit, &release);
    }
}

// In UTF-8 the byte E9 must be followed by continuation bytes; here a dot follows, so the name
// cannot be decoded as UTF-8.
const std::string NotUtf8 = "caf\xe9.cga";

const BoxEdit BoxEdits[] = {
    {"Untouched", NotUtf8, [](QLineEdit&) {}, NotUtf8},
    {"TypedAtTheStart", NotUtf8,
     [](QLineEdit& e) {
         Keys(e, {Qt::Key_Home});
         Type(e, "old-");
     },
     "old-" + NotUtf8},
    {"NewExtension", NotUtf8,
     [](QLineEdit& e) {
         Keys(e, {Qt::Key_End, Qt::Key_Backspace, Qt::Key_Backspace, Qt::Key_Backspace});
         Type(e, "dat");
     },
     "caf\xe9.dat"},
    {"TypedBesideTheBadByte", NotUtf8,
     [](QLineEdit& e) {
         // Three steps right from the start put the cursor between "caf" and the bad byte, so C3
         // A9 must appear just before E9.
         Keys(e, {Qt::Key_Home, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right});
         Type(e, QString::fromUtf8("\xc3\xa9"));
     },
     "caf\xc3\xa9\xe9.cga"},
    {"BadByteDeleted", NotUtf8,
     [](QLineEdit& e) {
         // The fourth step passes the bad byte as one character, and Backspace then removes
         // exactly that.
         Keys(e, {Qt::Key_Home, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right,
                  Qt::Key_Backspace});
     },
     "caf.cga"},
    {"Utf8Untouched", "t\xc3\xbcle.cga", [](QLineEdit&) {}, "t\xc3\xbcle.cga"},
};

class RealInputBox : public EditorTest, public ::testing::WithParamInterface<BoxEdit>
{
};

} // namespace

// The name is shown and edited in Qt's own box; the bytes the user did not touch come back.
TEST_P(RealInputBox, SetFilenameThenSaveWritesTheNameByteForByte)
{
    StartWith({GetParam().Start});
    TMain& main = Editor();
    Application->SetDialogs(nullptr);
    ModalWatchdog watchdog;
    // The click below does not return until the box closes, so its answer has to be arranged
    // beforehand.
    WhenShown<QInputDialog> answer([](QInputDialog& box) {
        QLineEdit* edit = box.findChild<QLineEdit*>();
        ASSERT_NE(edit, nullptr);
        GetParam().Edit(*edit);
        QTest::keyClick(edit, Qt::Key_Return);
    });
    main.mFileSetFilename->Click();
    ASSERT_TRUE(answer.Seen());
    EXPECT_EQ(main.Filename, GetParam().Saved);
    main.mFileSave->Click();
    EXPECT_FALSE(watchdog.Fired()) << "a box stayed open";
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{GetParam().Saved});
    // The bank is not filled here, and the file is 64 bytes long rather than the 8192 of a
    // patterned bank.
    EXPECT_EQ(ReadBytes(GetParam().Saved).size(), 64u);
}

INSTANTIATE_TEST_SUITE_P(Edits, RealInputBox, ::testing::ValuesIn(BoxEdits), CaseName());
