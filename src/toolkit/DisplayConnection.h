// Starting Qt's window system, with a display that cannot be reached told in one line.
#pragma once

#include <functional>
#include <string>

// Runs `start`, which creates the Qt application. Qt ends the program with an abort when no
// display answers; here the program says instead, on one line of standard error, which display
// it could not reach and why ("PROGRAM: cannot connect to the display ":1": Connection refused"),
// and exits with 1. What Qt and the display libraries print meanwhile is held back, and passed on
// when the start succeeds.
void StartWindowSystem(const std::string& program, const std::function<void()>& start);
