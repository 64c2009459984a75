// Text form of the plain types, for messages and test output.
#include "platform/Types.h"

std::string ToString(const TRect& r)
{
    return "(" + std::to_string(r.Left) + ", " + std::to_string(r.Top) + ")-(" +
           std::to_string(r.Right) + ", " + std::to_string(r.Bottom) + ")";
}
