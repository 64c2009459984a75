// The checks on a bank rewritten in place, made before the command reads it.
#include "mvtiles/BankInPlace.h"

#include "mvtiles/CommandFiles.h"
#include "mvtiles/CommandLine.h"

void CheckBankToRewrite(const std::string& name)
{
    // Written back, the version would become a file of that name, and FILE@N would read the
    // file from then on instead of the version.
    if (const auto version = VersionNamed(name))
        throw InputError(name, "a kept version is read-only; write it back first with mvtiles "
                               "restore " +
                                   version->File + " " + version->Number + " [--to OTHER]");
}
