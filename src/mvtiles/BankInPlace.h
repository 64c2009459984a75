// Banks that a command rewrites where they are (apply, slice into a bank, fromsrc): which names
// may be rewritten at all.
#pragma once

#include <string>

// Refuses, before anything is read or written, a bank that cannot be rewritten in place: a kept
// version ("FILE@N"), which is read-only. ("-" is the caller's to judge.)
void CheckBankToRewrite(const std::string& name);
