// Running a piece of a test as another user, for what only a second user can show: whose file
// a save may replace, who owns it afterwards, who could read it meanwhile.
#pragma once

#include <functional>
#include <sys/types.h>

// The unprivileged user and group the system keeps for this.
constexpr uid_t NobodyUid = 65534;
constexpr gid_t NobodyGid = 65534;

// Whether this process may become another user (root); the tests that need it skip otherwise.
bool CanSwitchUser();

// Starts `body` in a child process that has become uid:gid with no other groups; the child exits
// with the body's result. Returns the child's process number, or -1.
pid_t StartAsUser(uid_t uid, gid_t gid, const std::function<int()>& body);
// Waits for a child: its exit code, or -1 when it did not exit normally.
int WaitForExit(pid_t child);
// StartAsUser, then WaitForExit.
int RunAsUser(uid_t uid, gid_t gid, const std::function<int()>& body);
