// Runs a program of the build as a person's shell would: in the current folder, with chosen
// standard input and what it printed on standard output and standard error.
#pragma once

#include <string>
#include <vector>

struct TProgramRun
{
    int Exit = -1;    // the exit code, or -1 when the program did not exit normally
    int Signal = 0;   // the signal that ended it, if one did
    long PeakKib = 0; // the most memory it held at once (its largest resident set), in KiB
    std::string Out;
    std::string Err;
};

struct TProgramInput
{
    // Written to the program's standard input through a pipe, one chunk at a time with a pause
    // between them, as a slow writer would; no chunks: standard input is /dev/null.
    std::vector<std::string> Chunks;
    int PauseMs = 0;
    // Where standard output goes instead of being kept, such as "/dev/full".
    std::string OutFile;
};

TProgramRun RunProgram(const std::string& path, const std::vector<std::string>& args,
                       const TProgramInput& input = {});
