// The program's command line as a person types it, run as a child process with no display:
// --help and --version answer on standard output; anything else is the tiles file's name, so
// without a display the program says in one line that it needs one, and with a display that
// cannot be reached, which one and why.
#include "CaseName.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

struct Outcome
{
    int ExitCode = -1; // -1: killed or did not end
    std::string Out, Err;
};

std::string ReadWhole(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs the editor with `args` and an environment without any display or Qt platform, but for
// the `extra` variables (NAME=VALUE); gives up after ten seconds.
Outcome RunEditor(const std::vector<std::string>& args, const std::vector<std::string>& extra = {})
{
    const auto folder =
        std::filesystem::temp_directory_path() / ("moravane-cmdline-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const auto out = folder / "out";
    const auto err = folder / "err";
    std::vector<char*> argv{const_cast<char*>(MORAVANE_APP)};
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        if (name != "DISPLAY" && name != "WAYLAND_DISPLAY" && name != "QT_QPA_PLATFORM" &&
            name != "XDG_RUNTIME_DIR")
            env.push_back(entry);
    }
    env.insert(env.end(), extra.begin(), extra.end());
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    const pid_t child = fork();
    if (child == 0) {
        dup2(open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 1);
        dup2(open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 2);
        if (chdir(folder.c_str()) != 0)
            _exit(126);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    Outcome result;
    int status = 0;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > giveUp) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (WIFEXITED(status))
        result.ExitCode = WEXITSTATUS(status);
    result.Out = ReadWhole(out);
    result.Err = ReadWhole(err);
    std::filesystem::remove_all(folder);
    return result;
}

const std::string NoDisplay =
    "moravane: needs a graphical session, but neither DISPLAY nor WAYLAND_DISPLAY is set\n";
// The name and version, then the copyright and licence lines that the manual page carries too.
const std::string Version = "moravane " MORAVANE_VERSION "\n"
                            "Copyright (c) 2026-2027 The Moravane Editor authors\n"
                            "License MIT: <https://spdx.org/licenses/MIT.html>\n"
                            "This is free software: you are free to change and redistribute it.\n"
                            "There is NO WARRANTY, to the extent permitted by law.\n";

struct LineCase
{
    const char* Name;
    std::vector<std::string> Args;
    int ExitCode;
    std::string Out; // standard output, whole; "Usage" for the usage text
    std::string Err;
};

void PrintTo(const LineCase& c, std::ostream* os)
{
    *os << c.Name;
}

class CommandLine : public ::testing::TestWithParam<LineCase>
{
};

} // namespace

TEST_P(CommandLine, AnswersOrTakesTheFirstArgumentAsTheFile)
{
    const LineCase& c = GetParam();
    const Outcome got = RunEditor(c.Args);
    EXPECT_EQ(got.ExitCode, c.ExitCode);
    if (c.Out == "Usage") {
        EXPECT_EQ(got.Out.rfind("Usage: moravane [TILES-FILE]\n", 0), 0u) << got.Out;
        EXPECT_NE(got.Out.find("--version"), std::string::npos) << got.Out;
    } else {
        EXPECT_EQ(got.Out, c.Out);
    }
    EXPECT_EQ(got.Err, c.Err);
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, CommandLine,
    ::testing::Values(LineCase{"Help", {"--help"}, 0, "Usage", ""},
                      LineCase{"HelpBeforeAFile", {"--help", "tiles.cga"}, 0, "Usage", ""},
                      LineCase{"Version", {"--version"}, 0, Version, ""},
                      // Each of these names a tiles file, so the program goes on to need a display.
                      LineCase{"FileNamedHelpInThisFolder", {"./--help"}, 1, "", NoDisplay},
                      LineCase{"HelpAfterAFile", {"tiles.cga", "--help"}, 1, "", NoDisplay},
                      LineCase{"HelpWithAValue", {"--help=all"}, 1, "", NoDisplay},
                      LineCase{"QtReverseOption", {"-reverse"}, 1, "", NoDisplay},
                      LineCase{"QtPlatformOption", {"-platform", "offscreen"}, 1, "", NoDisplay},
                      LineCase{"NoArgument", {}, 1, "", NoDisplay}),
    CaseName());

namespace {

// A runtime folder with a socket that nobody listens on any more, and an X display number that
// no server has.
class UnreachableDisplay : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char folder[] = "/tmp/moravane-runtime-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        runtime = folder;
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string stale = runtime + "/wayland-stale";
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", stale.c_str());
        ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        close(fd);
        for (freeX = 5000 + getpid() % 1000; std::filesystem::exists(XSocket(freeX)); ++freeX) {
        }
    }
    void TearDown() override { std::filesystem::remove_all(runtime); }

    static std::string XSocket(int n) { return "/tmp/.X11-unix/X" + std::to_string(n); }
    static std::string Line(const std::string& display, const std::string& why)
    {
        return "moravane: cannot connect to the display \"" + display + "\": " + why + "\n";
    }

    std::string runtime;
    int freeX = 0;
};

} // namespace

// Qt would abort with a core dump; each of these is one line and exit code 1.
TEST_F(UnreachableDisplay, IsOneLineNamingTheDisplayAndWhy)
{
    const std::string x = ":" + std::to_string(freeX);
    const std::string inRuntime = "XDG_RUNTIME_DIR=" + runtime;
    const struct
    {
        const char* what;
        std::vector<std::string> env;
        std::string err;
    } cases[] = {
        {"X11, no server", {"DISPLAY=" + x}, Line(x, "No such file or directory")},
        {"X11 chosen, screen named",
         {"QT_QPA_PLATFORM=xcb", "DISPLAY=" + x + ".0"},
         Line(x + ".0", "No such file or directory")},
        {"X11, another host",
         {"QT_QPA_PLATFORM=xcb", "DISPLAY=nohost.invalid:0"},
         Line("nohost.invalid:0", "no X server answers there")},
        {"Wayland, no socket",
         {"QT_QPA_PLATFORM=wayland", "WAYLAND_DISPLAY=absent", inRuntime},
         Line("absent", "No such file or directory")},
        {"Wayland, a socket nobody listens on",
         {"QT_QPA_PLATFORM=wayland", "WAYLAND_DISPLAY=wayland-stale", inRuntime},
         Line("wayland-stale", "Connection refused")},
        {"Wayland by path",
         {"QT_QPA_PLATFORM=wayland", "WAYLAND_DISPLAY=" + runtime + "/none"},
         Line(runtime + "/none", "No such file or directory")},
        {"Wayland, no runtime folder",
         {"QT_QPA_PLATFORM=wayland", "WAYLAND_DISPLAY=wayland-0"},
         Line("wayland-0", "XDG_RUNTIME_DIR is not set")},
        // With no platform chosen Qt tries Wayland, then X11, which has no display here.
        {"Wayland first, no platform chosen",
         {"WAYLAND_DISPLAY=absent", inRuntime},
         Line("absent", "No such file or directory")},
    };
    for (const auto& c : cases) {
        const Outcome got = RunEditor({"tiles.cga"}, c.env);
        EXPECT_EQ(got.ExitCode, 1) << c.what;
        EXPECT_EQ(got.Err, c.err) << c.what;
        EXPECT_EQ(got.Out, "") << c.what;
    }
}
