// Text form of the plain types, for messages and test output.
#include "core/Types.h"

#include <cstdio>

std::string ToString(const TRect& r)
{
    char text[64];
    std::snprintf(text, sizeof text, "(%d, %d)-(%d, %d)", r.Left, r.Top, r.Right, r.Bottom);
    return text;
}
