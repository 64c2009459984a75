// The mvtiles program itself, as a shell runs it: standard input and output, pipes that come
// slowly, FIFOs, a full output, and nothing on standard error but its own line.
#include "EditorFixture.h"
#include "RunProgram.h"
#include "pictures/TileDrawing.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

class MvtilesProgram : public EditorTest
{
protected:
    static TProgramRun Mvtiles(const std::vector<std::string>& args,
                               const TProgramInput& input = {})
    {
        return RunProgram(MVTILES_PROGRAM, args, input);
    }

    static std::string Text(const std::vector<std::uint8_t>& bytes)
    {
        return std::string(bytes.begin(), bytes.end());
    }

    // Two tiles with something in them, so a reader that stops early shows black.
    std::vector<std::uint8_t> TwoTileBank()
    {
        std::vector<std::uint8_t> bank(64, 0x55);
        bank.resize(128, 0xAA);
        WriteBytes("bank.cga", bank);
        return bank;
    }
};

} // namespace

TEST_F(MvtilesProgram, DashIsStandardInputAndStandardOutput)
{
    const std::string bank = Text(TwoTileBank());
    const TProgramRun picture = Mvtiles({"topng", "-", "-"}, {{bank}, 0, ""});
    ASSERT_EQ(picture.Exit, 0) << picture.Err;
    EXPECT_EQ(picture.Err, "");
    const TProgramRun back = Mvtiles({"frompng", "-", "-"}, {{picture.Out}, 0, ""});
    ASSERT_EQ(back.Exit, 0) << back.Err;
    EXPECT_EQ(back.Out, bank);

    const TProgramRun info = Mvtiles({"info", "-"}, {{bank}, 0, ""});
    EXPECT_EQ(info.Out, "standard input: 128 bytes, 2 whole tile records\n"
                        "tiles not all black: 0 1\n");
    EXPECT_FALSE(Exists("-"));
}

// A pipe reports no size and may come in pieces: both are read to the end.
TEST_F(MvtilesProgram, SlowPipesAreReadToTheirEnd)
{
    const std::string bank = Text(TwoTileBank());
    const TProgramInput slowBank{{bank.substr(0, 100), bank.substr(100)}, 200, ""};
    ASSERT_EQ(Mvtiles({"topng", "/dev/stdin", "p.png"}, slowBank).Exit, 0);
    ASSERT_EQ(Mvtiles({"frompng", "p.png", "back.cga"}).Exit, 0);
    EXPECT_EQ(Text(ReadBytes("back.cga")), bank);

    const std::string png = Text(ReadBytes("p.png"));
    const TProgramInput slowPicture{
        {png.substr(0, 30), png.substr(30, 40), png.substr(70)}, 200, ""};
    const TProgramRun back = Mvtiles({"frompng", "-", "again.cga"}, slowPicture);
    ASSERT_EQ(back.Exit, 0) << back.Err;
    EXPECT_EQ(Text(ReadBytes("again.cga")), bank);
}

// A source is only read, so it may come through a pipe, in pieces, to its end.
TEST_F(MvtilesProgram, SourceComesThroughAPipe)
{
    const std::string bank = Text(TwoTileBank());
    const TProgramRun source = Mvtiles({"tosrc", "bank.cga", "-", "--format", "asm"});
    ASSERT_EQ(source.Exit, 0) << source.Err;
    const std::size_t half = source.Out.size() / 2;
    const TProgramInput slow{{source.Out.substr(0, half), source.Out.substr(half)}, 200, ""};
    const TProgramRun back = Mvtiles({"fromsrc", "-", "back.cga"}, slow);
    ASSERT_EQ(back.Exit, 0) << back.Err;
    EXPECT_EQ(Text(ReadBytes("back.cga")), bank);
}

TEST_F(MvtilesProgram, FifoIsReadOnceItsWriterComes)
{
    const std::string bank = Text(TwoTileBank());
    ASSERT_EQ(mkfifo("in.fifo", 0600), 0);
    std::thread writer([&] {
        const int fd = open("in.fifo", O_WRONLY);
        ASSERT_GE(fd, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        EXPECT_EQ(write(fd, bank.data(), bank.size()), static_cast<ssize_t>(bank.size()));
        close(fd);
    });
    const TProgramRun run = Mvtiles({"topng", "in.fifo", "p.png"});
    writer.join();
    ASSERT_EQ(run.Exit, 0) << run.Err;
    ASSERT_EQ(Mvtiles({"frompng", "p.png", "back.cga"}).Exit, 0);
    EXPECT_EQ(Text(ReadBytes("back.cga")), bank);
}

// The toolkit's and libpng's own warnings stay off standard error.
TEST_F(MvtilesProgram, StandardErrorHoldsOnlyItsOwnLine)
{
    TwoTileBank();
    ASSERT_EQ(Mvtiles({"topng", "bank.cga", "p.png"}).Exit, 0);
    // A text chunk with a wrong checksum after the header: libpng warns and skips it.
    std::vector<std::uint8_t> png = ReadBytes("p.png");
    const std::vector<std::uint8_t> chunk = {0,   0, 0,   4,   't', 'E', 'X', 't',
                                             'a', 0, 'b', 'c', 0,   0,   0,   0};
    png.insert(png.begin() + 33, chunk.begin(), chunk.end());
    WriteBytes("warns.png", png);
    const TProgramRun quiet = Mvtiles({"frompng", "warns.png", "back.cga"});
    EXPECT_EQ(quiet.Exit, 0);
    EXPECT_EQ(quiet.Err, "");

    // libpng reports a picture cut short on its own too.
    png.resize(png.size() / 2);
    WriteBytes("cut.png", png);
    const TProgramRun refused = Mvtiles({"frompng", "cut.png", "back.cga"});
    EXPECT_EQ(refused.Exit, 1);
    EXPECT_EQ(refused.Err, "mvtiles: cut.png: damaged PNG picture\n");
    const TProgramRun usage = Mvtiles({"topng", "bank.cga"});
    EXPECT_EQ(usage.Exit, 2);
    EXPECT_EQ(usage.Err, "mvtiles: topng: PNG is missing; see mvtiles --help\n");
}

TEST_F(MvtilesProgram, FullStandardOutputIsAnError)
{
    TwoTileBank();
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"topng", "bank.cga", "-"}, {"info", "bank.cga"}}) {
        const TProgramRun run = Mvtiles(args, {{}, 0, "/dev/full"});
        EXPECT_EQ(run.Exit, 1) << args[0];
        EXPECT_EQ(run.Err, "mvtiles: standard output: cannot write: No space left on device\n");
    }
}
