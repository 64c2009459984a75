// The warnings kept for the end of a command.
#include "mvtiles/Warnings.h"

namespace {

std::vector<std::string>& Kept()
{
    static std::vector<std::string> warnings;
    return warnings;
}

} // namespace

void Warn(const std::string& file, const std::string& text)
{
    Kept().push_back(file + ": " + text);
}

std::vector<std::string> TakeWarnings()
{
    std::vector<std::string> warnings;
    warnings.swap(Kept());
    return warnings;
}
