// The file layer's error codes: each errno as the code the editor's report names, and each
// code's message.
#include "system/FileIO.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <utility>

// Sends each errno through IoCodeFromErrno and then IoErrorMessage, so the pair is judged by the
// final text, and afterwards gives IoErrorMessage some codes directly. Several errnos share a
// message, while one without a name keeps its number above 1000: EIO, 5 on Linux, becomes 1005.
TEST(IoErrors, ErrnoMapsToTheNamedCodesAndOthersStayDistinct)
{
    const std::pair<int, const char*> cases[] = {
        {ENOENT, "File not found"},
        {ENAMETOOLONG, "Invalid filename"},
        {ENOTDIR, "Invalid filename"},
        {EINVAL, "Invalid filename"},
        {EMFILE, "Too many open files"},
        {ENFILE, "Too many open files"},
        {EACCES, "File access denied"},
        {EPERM, "File access denied"},
        {EROFS, "File access denied"},
        {EISDIR, "File access denied"},
        {ENOSPC, "Disk full"},
        {EDQUOT, "Disk full"},
        {EFBIG, "Disk full"},
        {EIO, "I/O error 1005"},
        {EBADF, "I/O error 1009"},
    };
    for (const auto& [err, message] : cases)
        EXPECT_EQ(IoErrorMessage(IoCodeFromErrno(err)), message) << "errno " << err;
    EXPECT_EQ(IoErrorMessage(100), "Read beyond end of file");
    EXPECT_EQ(IoErrorMessage(15), "Invalid drive");
    EXPECT_EQ(IoErrorMessage(106), "Invalid numeric input");
    // A code without a message is shown as it stands; the 1000 is added by IoCodeFromErrno, not
    // here.
    EXPECT_EQ(IoErrorMessage(42), "I/O error 42");
}
