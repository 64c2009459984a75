// The tiles file: saved sizes, loading rules, faults, and the File menu.
#include "EditorFixture.h"
#include "files/TilesFormat.h"

#include <sys/stat.h>

namespace {

std::vector<std::uint8_t> Zeros(std::size_t n)
{
    // The parentheses pick the count-and-value constructor; braces would ask for a list of two
    // elements instead.
    return std::vector<std::uint8_t>(n, 0);
}

// A bank with one pixel set, and the bytes its save must write.
struct SaveCase
{
    // Shown by PrintTo for the row in a test's output.
    const char* Name;
    int Tile, X, Y;
    std::uint8_t Value;
    // A saved file is made of 64-byte records, one for each tile, so this is a multiple of 64 from
    // 64 to 8192.
    std::size_t ExpectedBytes;
};

// GoogleTest finds PrintTo by argument-dependent lookup, so it must stay in the namespace of its
// struct. Without it a parameter would be printed as raw bytes, pointer values included.
void PrintTo(const SaveCase& c, std::ostream* os)
{
    *os << c.Name;
}

// EditorTest already brings in the GoogleTest base class, so only the parameter interface is
// added; TestWithParam would bring in a second one.
class SavedSize : public EditorTest, public ::testing::WithParamInterface<SaveCase>
{
};

} // namespace

// The size follows from the last non-zero byte at index n: (n + 1) / 64 + 1 records, at most 128.
// Byte 320, the first of tile 5, gives 321 / 64 + 1 = 6 records, or 384 bytes. When that byte ends
// a record, one more zero record follows: byte 63 gives 64 / 64 + 1 = 2 records, or 128 bytes. An
// empty bank still writes one record.
TEST_P(SavedSize, WritesWholeRecordsUpToTheLastNonZeroByte)
{
    const SaveCase& c = GetParam();
    TMain& main = Editor();
    if (c.Value != 0)
        main.Tiles[c.Tile][PixelIndex(c.X, c.Y)] = c.Value;
    main.mFileSave->Click();
    const auto bytes = ReadBytes("tiles.cga");
    // This must be an ASSERT: the std::equal below walks the image for as many bytes as the file
    // has, and a file longer than the image would take it past the end.
    ASSERT_EQ(bytes.size(), c.ExpectedBytes);
    TTilesImage image{};
    PackBank(main.Tiles, image);
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), image.begin()));
    EXPECT_TRUE(dialogs.Log.empty());
}

// The rows sit on both sides of each edge. Byte 63 of tile 126 is byte 8127 of the bank, and its
// extra record is tile 127, which makes 8192. The last byte of tile 127 would ask for a 129th
// record, so the size stops at 8192.
INSTANTIATE_TEST_SUITE_P(Table, SavedSize,
                         ::testing::Values(SaveCase{"AllZero", 0, 0, 0, 0, 64},
                                           SaveCase{"FirstPixelOfTile0", 0, 0, 0, 3, 64},
                                           SaveCase{"MidRecordOfTile5", 5, 0, 0, 1, 384},
                                           SaveCase{"LastByteOfTile0", 0, 15, 15, 2, 128},
                                           SaveCase{"LastByteOfTile126", 126, 12, 15, 1, 8192},
                                           SaveCase{"MidRecordOfTile127", 127, 0, 3, 1, 8192},
                                           SaveCase{"LastByteOfTile127", 127, 15, 15, 3, 8192}),
                         CaseName());

// The expected bytes are written out by hand, so this pins the bit order without leaning on
// PackBank, which the size table compares with.
TEST_F(EditorTest, SavePacksLeftmostPixelIntoTheTopBits)
{
    TMain& main = Editor();
    // Row 0 of tile 0: 3 0 0 0, 1 1 1 1, 2 2 2 2, 0 0 0 3.
    const std::uint8_t row[16] = {3, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 0, 0, 0, 3};
    // Four pixels share a byte, two bits each, the leftmost highest: 3 0 0 0 is 11000000 or 0xC0,
    // 1 1 1 1 is 0x55, 2 2 2 2 is 0xAA and 0 0 0 3 is 0x03.
    for (int x = 0; x < 16; ++x)
        main.Tiles[0][PixelIndex(x, 0)] = row[x];
    main.mFileSave->Click();
    // The last non-zero byte is byte 3, so a single record of 64 bytes is written.
    auto expected = Zeros(64);
    expected[0] = 0xC0;
    expected[1] = 0x55;
    expected[2] = 0xAA;
    expected[3] = 0x03;
    EXPECT_EQ(ReadBytes("tiles.cga"), expected);
}

TEST_F(EditorTest, OnlyPixelAtOriginOfTile0IsSavedAsC0AndZeros)
{
    TMain& main = Editor();
    main.Tiles[0][PixelIndex(0, 0)] = 3;
    // Calls the handler itself, with the form as its argument, where the other tests go through
    // the menu item's Click.
    main.mFileSaveClick(&main);
    auto expected = Zeros(64);
    expected[0] = 0xC0;
    EXPECT_EQ(ReadBytes("tiles.cga"), expected);
}

struct LoadCase
{
    const char* Name;
    std::size_t Length;
};

void PrintTo(const LoadCase& c, std::ostream* os)
{
    *os << c.Name;
}

class LoadLength : public EditorTest, public ::testing::WithParamInterface<LoadCase>
{
};

// Every byte of the file lands in the bank; what lies beyond the file or past 8192 bytes is 0.
TEST_P(LoadLength, UsesTheFirst8192BytesAndZeroesTheRest)
{
    // A length of 0 still writes a file, an empty one, which is a different case from having no
    // file at all.
    std::vector<std::uint8_t> bytes(GetParam().Length);
    // 37 is odd, so the values run through all 256 bytes before they repeat: 11, 48, 85 and so on.
    // A byte dropped or shifted shows up as a wrong pixel.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 37 + 11);
    // The file has to exist before the first call of Editor(), because the bank is loaded as the
    // editor starts.
    WriteBytes("tiles.cga", bytes);
    TMain& main = Editor();

    // Starts as zeros, so whatever copy_n leaves untouched is the expected zero tail. For the
    // 10000-byte file the min drops the last 1808 bytes.
    TTilesImage expectedImage{};
    std::copy_n(bytes.begin(), std::min<std::size_t>(bytes.size(), 8192), expectedImage.begin());
    TBank expected{};
    // The expected pixels come from UnpackBank, so this table checks which bytes count and not the
    // order of the bits within them.
    UnpackBank(expectedImage, expected);
    EXPECT_EQ(main.Tiles, expected);
    EXPECT_TRUE(dialogs.Log.empty());
}

INSTANTIATE_TEST_SUITE_P(Table, LoadLength,
                         ::testing::Values(LoadCase{"Empty", 0}, LoadCase{"OneByte", 1},
                                           LoadCase{"HundredBytes", 100}, LoadCase{"OneTile", 64},
                                           LoadCase{"Full", 8192}, LoadCase{"Longer", 10000}),
                         CaseName());

// The first 64 bytes fill tile 0 and 36 are left for tile 1. A row of 16 pixels takes 4 bytes, so
// those make 36 / 4 = 9 rows, 0 to 8. Each 0xFF holds four pixels of colour 3.
TEST_F(EditorTest, HundredByteFileFillsTile0AndRowsZeroToEightOfTile1)
{
    WriteBytes("tiles.cga", std::vector<std::uint8_t>(100, 0xFF));
    TMain& main = Editor();
    EXPECT_TRUE(SameTile(FilledTile(3), main.Tiles[0]));
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            EXPECT_EQ(main.Tiles[1][PixelIndex(x, y)], y <= 8 ? 3 : 0) << x << ", " << y;
    for (int t = 2; t < TileCount; ++t)
        EXPECT_EQ(main.Tiles[t], TTile{}) << "tile " << t;
}

TEST_F(EditorTest, StartsWithoutFileAsAllBlackWithDefaults)
{
    TMain& main = Editor();
    EXPECT_EQ(main.Filename, "tiles.cga");
    EXPECT_EQ(main.Tiles, TBank{});
    EXPECT_EQ(main.CurTile, 0);
    // Tile numbers start at 0, so -1 cannot be mistaken for a tile.
    EXPECT_EQ(main.SourceTile, -1);
    EXPECT_EQ(main.LColor, 3);
    EXPECT_EQ(main.RColor, 0);
    EXPECT_EQ(main.BrushWidth, 0);
    // The panel captions mirror the two colours: LColor 3 puts the L on plWhite and RColor 0 puts
    // the R on plBlack. L has the first place and R the second, and a panel with neither shows two
    // spaces.
    EXPECT_EQ(main.plWhite->Caption(), "L ");
    EXPECT_EQ(main.plBlack->Caption(), " R");
    EXPECT_EQ(main.plCyan->Caption(), "  ");
    EXPECT_EQ(main.plMagenta->Caption(), "  ");
    EXPECT_EQ(main.lbTile->Caption(), "#0");
    EXPECT_EQ(main.lbPos->Caption(), "0, 0");
    EXPECT_TRUE(dialogs.Log.empty());
    // Starting up only looks for the file; it must not create it.
    EXPECT_FALSE(Exists("tiles.cga"));
}

TEST_F(EditorTest, StartsWithTheFileNamedByTheFirstParameter)
{
    WriteBytes("my bank.cga", std::vector<std::uint8_t>(64, 0x55));
    // StartWith has to come before the first Editor(), which uses the parameters. The space in the
    // name must survive, and the second parameter has no effect.
    StartWith({"my bank.cga", "ignored"});
    EXPECT_EQ(Editor().Filename, "my bank.cga");
    // 0x55 is 01 four times, so each pixel of the tile is 1.
    EXPECT_TRUE(SameTile(FilledTile(1), Editor().Tiles[0]));
}

// A name that leads to no file raises no message and does not fall back to tiles.cga; the first
// save creates the file under that name.
TEST_F(EditorTest, MissingFileNamedByParameterIsKeptAsTheNameAndSavedLater)
{
    StartWith({"new.cga"});
    EXPECT_EQ(Editor().Filename, "new.cga");
    EXPECT_EQ(Editor().Tiles, TBank{});
    EXPECT_TRUE(dialogs.Log.empty());
    Editor().mFileSave->Click();
    EXPECT_EQ(ReadBytes("new.cga"), Zeros(64));
}

TEST_F(EditorTest, LongFileNameIsUsedWhole)
{
    // 250 letters and the extension make 254 characters, one below the 255 that common Linux file
    // systems allow for a name. A save that made its temporary name by adding two or more
    // characters to this one would fail here.
    const std::string name = std::string(300, 'n').substr(0, 250) + ".cga";
    // With the folder the path has 258 characters, so a 255-character buffer would cut it short.
    const std::string path = "sub/" + name;
    std::filesystem::create_directory("sub");
    StartWith({path});
    EXPECT_EQ(Editor().Filename, path);
    Editor().mFileSave->Click();
    EXPECT_EQ(ReadBytes(path).size(), 64u);
}

// As root the open itself would succeed: the missing write bit alone must refuse it.
TEST_F(EditorTest, ReadOnlyTilesFileLoadsAsNothingSilently)
{
    WriteBytes("tiles.cga", std::vector<std::uint8_t>(64, 0xFF));
    ASSERT_EQ(chmod("tiles.cga", 0444), 0);
    TMain& main = Editor();
    EXPECT_EQ(main.Tiles, TBank{});
    // The file holds only 3s and the bank only 0s, so a 2 that survives the reload shows that
    // neither the file nor zeros replaced the bank.
    main.Tiles[3][0] = 2;
    main.mFileReload->Click();
    EXPECT_EQ(main.Tiles[3][0], 2) << "a failed reload keeps the bank";
    EXPECT_TRUE(dialogs.Log.empty());
}

TEST_F(EditorTest, ReloadOfMissingFileKeepsTheBankAndStillRepaints)
{
    TMain& main = Editor();
    main.Tiles[7][9] = 1;
    // Forgets the repaints recorded while the editor started, so the list below holds those of the
    // reload alone.
    invalidations.clear();
    main.mFileReload->Click();
    EXPECT_EQ(main.Tiles[7][9], 1);
    EXPECT_TRUE(dialogs.Log.empty());
    // The vectors are compared in order, so the three views must be invalidated in this sequence,
    // each once and over its whole bounds.
    const std::vector<Invalidation> expected = {{"pbTile", main.pbTile->BoundsRect()},
                                                {"pbPreview", main.pbPreview->BoundsRect()},
                                                {"pbAll", main.pbAll->BoundsRect()}};
    EXPECT_EQ(invalidations, expected);
}

TEST_F(EditorTest, SaveThenReloadGivesTheSameBank)
{
    TMain& main = Editor();
    // i counts pixels, 256 to a tile. With i * 7 alone every byte would hold the same pixels 0 3 2
    // 1; i / 13 shifts that pattern every 13 pixels, and since 13 does not divide 256,
    // neighbouring tiles differ and a misplaced one is noticed.
    for (int i = 0; i < BankBytes; ++i)
        main.Tiles[i / 256][i % 256] = static_cast<std::uint8_t>((i * 7 + i / 13) & 3);
    const TBank saved = main.Tiles;
    main.mFileSave->Click();
    // Empties the bank between saving and reloading, so the final match can only come from the
    // file.
    main.mFileClear->Click();
    EXPECT_EQ(main.Tiles, TBank{});
    main.mFileReload->Click();
    EXPECT_EQ(main.Tiles, saved);
}

TEST_F(EditorTest, ClearZeroesTheBankAndRepaintsAllThreeViews)
{
    TMain& main = Editor();
    // The very last pixel of the bank, which a clear that stopped short would leave behind.
    main.Tiles[127][255] = 3;
    main.ClipTile[0] = 2;
    invalidations.clear();
    main.mFileClear->Click();
    EXPECT_EQ(main.Tiles, TBank{});
    // Clearing empties the tiles but leaves the clipboard tile as it was.
    EXPECT_EQ(main.ClipTile[0], 2);
    const std::vector<Invalidation> expected = {{"pbTile", main.pbTile->BoundsRect()},
                                                {"pbPreview", main.pbPreview->BoundsRect()},
                                                {"pbAll", main.pbAll->BoundsRect()}};
    EXPECT_EQ(invalidations, expected);
}

TEST_F(EditorTest, SaveInMissingFolderSaysFailedToCreate)
{
    TMain& main = Editor();
    main.Filename = "no/such/folder/tiles.cga";
    main.mFileSave->Click();
    ASSERT_EQ(dialogs.Messages().size(), 1u);
    EXPECT_EQ(dialogs.Messages()[0].Text, "Failed to create no/such/folder/tiles.cga");
    // A file that cannot be created gives a plain box; failures later in the save show the Stop
    // icon, as the SaveFault table lists.
    EXPECT_EQ(dialogs.Messages()[0].Icon, TMsgIcon::None);
}

TEST_F(EditorTest, SaveOverReadOnlyFileSaysFailedToCreateAndKeepsIt)
{
    WriteBytes("tiles.cga", {1, 2, 3});
    ASSERT_EQ(chmod("tiles.cga", 0444), 0);
    // Loading a read-only file is silent, so the single message counted below must come from the
    // save.
    TMain& main = Editor();
    main.mFileSave->Click();
    ASSERT_EQ(dialogs.Messages().size(), 1u);
    EXPECT_EQ(dialogs.Messages()[0].Text, "Failed to create tiles.cga");
    EXPECT_EQ(ReadBytes("tiles.cga"), (std::vector<std::uint8_t>{1, 2, 3}));
}

TEST_F(EditorTest, SaveKeepsPermissionsAndFollowsSymbolicLinks)
{
    WriteBytes("real.cga", {0, 0});
    ASSERT_EQ(chmod("real.cga", 0640), 0);
    // The save has to reach the file behind the link. Renaming a new file onto link.cga would put
    // a regular file in the link's place.
    std::filesystem::create_symlink("real.cga", "link.cga");
    StartWith({"link.cga"});
    Editor().Tiles[0][0] = 1;
    Editor().mFileSave->Click();
    EXPECT_TRUE(std::filesystem::is_symlink("link.cga"));
    EXPECT_EQ(ReadBytes("real.cga").size(), 64u);
    // Pixel 0 takes the top two bits, so a 1 there is 01000000 or 0x40.
    EXPECT_EQ(ReadBytes("real.cga")[0], 0x40);
    // The struct keyword is needed because stat is also the name of the function called below.
    struct stat st
    {
    };
    ASSERT_EQ(stat("real.cga", &st), 0);
    // The mask drops the file type, which st_mode holds as well.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    // Just the link and its target are left, so no temporary file stays behind.
    EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"link.cga", "real.cga"}));
}

// A failing step of the save leaves the previous file exactly as it was, with no stray file.
struct FaultCase
{
    const char* Name;
    // The file system call that fails, which call of that name it is, counted from 1, and the
    // errno it fails with. ShortWrite gives errno 0 and sets the last flag instead.
    FaultyFileSystem::Fault Fault;
    const char* Message; // the box shown
    TMsgIcon Icon;
};

void PrintTo(const FaultCase& c, std::ostream* os)
{
    *os << c.Name;
}

class SaveFault : public EditorTest, public ::testing::WithParamInterface<FaultCase>
{
};

// Each row breaks one step of a save that writes a temporary file and renames it over the old one.
// Whatever step fails, the old bytes stay, the temporary file is gone, the bank in memory is
// unchanged and exactly one box appears.
TEST_P(SaveFault, LeavesThePreviousFileIntact)
{
    // A full-length file of 0x1B, pixels 0 1 2 3, so a truncated as well as a partly overwritten
    // file would differ from it.
    const std::vector<std::uint8_t> previous(8192, 0x1B);
    WriteBytes("tiles.cga", previous);
    TMain& main = Editor();
    main.Tiles[0] = FilledTile(2);
    const TBank bank = main.Tiles;
    // Armed only once the editor has started; otherwise the opens and closes of the start-up load
    // would use up the count and the fault would hit the load.
    files.Armed = GetParam().Fault;
    main.mFileSave->Click();

    EXPECT_EQ(ReadBytes("tiles.cga"), previous);
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"tiles.cga"});
    EXPECT_EQ(main.Tiles, bank);
    ASSERT_EQ(dialogs.Messages().size(), 1u);
    EXPECT_EQ(dialogs.Messages()[0].Text, GetParam().Message);
    EXPECT_EQ(dialogs.Messages()[0].Icon, GetParam().Icon);
    // The caption is compared for Stop boxes only.
    if (GetParam().Icon == TMsgIcon::Stop) {
        EXPECT_EQ(dialogs.Messages()[0].Caption, "Moravane Editor");
    }
}

// The message follows the kind of error and not the step: ENOSPC and a short write say the disk is
// full, EPERM and EACCES say access is denied, and EIO gives the numbered text. Creating the
// temporary file is the exception: even with ENOSPC it reports that tiles.cga could not be
// created.
INSTANTIATE_TEST_SUITE_P(
    Steps, SaveFault,
    ::testing::Values(
        // The second open in the folder makes the temporary file (the first looks at tiles.cga).
        FaultCase{
            "CreateFails", {"Openat", 2, ENOSPC}, "Failed to create tiles.cga", TMsgIcon::None},
        FaultCase{"ShortWrite", {"Write", 1, 0, true}, "Disk full.", TMsgIcon::Stop},
        FaultCase{"WriteError", {"Write", 1, EIO}, "I/O error 1005.", TMsgIcon::Stop},
        FaultCase{"DiskFull", {"Write", 1, ENOSPC}, "Disk full.", TMsgIcon::Stop},
        FaultCase{"FlushFails", {"Fsync", 1, ENOSPC}, "Disk full.", TMsgIcon::Stop},
        FaultCase{
            "PermissionCopyFails", {"Fchmod", 1, EPERM}, "File access denied.", TMsgIcon::Stop},
        FaultCase{"CloseFails", {"Close", 1, EIO}, "I/O error 1005.", TMsgIcon::Stop},
        FaultCase{"RenameFails", {"Renameat", 1, EACCES}, "File access denied.", TMsgIcon::Stop}),
    CaseName());

// After a read error the bank keeps its contents and Reload does not repaint.
TEST_F(EditorTest, ReadErrorOnReloadIsReportedAndKeepsTheBank)
{
    WriteBytes("tiles.cga", std::vector<std::uint8_t>(128, 0xFF));
    TMain& main = Editor();
    // The file loaded as 3s, so this 1 makes the bank differ from it, and a reload that went
    // through would be seen.
    main.Tiles[0][0] = 1;
    const TBank before = main.Tiles;
    invalidations.clear();
    files.Armed = FaultyFileSystem::Fault{"Read", 1, EIO};
    main.mFileReload->Click();
    EXPECT_EQ(main.Tiles, before);
    // Unlike a missing or read-only file, which is passed over silently and still repaints, a read
    // error ends the reload before the views are invalidated.
    EXPECT_TRUE(invalidations.empty());
    ASSERT_EQ(dialogs.Messages().size(), 1u);
    EXPECT_EQ(dialogs.Messages()[0].Text, "I/O error 1005.");
    EXPECT_EQ(dialogs.Messages()[0].Icon, TMsgIcon::Stop);
}

TEST_F(EditorTest, ReadErrorAtStartUpIsReportedAndStartUpCompletes)
{
    WriteBytes("tiles.cga", std::vector<std::uint8_t>(128, 0xFF));
    // Armed before the first Editor(), so it strikes the start-up load. The close fails after the
    // data has been read, and the load must still count as failed: the bank stays all zero.
    files.Armed = FaultyFileSystem::Fault{"Close", 1, EIO};
    TMain& main = Editor();
    EXPECT_EQ(main.Tiles, TBank{});
    // These are the same defaults as in a start without a file, which shows that the error did not
    // cut the rest of the start-up short.
    EXPECT_EQ(main.SourceTile, -1);
    EXPECT_EQ(main.LColor, 3);
    EXPECT_EQ(main.plBlack->Caption(), " R");
    ASSERT_EQ(dialogs.Messages().size(), 1u);
    EXPECT_EQ(dialogs.Messages()[0].Text, "I/O error 1005.");
}

struct FilenameCase
{
    const char* Name;
    // An empty string is an answer too, and differs from Cancel: it brings back tiles.cga, while
    // Cancel keeps the current name.
    std::optional<std::string> Answer; // nullopt: Cancel
    const char* Expected;
};

void PrintTo(const FilenameCase& c, std::ostream* os)
{
    *os << c.Name;
}

class SetFilename : public EditorTest, public ::testing::WithParamInterface<FilenameCase>
{
};

TEST_P(SetFilename, TakesTheAnswerOrKeepsTheName)
{
    StartWith({"old.cga"});
    // The answer is queued before the click, since the dialog takes it while the click is being
    // handled.
    dialogs.InputAnswers.push_back(GetParam().Answer);
    Editor().mFileSetFilename->Click();
    EXPECT_EQ(Editor().Filename, GetParam().Expected);
    ASSERT_EQ(dialogs.Log.size(), 1u);
    EXPECT_EQ(dialogs.Log[0].Kind, "input");
    EXPECT_EQ(dialogs.Log[0].Caption, "Set Filename");
    EXPECT_EQ(dialogs.Log[0].Text, "Enter new filename (default is tiles.cga)");
    // The box opens with the current name filled in, not with the default.
    EXPECT_EQ(dialogs.Log[0].Initial, "old.cga");
}

INSTANTIATE_TEST_SUITE_P(Answers, SetFilename,
                         ::testing::Values(FilenameCase{"Text", "other.cga", "other.cga"},
                                           FilenameCase{"NoExtensionAdded", "plain", "plain"},
                                           FilenameCase{"Empty", "", "tiles.cga"},
                                           FilenameCase{"Cancel", std::nullopt, "old.cga"}),
                         CaseName());

// The new name counts only from the next Reload or Save on: the bank stays empty although
// other.cga exists, and the reload then fills tile 0 with 3s from it.
TEST_F(EditorTest, SetFilenameNeitherLoadsNorSaves)
{
    WriteBytes("other.cga", std::vector<std::uint8_t>(64, 0xFF));
    TMain& main = Editor();
    dialogs.InputAnswers.push_back("other.cga");
    main.mFileSetFilename->Click();
    EXPECT_EQ(main.Tiles, TBank{});
    EXPECT_FALSE(Exists("tiles.cga"));
    main.mFileReload->Click();
    EXPECT_TRUE(SameTile(FilledTile(3), main.Tiles[0]));
}
