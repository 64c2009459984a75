// Child processes for the tests: fork, a pipe for standard input, files for the outputs.
#include "RunProgram.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

std::string ScratchFile()
{
    std::string name = "/tmp/moravane-run-XXXXXX";
    const int fd = mkstemp(name.data());
    if (fd >= 0)
        close(fd);
    return name;
}

std::string Slurp(const std::string& name)
{
    std::ifstream in(name, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::remove(name.c_str());
    return text;
}

// Writes the chunks to the pipe; a program that stops reading early ends the writing.
void Feed(int fd, const TProgramInput& input)
{
    for (std::size_t i = 0; i < input.Chunks.size(); ++i) {
        if (i > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(input.PauseMs));
        const std::string& chunk = input.Chunks[i];
        for (std::size_t done = 0; done < chunk.size();) {
            const ssize_t n = write(fd, chunk.data() + done, chunk.size() - done);
            if (n <= 0) {
                close(fd);
                return;
            }
            done += static_cast<std::size_t>(n);
        }
    }
    close(fd);
}

} // namespace

TProgramRun RunProgram(const std::string& path, const std::vector<std::string>& args,
                       const TProgramInput& input)
{
    const std::string outName = input.OutFile.empty() ? ScratchFile() : input.OutFile;
    const std::string errName = ScratchFile();
    int pipeFds[2] = {-1, -1};
    if (!input.Chunks.empty() && pipe2(pipeFds, O_CLOEXEC) != 0)
        return {};
    // Made before the fork: the child of a threaded process may not allocate.
    std::vector<char*> argv{const_cast<char*>(path.c_str())};
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // A program that exits without reading all of its input must not end the test.
    const auto previous = std::signal(SIGPIPE, SIG_IGN);
    const pid_t pid = fork();
    if (pid == 0) {
        const int in = input.Chunks.empty() ? open("/dev/null", O_RDONLY) : pipeFds[0];
        dup2(in, 0);
        dup2(open(outName.c_str(), O_WRONLY | O_TRUNC), 1);
        dup2(open(errName.c_str(), O_WRONLY | O_TRUNC), 2);
        std::signal(SIGPIPE, SIG_DFL);
        execv(path.c_str(), argv.data());
        _exit(127);
    }
    if (!input.Chunks.empty()) {
        close(pipeFds[0]);
        Feed(pipeFds[1], input);
    }
    int status = 0;
    struct rusage usage = {};
    wait4(pid, &status, 0, &usage);
    std::signal(SIGPIPE, previous);
    TProgramRun run;
    run.Exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.Signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    run.PeakKib = usage.ru_maxrss;
    run.Out = input.OutFile.empty() ? Slurp(outName) : "";
    run.Err = Slurp(errName);
    return run;
}
