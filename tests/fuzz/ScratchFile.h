// A file in memory-backed storage that each fuzz input is written to before a reader opens it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

// The scratch file's name, one per fuzzing process.
inline const std::string& ScratchFile()
{
    static const std::string name = "/dev/shm/moravane-fuzz-" + std::to_string(getpid());
    return name;
}

// Replaces the scratch file's contents with the input; a failure here is the harness's own.
inline void WriteScratch(const std::uint8_t* data, std::size_t size)
{
    FILE* f = std::fopen(ScratchFile().c_str(), "wb");
    if (!f || (size > 0 && std::fwrite(data, 1, size, f) != size))
        std::abort();
    std::fclose(f);
}
