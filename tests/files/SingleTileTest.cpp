// Edit menu: the copy buffer, and single-tile files with their byte layout, lengths and faults.
#include "TileCommandSupport.h"
#include "files/SingleTileFile.h"

#include <sys/stat.h>

namespace {

// Drives the copy, paste, import and export commands by clicking the editor's menu items, then
// compares the bank, the repaint marks, the messages and the files with what is expected. A test
// queues the file dialog's answer before the click, and clears the recorded repaints or file calls
// just before the step it measures. Faults are armed the same way, to fail one chosen file call.
// The last test has no window and calls the file functions directly.
std::vector<std::uint8_t> BytesOf(const TTile& tile)
{
    return std::vector<std::uint8_t>(tile.begin(), tile.end());
}

// What happens between Copy and the pastes.
enum class Between
{
    Nothing,
    // Writes into the bank directly, without a menu command.
    EditTheSource,
    Clear,
    Reload
};

// One run: an optional copy, one step, then pastes on each listed tile in turn, all from the same
// copy.
struct ClipCase
{
    const char* Name;
    int CopyFrom; // -1: no Copy at all
    Between Step;
    std::vector<int> PasteTo;
};

// GoogleTest finds this by argument type and prints the case's name instead of its raw bytes.
void PrintTo(const ClipCase& c, std::ostream* os)
{
    *os << c.Name;
}

class CopyPaste : public EditorTest, public ::testing::WithParamInterface<ClipCase>
{
protected:
    void RunStep(Between step)
    {
        TMain& main = Editor();
        switch (step) {
        case Between::Nothing:
            break;
        case Between::EditTheSource:
            // The test picked CopyFrom before this step, so the current tile is still the one
            // copied.
            main.Tiles[main.CurTile] = FilledTile(1);
            break;
        case Between::Clear:
            main.mFileClear->Click();
            break;
        case Between::Reload:
            main.mFileReload->Click();
            break;
        }
    }
};

} // namespace

TEST_P(CopyPaste, PastesTheTileAsItWasAtTheCopy)
{
    const ClipCase& c = GetParam();
    // The Reload step reads this file, so it must exist beforehand. The patterns put into the bank
    // below then differ from what was loaded at the start.
    WriteBytes("tiles.cga", std::vector<std::uint8_t>(8192, 0x1B));
    TMain& main = Editor();
    FillBankWithPatterns(main);
    // Stays all zero when nothing is copied, which is also what a paste from the unused buffer
    // must give.
    TTile copied{};
    if (c.CopyFrom >= 0) {
        PickTile(main, c.CopyFrom);
        copied = main.Tiles[c.CopyFrom];
        // Picking a tile may mark areas for repainting; clearing here leaves only what Copy itself
        // marks.
        invalidations.clear();
        main.mEditCopy->Click();
        EXPECT_TRUE(invalidations.empty()) << "no view shows the buffer";
    }
    RunStep(c.Step);
    for (int target : c.PasteTo) {
        PickTile(main, target);
        // Taken afresh for each target, so it includes the earlier pastes and exposes a change to
        // any other tile.
        TBank expected = main.Tiles;
        expected[target] = copied;
        invalidations.clear();
        main.mEditPaste->Click();
        EXPECT_TRUE(SameTile(copied, main.Tiles[target])) << "pasted on " << target;
        EXPECT_EQ(main.Tiles, expected) << "only tile " << target << " may change";
        EXPECT_TRUE(MarksWholeTile(invalidations, main));
    }
    // Neither the step nor the pastes may alter the buffer.
    EXPECT_EQ(main.ClipTile, copied);
    EXPECT_TRUE(dialogs.Log.empty());
}

// In PasteUndoesLaterEdits tile 5 is copied, overwritten with colour 1 and pasted onto itself. A
// buffer that merely referred to the bank's tile would paste colour 1 and fail.
INSTANTIATE_TEST_SUITE_P(
    Table, CopyPaste,
    ::testing::Values(ClipCase{"PasteBeforeCopyIsAllBlack", -1, Between::Nothing, {5}},
                      ClipCase{"CopyFiveToNineAndTen", 5, Between::Nothing, {9, 10}},
                      ClipCase{"PasteUndoesLaterEdits", 5, Between::EditTheSource, {5}},
                      ClipCase{"SurvivesClear", 5, Between::Clear, {9}},
                      ClipCase{"SurvivesReload", 5, Between::Reload, {9}}),
    CaseName());

TEST_F(EditorTest, ExportThenImportOnAnotherTileGivesTheSameTile)
{
    TMain& main = Editor();
    FillBankWithPatterns(main);
    PickTile(main, 5);
    const TBank before = main.Tiles;
    // The answer has no extension, so the export must add one. The import below names the file in
    // full, so the extension must not be added twice.
    dialogs.FileAnswers.push_back(Folder() + "/one");
    invalidations.clear();
    main.mEditExportTile->Click();
    EXPECT_EQ(main.Tiles, before);
    EXPECT_TRUE(invalidations.empty());
    EXPECT_EQ(ReadBytes("one.mrv"), BytesOf(before[5])) << "the default extension is added";

    PickTile(main, 9);
    dialogs.FileAnswers.push_back("one.mrv");
    main.mEditImportTile->Click();
    // Tile 9 is compared with the bank as it was before the export, so an error in either
    // direction shows.
    EXPECT_TRUE(SameTile(before[5], main.Tiles[9]));
    EXPECT_TRUE(MarksWholeTile(invalidations, main));
    EXPECT_TRUE(dialogs.Messages().empty());
}

TEST_F(EditorTest, BothDialogsOfferTheTileFilesAndKeepTheFolder)
{
    TMain& main = Editor();
    main.mEditExportTile->Click();
    main.mEditImportTile->Click();
    // Exactly two entries: one dialog for each command, and no message box from either.
    ASSERT_EQ(dialogs.Log.size(), 2u);
    for (const auto& shown : dialogs.Log) {
        EXPECT_EQ(shown.Kind, "file");
        EXPECT_EQ(shown.Request.Filter, "Moravane Files|*.mrv");
        EXPECT_EQ(shown.Request.DefaultExt, "mrv");
        // Without this option a file dialog may change the current folder, from which relative
        // names such as tiles.cga are resolved.
        EXPECT_TRUE(shown.Request.Options & ofNoChangeDir);
    }
    EXPECT_TRUE(dialogs.Log[0].Request.Save);
    EXPECT_TRUE(dialogs.Log[0].Request.Options & ofPathMustExist);
    EXPECT_FALSE(dialogs.Log[1].Request.Save);
    EXPECT_TRUE(dialogs.Log[1].Request.Options & ofFileMustExist);
}

// Three pixels are enough to fix the order. (0, 1) and (1, 0) would trade places if the file ran
// row by row.
TEST_F(EditorTest, ExportWritesColumnByColumn)
{
    TMain& main = Editor();
    main.Tiles[0][PixelIndex(0, 1)] = 1;
    main.Tiles[0][PixelIndex(1, 0)] = 2;
    main.Tiles[0][PixelIndex(15, 14)] = 3;
    dialogs.FileAnswers.push_back("t.mrv");
    main.mEditExportTile->Click();
    std::vector<std::uint8_t> expected(256, 0);
    // The offset is x * 16 + y: (0, 1) gives 1, (1, 0) gives 16 and (15, 14) gives 15 * 16 + 14 =
    // 254.
    expected[1] = 1;
    expected[16] = 2;
    expected[254] = 3;
    EXPECT_EQ(ReadBytes("t.mrv"), expected);
}

TEST_F(EditorTest, ExportReplacesAnExistingFileWithoutAQuestion)
{
    // Longer than the 256 bytes of a tile, so an export that wrote over the start and left the
    // rest would be noticed.
    WriteBytes("old.mrv", std::vector<std::uint8_t>(1000, 2));
    TMain& main = Editor();
    main.Tiles[0] = PatternTile(4);
    dialogs.FileAnswers.push_back("old.mrv");
    main.mEditExportTile->Click();
    EXPECT_EQ(ReadBytes("old.mrv"), BytesOf(PatternTile(4)));
    EXPECT_EQ(dialogs.Log.size(), 1u) << "only the file dialog is shown";
    // The old name alone remains: no temporary file and no copy of the replaced one.
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"old.mrv"});
}

namespace {

struct ImportLengthCase
{
    const char* Name;
    std::size_t Length;
    bool ShortRead; // "Read beyond end of file" is reported
};

void PrintTo(const ImportLengthCase& c, std::ostream* os)
{
    *os << c.Name;
}

class ImportLength : public EditorTest, public ::testing::WithParamInterface<ImportLengthCase>
{
};

} // namespace

// Each file byte i lands on pixel i; pixels past the file keep their colours.
TEST_P(ImportLength, TakesTheFirst256BytesAndKeepsWhatTheFileDoesNotReach)
{
    const ImportLengthCase& c = GetParam();
    std::vector<std::uint8_t> bytes(c.Length);
    // Gives 1, 2, 3, 0 over and over. The values are already colours, so the import's masking
    // leaves them unchanged and they can be compared directly.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>((i * 5 + 1) & 3);
    WriteBytes("in.mrv", bytes);
    TMain& main = Editor();
    FillBankWithPatterns(main);
    PickTile(main, 20);
    const TBank before = main.Tiles;
    TBank expected = before;
    // The smaller of the two lengths covers both directions: 300 bytes stop at pixel 256, and 100
    // bytes leave pixels 100 to 255 as they were.
    for (std::size_t i = 0; i < std::min<std::size_t>(c.Length, TilePixels); ++i)
        expected[20][i] = bytes[i];
    dialogs.FileAnswers.push_back("in.mrv");
    invalidations.clear();
    files.Calls.clear();
    main.mEditImportTile->Click();

    EXPECT_TRUE(SameTile(expected[20], main.Tiles[20]));
    EXPECT_EQ(main.Tiles, expected);
    // This holds for the empty file too: once the file is opened, the whole tile is marked even if
    // no pixel changed.
    EXPECT_TRUE(MarksWholeTile(invalidations, main));
    const auto messages = dialogs.Messages();
    if (c.ShortRead) {
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].Text, "Read beyond end of file.");
        EXPECT_EQ(messages[0].Icon, TMsgIcon::Stop);
        EXPECT_EQ(messages[0].Caption, "Moravane Editor");
    } else {
        EXPECT_TRUE(messages.empty());
    }
    const int opens = static_cast<int>(std::count(files.Calls.begin(), files.Calls.end(), "Open"));
    const int closes =
        static_cast<int>(std::count(files.Calls.begin(), files.Calls.end(), "Close"));
    // Counted from the click alone, since the calls were cleared just before it.
    EXPECT_EQ(opens, 1);
    EXPECT_EQ(closes, 1) << "the file is closed on every path";
}

// 255 and 256 sit on either side of the limit. Bytes beyond 256 are ignored without a message,
// while a single missing byte is reported.
INSTANTIATE_TEST_SUITE_P(Lengths, ImportLength,
                         ::testing::Values(ImportLengthCase{"Exact", 256, false},
                                           ImportLengthCase{"Longer", 300, false},
                                           ImportLengthCase{"HundredBytes", 100, true},
                                           ImportLengthCase{"OneByteShort", 255, true},
                                           ImportLengthCase{"Empty", 0, true}),
                         CaseName());

TEST_F(EditorTest, HundredByteImportReplacesColumnsZeroToFiveAndTopOfColumnSix)
{
    // 100 = 6 * 16 + 4: six full columns, then the top four pixels of column 6. That is why the
    // first four rows below have seven 2s and the others six.
    WriteBytes("in.mrv", std::vector<std::uint8_t>(100, 2));
    TMain& main = Editor();
    main.Tiles[0] = FilledTile(1);
    dialogs.FileAnswers.push_back("in.mrv");
    main.mEditImportTile->Click();
    EXPECT_TRUE(SameTile(TileFromPicture({
                             "2222222111111111",
                             "2222222111111111",
                             "2222222111111111",
                             "2222222111111111",
                             "2222221111111111",
                             "2222221111111111",
                             "2222221111111111",
                             "2222221111111111",
                             "2222221111111111",
                             "2222221111111111",
                             "2222221111111111",
                             "2222221111111111",
                             "2222221111111111",
                             "2222221111111111",
                             "2222221111111111",
                             "2222221111111111",
                         }),
                         main.Tiles[0]));
}

// Only palette colours may enter the bank, so views, transforms and saving never see others.
TEST_F(EditorTest, ImportKeepsTheLowTwoBitsOfEachByte)
{
    // Every byte value occurs once, from 255 down to 0. Pixel 0 gets 255 & 3 = 3, and pixel 1 gets
    // 254 & 3 = 2.
    std::vector<std::uint8_t> bytes(256);
    for (int i = 0; i < 256; ++i)
        bytes[i] = static_cast<std::uint8_t>(255 - i);
    WriteBytes("wide.mrv", bytes);
    TMain& main = Editor();
    dialogs.FileAnswers.push_back("wide.mrv");
    main.mEditImportTile->Click();
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(main.Tiles[0][i], (255 - i) & 3) << "pixel index " << i;
    EXPECT_TRUE(dialogs.Messages().empty());
}

TEST_F(EditorTest, ShortImportOfWideBytesKeepsTheirLowBitsToo)
{
    // 0xFE & 3 is 2. The masking must apply to the ten bytes that were read even though the read
    // ends early; the remaining pixels keep their initial 0.
    WriteBytes("wide.mrv", std::vector<std::uint8_t>(10, 0xFE));
    TMain& main = Editor();
    dialogs.FileAnswers.push_back("wide.mrv");
    main.mEditImportTile->Click();
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(main.Tiles[0][i], i < 10 ? 2 : 0) << "pixel index " << i;
}

// As root the open would succeed: the missing write bit alone must refuse it.
TEST_F(EditorTest, ImportOfReadOnlyFileSaysFailedToOpenAndKeepsTheTile)
{
    WriteBytes("ro.mrv", std::vector<std::uint8_t>(256, 3));
    ASSERT_EQ(chmod("ro.mrv", 0444), 0);
    TMain& main = Editor();
    main.Tiles[0] = PatternTile(9);
    // The full path is given because the message must repeat the name as the dialog returned it.
    const std::string name = Folder() + "/ro.mrv";
    dialogs.FileAnswers.push_back(name);
    invalidations.clear();
    main.mEditImportTile->Click();
    EXPECT_EQ(main.Tiles[0], PatternTile(9));
    // A refused open marks nothing for repainting, unlike a read that fails after the file was
    // opened.
    EXPECT_TRUE(invalidations.empty());
    ASSERT_EQ(dialogs.Messages().size(), 1u);
    EXPECT_EQ(dialogs.Messages()[0].Text, "Failed to open " + name);
    EXPECT_EQ(dialogs.Messages()[0].Icon, TMsgIcon::None);
}

TEST_F(EditorTest, ImportOfFileGoneBeforeTheOpenSaysFailedToOpen)
{
    TMain& main = Editor();
    dialogs.FileAnswers.push_back("gone");
    main.mEditImportTile->Click();
    ASSERT_EQ(dialogs.Messages().size(), 1u);
    // The message shows the name that was tried, with the default extension added to the answer.
    EXPECT_EQ(dialogs.Messages()[0].Text, "Failed to open gone.mrv");
    EXPECT_EQ(main.Tiles[0], TTile{});
}

namespace {

// The flag chooses which of the two menu items is clicked.
struct CancelCase
{
    const char* Name;
    bool Export;
};

void PrintTo(const CancelCase& c, std::ostream* os)
{
    *os << c.Name;
}

class CancelledDialog : public EditorTest, public ::testing::WithParamInterface<CancelCase>
{
};

} // namespace

TEST_P(CancelledDialog, ChangesAndShowsNothing)
{
    // A valid tile file, so an import that went ahead despite the cancel could succeed and change
    // the tile.
    WriteBytes("x.mrv", std::vector<std::uint8_t>(256, 3));
    TMain& main = Editor();
    FillBankWithPatterns(main);
    const TBank before = main.Tiles;
    // An empty optional is the dialog being cancelled.
    dialogs.FileAnswers.push_back(std::nullopt);
    invalidations.clear();
    files.Calls.clear();
    (GetParam().Export ? main.mEditExportTile : main.mEditImportTile)->Click();
    EXPECT_EQ(main.Tiles, before);
    EXPECT_TRUE(invalidations.empty());
    EXPECT_TRUE(dialogs.Messages().empty());
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"x.mrv"});
    // Not even a look at a file is allowed: the command must give up before its first file system
    // call.
    EXPECT_EQ(files.Calls, std::vector<std::string>{}) << "no file is touched";
}

INSTANTIATE_TEST_SUITE_P(Dialogs, CancelledDialog,
                         ::testing::Values(CancelCase{"Export", true}, CancelCase{"Import", false}),
                         CaseName());

namespace {

struct ExportFaultCase
{
    const char* Name;
    const char* Answer;
    // Empty when the state of the folder alone makes the export fail, as with a missing folder or
    // a read-only target.
    std::optional<FaultyFileSystem::Fault> Fault;
    const char* Message;
    TMsgIcon Icon;
};

void PrintTo(const ExportFaultCase& c, std::ostream* os)
{
    *os << c.Name;
}

class ExportFault : public EditorTest, public ::testing::WithParamInterface<ExportFaultCase>
{
};

} // namespace

// A failed export never destroys the file it would have replaced, nor leaves a stray file.
TEST_P(ExportFault, ReportsAndKeepsThePreviousFile)
{
    const ExportFaultCase& c = GetParam();
    const std::vector<std::uint8_t> previous(256, 1);
    // Both files exist in every case, so the one that is not the target also proves that nothing
    // else was touched.
    WriteBytes("keep.mrv", previous);
    // The mode is set explicitly so that the result does not depend on the umask.
    ASSERT_EQ(chmod("keep.mrv", 0644), 0);
    WriteBytes("ro.mrv", previous);
    ASSERT_EQ(chmod("ro.mrv", 0444), 0);
    TMain& main = Editor();
    main.Tiles[0] = PatternTile(2);
    dialogs.FileAnswers.push_back(c.Answer);
    // Armed after the editor is up, so that the file calls made at start-up cannot be the ones
    // that fail.
    files.Armed = c.Fault;
    main.mEditExportTile->Click();

    EXPECT_EQ(ReadBytes("keep.mrv"), previous);
    EXPECT_EQ(ReadBytes("ro.mrv"), previous);
    // A temporary file left behind by the failed export would appear here as a third entry.
    EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"keep.mrv", "ro.mrv"}));
    EXPECT_EQ(main.Tiles[0], PatternTile(2));
    ASSERT_EQ(dialogs.Messages().size(), 1u);
    EXPECT_EQ(dialogs.Messages()[0].Text, c.Message);
    EXPECT_EQ(dialogs.Messages()[0].Icon, c.Icon);
}

// Failures up to the creation of the temporary file name the target and show no icon. Later ones
// show the error's own text with the stop icon, and a write that takes only part of the data
// counts as a full disk.
INSTANTIATE_TEST_SUITE_P(
    Faults, ExportFault,
    ::testing::Values(
        ExportFaultCase{"MissingFolder", "no/such/tile", std::nullopt,
                        "Failed to save no/such/tile.mrv", TMsgIcon::None},
        ExportFaultCase{"ReadOnlyTarget", "ro.mrv", std::nullopt, "Failed to save ro.mrv",
                        TMsgIcon::None},
        // The second open in the folder makes the temporary file (the first looks at keep.mrv).
        ExportFaultCase{"CreateFails", "keep.mrv", FaultyFileSystem::Fault{"Openat", 2, ENOSPC},
                        "Failed to save keep.mrv", TMsgIcon::None},
        ExportFaultCase{"DiskTakesHalf", "keep.mrv", FaultyFileSystem::Fault{"Write", 1, 0, true},
                        "Disk full.", TMsgIcon::Stop},
        ExportFaultCase{"WriteError", "keep.mrv", FaultyFileSystem::Fault{"Write", 1, EIO},
                        "I/O error 1005.", TMsgIcon::Stop},
        ExportFaultCase{"CloseFails", "keep.mrv", FaultyFileSystem::Fault{"Close", 1, EIO},
                        "I/O error 1005.", TMsgIcon::Stop},
        ExportFaultCase{"RenameFails", "keep.mrv", FaultyFileSystem::Fault{"Renameat", 1, EACCES},
                        "File access denied.", TMsgIcon::Stop}),
    CaseName());

namespace {

struct ImportFaultCase
{
    const char* Name;
    FaultyFileSystem::Fault Fault;
    const char* Message;
    // Either 0 or 256 in these cases: a failing read delivers nothing, while a failing close comes
    // after the whole tile was read.
    int PixelsRead; // how many pixels of the file reach the tile
};

void PrintTo(const ImportFaultCase& c, std::ostream* os)
{
    *os << c.Name;
}

class ImportFault : public EditorTest, public ::testing::WithParamInterface<ImportFaultCase>
{
};

} // namespace

// Whatever reached the tile before the fault is shown: the tile is repainted after the report too.
TEST_P(ImportFault, ReportsTheErrorClosesTheFileAndRepaints)
{
    const ImportFaultCase& c = GetParam();
    // The file holds colour 2 and the tile colour 1, so each pixel tells where it came from.
    WriteBytes("in.mrv", std::vector<std::uint8_t>(256, 2));
    TMain& main = Editor();
    main.Tiles[0] = FilledTile(1);
    dialogs.FileAnswers.push_back("in.mrv");
    files.Armed = c.Fault;
    invalidations.clear();
    files.Calls.clear();
    main.mEditImportTile->Click();

    for (int i = 0; i < TilePixels; ++i)
        ASSERT_EQ(main.Tiles[0][i], i < c.PixelsRead ? 2 : 1) << "pixel index " << i;
    EXPECT_TRUE(MarksWholeTile(invalidations, main));
    ASSERT_EQ(dialogs.Messages().size(), 1u);
    EXPECT_EQ(dialogs.Messages()[0].Text, c.Message);
    EXPECT_EQ(dialogs.Messages()[0].Icon, TMsgIcon::Stop);
    // Exactly one, even when the close is the call that fails: it must not be tried again.
    EXPECT_EQ(std::count(files.Calls.begin(), files.Calls.end(), "Close"), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, ImportFault,
    ::testing::Values(ImportFaultCase{"ReadError", {"Read", 1, EIO}, "I/O error 1005.", 0},
                      ImportFaultCase{
                          "AccessLostOnRead", {"Read", 1, EACCES}, "File access denied.", 0},
                      ImportFaultCase{"CloseFails", {"Close", 1, EIO}, "I/O error 1005.", 256}),
    CaseName());

TEST(SingleTileFile, WriteThenReadGivesTheTileBack)
{
    // mkdtemp writes the folder's final name over the X's, so this has to be a writable array.
    char pattern[] = "/tmp/moravane-single-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string name = std::string(pattern) + "/t.mrv";
    const TTile tile = PatternTile(11);
    ASSERT_EQ(WriteSingleTileFile(name, tile), TWriteResult::Written);
    // The starting tile supplies the pixels the file does not, so any pixel left unread would keep
    // colour 3.
    const TSingleTileRead back = ReadSingleTileFile(name, FilledTile(3));
    EXPECT_TRUE(back.Opened);
    EXPECT_FALSE(back.Failure);
    EXPECT_TRUE(SameTile(tile, back.Tile));
    // A missing file is told by Opened alone.
    EXPECT_FALSE(ReadSingleTileFile(name + ".missing", back.Tile).Opened);
    // This test has no fixture, so it removes its folder itself.
    std::filesystem::remove_all(pattern);
}
