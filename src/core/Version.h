// What both programs print for --version after the line with their name and version: the
// copyright and the licence, in the lines help2man carries into the manual pages.
#pragma once

inline constexpr const char* CopyrightNotice =
    "Copyright (c) 2026-2027 The Moravane Editor authors\n"
    "License MIT: <https://spdx.org/licenses/MIT.html>\n"
    "This is free software: you are free to change and redistribute it.\n"
    "There is NO WARRANTY, to the extent permitted by law.\n";
