// Banks that mvtiles rewrites where they are (apply, slice into a bank, fromsrc): a kept version
// is never written over, and what is not a regular file is refused at once, run as a shell runs
// the program.
#include "EditorFixture.h"
#include "RunProgram.h"
#include "mvtiles/Commands.h"
#include "pictures/TileDrawing.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

class MvtilesInPlace : public EditorTest
{
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        setenv("XDG_STATE_HOME", (Folder() + "/state").c_str(), 1);
        unsetenv("MORAVANE_HISTORY");
    }

    void TearDown() override
    {
        unsetenv("XDG_STATE_HOME");
        EditorTest::TearDown();
    }

    static TProgramRun Mvtiles(const std::vector<std::string>& args)
    {
        return RunProgram(MVTILES_PROGRAM, args);
    }

    static std::string FirstLine(const std::string& text)
    {
        return text.substr(0, text.find('\n'));
    }
};

struct VersionCase
{
    const char* Name;
    std::vector<std::string> Args;
};

void PrintTo(const VersionCase& c, std::ostream* os)
{
    *os << c.Name;
}

class MvtilesVersion : public MvtilesInPlace, public ::testing::WithParamInterface<VersionCase>
{
};

} // namespace

// A command that writes its bank back refuses a kept version: written, it would become a file
// named BANK@2 that every later BANK@2 reads instead of the version.
TEST_P(MvtilesVersion, IsReadOnly)
{
    WriteBytes("bank.cga", std::vector<std::uint8_t>(128, 0x55));
    ASSERT_EQ(Mvtiles({"apply", "bank.cga", "--tile", "0", "fill", "2"}).Exit, 0);
    ASSERT_EQ(Mvtiles({"apply", "bank.cga", "--tile", "0", "fill", "3"}).Exit, 0);
    WriteBytes("level.png", EncodePng(MakeImage(32, 16, RGBColor(0, 255, 255))));
    WriteBytes("sprite.asm", {'d', 'b', ' ', '1', ',', '2', ',', '3', ',', '4'});
    const std::vector<std::uint8_t> current = ReadBytes("bank.cga");
    const auto before = FolderEntries();

    const TProgramRun run = Mvtiles(GetParam().Args);
    EXPECT_EQ(run.Exit, 1);
    EXPECT_EQ(run.Err, "mvtiles: bank.cga@2: a kept version is read-only; write it back first "
                       "with mvtiles restore bank.cga 2 [--to OTHER]\n");
    EXPECT_EQ(FolderEntries(), before);
    EXPECT_EQ(ReadBytes("bank.cga"), current);
    const TProgramRun version = Mvtiles({"info", "bank.cga@2"});
    EXPECT_EQ(FirstLine(version.Out), "bank.cga@2: 128 bytes, 2 whole tile records") << version.Err;
}

INSTANTIATE_TEST_SUITE_P(
    Commands, MvtilesVersion,
    ::testing::Values(
        VersionCase{"Apply", {"apply", "bank.cga@2", "--all", "invert"}},
        VersionCase{"ApplyToOneTile", {"apply", "bank.cga@2", "--tile", "3", "rotate"}},
        VersionCase{"SliceIntoIt", {"slice", "level.png", "bank.cga@2", "level.map"}},
        VersionCase{"FromsrcIntoIt", {"fromsrc", "sprite.asm", "bank.cga@2", "--rows", "1"}}),
    CaseName());

namespace {

struct NotRegularCase
{
    const char* Name;
    std::string Bank; // made as a FIFO (".fifo") or a socket (".sock") before the run
    std::vector<std::string> Args;
    std::string Err;
};

void PrintTo(const NotRegularCase& c, std::ostream* os)
{
    *os << c.Name;
}

class MvtilesNotRegular : public MvtilesInPlace,
                          public ::testing::WithParamInterface<NotRegularCase>
{
protected:
    void TearDown() override
    {
        if (socketFd >= 0)
            close(socketFd);
        MvtilesInPlace::TearDown();
    }

    void MakeSocket(const std::string& name)
    {
        socketFd = socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_GE(socketFd, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, name.c_str(), sizeof address.sun_path - 1);
        ASSERT_EQ(bind(socketFd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    }

    int socketFd = -1;
};

const std::string InPlace = " writes its bank back in place, so the bank must be a regular file\n";

} // namespace

// A bank that is a FIFO or a socket is refused at once, before anything is read or written: no
// waiting for a writer that never comes, no map left beside it. Run under timeout, so that a
// command that waits fails here instead of hanging the tests.
TEST_P(MvtilesNotRegular, IsRefusedAtOnce)
{
    const NotRegularCase& c = GetParam();
    if (c.Bank.ends_with(".fifo"))
        ASSERT_EQ(mkfifo(c.Bank.c_str(), 0600), 0);
    else
        MakeSocket(c.Bank);
    WriteBytes("level.png", EncodePng(MakeImage(32, 16, RGBColor(0, 255, 255))));
    WriteBytes("sprite.c", {'c', 'h', 'a', 'r', ' ', 's', '[', ']', '=', '{', '1', '}', ';'});
    const auto before = FolderEntries();
    std::vector<std::string> args = {"60", MVTILES_PROGRAM};
    args.insert(args.end(), c.Args.begin(), c.Args.end());
    const TProgramRun run = RunProgram("/usr/bin/timeout", args);
    EXPECT_EQ(run.Exit, 1);
    EXPECT_EQ(run.Err, "mvtiles: " + c.Err);
    EXPECT_EQ(FolderEntries(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, MvtilesNotRegular,
    ::testing::Values(NotRegularCase{"ApplyToAFifo",
                                     "bank.fifo",
                                     {"apply", "bank.fifo", "--all", "invert"},
                                     "bank.fifo: a FIFO: apply" + InPlace},
                      NotRegularCase{"ApplyToOneTileOfAFifo",
                                     "bank.fifo",
                                     {"apply", "bank.fifo", "--tile", "3", "rotate"},
                                     "bank.fifo: a FIFO: apply" + InPlace},
                      NotRegularCase{"SliceIntoAFifo",
                                     "bank.fifo",
                                     {"slice", "level.png", "bank.fifo", "level.map"},
                                     "bank.fifo: a FIFO: slice" + InPlace},
                      NotRegularCase{"FromsrcIntoAFifo",
                                     "bank.fifo",
                                     {"fromsrc", "sprite.c", "bank.fifo", "--rows", "1"},
                                     "bank.fifo: a FIFO: fromsrc" + InPlace},
                      NotRegularCase{"ApplyToASocket",
                                     "bank.sock",
                                     {"apply", "bank.sock", "--all", "invert"},
                                     "bank.sock: a socket: apply" + InPlace},
                      NotRegularCase{"SliceIntoASocket",
                                     "bank.sock",
                                     {"slice", "level.png", "bank.sock", "level.map"},
                                     "bank.sock: a socket: slice" + InPlace}),
    CaseName());

namespace {

// The real file system, but for one path that it says is a character device.
class DeviceAt : public FaultyFileSystem
{
public:
    explicit DeviceAt(std::string path) : path(std::move(path)) {}
    int Stat(const std::string& name, struct stat* st) override
    {
        const int result = TFileSystem::Stat(name, st);
        if (result == 0 && name == path)
            st->st_mode = S_IFCHR | 0666;
        return result;
    }

private:
    std::string path;
};

} // namespace

// A device is never even opened: writing a bank into one (or reading one without end) is no
// rewrite. A device stands in through the file system seam, since no test writes to a real one.
TEST_F(MvtilesInPlace, DeviceAsTheBankIsNeverOpened)
{
    WriteBytes("dev.cga", std::vector<std::uint8_t>(64, 0x1B));
    WriteBytes("level.png", EncodePng(MakeImage(32, 16, RGBColor(0, 255, 255))));
    DeviceAt device("dev.cga");
    SetFileSystem(&device);
    std::ostringstream out;
    std::ostringstream err;
    for (const std::string command : {"apply", "slice"}) {
        const std::vector<std::string> args =
            command == "apply" ? std::vector<std::string>{"apply", "dev.cga", "--all", "invert"}
                               : std::vector<std::string>{"slice", "level.png", "dev.cga", "m"};
        err.str("");
        EXPECT_EQ(RunMvtiles(args, out, err), 1);
        EXPECT_EQ(err.str(), "mvtiles: dev.cga: a character device: " + command + InPlace);
    }
    SetFileSystem(&files);
    EXPECT_EQ(std::count(device.Calls.begin(), device.Calls.end(), "Open"), 0);
    EXPECT_EQ(ReadBytes("dev.cga"), std::vector<std::uint8_t>(64, 0x1B));
    EXPECT_FALSE(Exists("m"));
}

// A bank longer than 128 tiles would be cut by the write, so it is not rewritten at all.
TEST_F(MvtilesInPlace, BankLongerThan128TilesIsNotCut)
{
    const std::vector<std::uint8_t> long_(8300, 0x1B);
    WriteBytes("long.cga", long_);
    const TProgramRun run = Mvtiles({"apply", "long.cga", "--all", "invert"});
    EXPECT_EQ(run.Exit, 1);
    EXPECT_EQ(run.Err, "mvtiles: long.cga: longer than a bank of 128 tiles (8192 bytes); apply "
                       "would cut it, so it writes nothing\n");
    EXPECT_EQ(ReadBytes("long.cga"), long_);
}
