// Helpers shared by the system layer's file code; not for use outside src/system/.
#pragma once

#include "system/FileIO.h"

#include <cerrno>
#include <cstddef>
#include <sys/types.h>

[[noreturn]] inline void ThrowErrno()
{
    throw EInOutError(IoCodeFromErrno(errno), errno);
}

// Reads or writes until count bytes moved, the file ends, or an error; returns bytes moved.
template <class Step> std::size_t Transfer(std::size_t count, Step step)
{
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = step(done, count - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ThrowErrno();
        }
        if (n == 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    return done;
}
