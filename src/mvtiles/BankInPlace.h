// Banks that a command rewrites where they are (apply, slice into a bank, fromsrc): which files
// may be rewritten, read without ever waiting, and written back at the length they had.
#pragma once

#include "core/Tile.h"

#include <iosfwd>
#include <string>

// A bank read to be written back: its tiles, and how many tile records the file held (a part
// of a record counts as one).
struct TBankToRewrite
{
    TBank Bank{};
    int Records = 0;
};

// Reads the bank `command` writes back. Refused before anything is read or written: a kept
// version ("FILE@N", read-only), anything but a regular file (a FIFO, a device, a socket: the
// command would wait on it or write into it), and a file longer than a bank, which the write
// would cut. A missing file is an empty bank when `mayBeNew`. "-" is standard input, read as
// any input is.
TBankToRewrite ReadBankToRewrite(const std::string& name, const std::string& command,
                                 bool mayBeNew);

// Writes the bank's first `records` tiles to the file, or to `out` for "-".
void WriteBankRecords(const std::string& name, const TBank& bank, int records, std::ostream& out);
