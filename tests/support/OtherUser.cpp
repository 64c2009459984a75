// Child processes that drop to another user.
#include "OtherUser.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

bool CanSwitchUser()
{
    return ::geteuid() == 0;
}

pid_t StartAsUser(uid_t uid, gid_t gid, const std::function<int()>& body)
{
    const pid_t child = ::fork();
    if (child == 0) {
        // Groups first: once the user is dropped, the groups can no longer be changed.
        if (::setgroups(0, nullptr) != 0 || ::setresgid(gid, gid, gid) != 0 ||
            ::setresuid(uid, uid, uid) != 0)
            ::_exit(126);
        ::_exit(body());
    }
    return child;
}

int WaitForExit(pid_t child)
{
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

int RunAsUser(uid_t uid, gid_t gid, const std::function<int()>& body)
{
    return WaitForExit(StartAsUser(uid, gid, body));
}
