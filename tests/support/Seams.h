// Stand-ins for the toolkit's and the system layer's seams: scripted dialogs, settable input,
// a file system that fails on demand.
#pragma once

#include "system/SafeWrite.h"
#include "toolkit/Dialogs.h"
#include "toolkit/Input.h"

#include <deque>
#include <optional>
#include <set>
#include <string>
#include <vector>

// Answers every box from a script and records what was shown.
class ScriptedDialogs : public TDialogs
{
public:
    struct Shown
    {
        std::string Kind; // "message", "input" or "file"
        std::string Caption;
        std::string Text; // message text, or the input box's prompt
        TMsgIcon Icon = TMsgIcon::None;
        std::string Initial; // input box's initial text
        TFileDialogRequest Request;
    };

    // Answers for the next input boxes; nullopt is Cancel. Unscripted boxes are cancelled.
    std::deque<std::optional<std::string>> InputAnswers;
    // Answers for the next file dialogs; nullopt is Cancel. Unscripted dialogs are cancelled.
    std::deque<std::optional<std::string>> FileAnswers;
    std::vector<Shown> Log;

    void MessageBox(const std::string& caption, const std::string& text, TMsgIcon icon) override;
    std::optional<std::string> InputBox(const std::string& caption, const std::string& prompt,
                                        const std::string& initial) override;
    std::optional<std::string> FileDialog(const TFileDialogRequest& request) override;

    // The message boxes shown, in order.
    std::vector<Shown> Messages() const;
};

class FakeInput : public TInputState
{
public:
    bool ShiftDown = false;
    TPoint Cursor{-10000, -10000};
    bool KeyDown(int virtualKey) override { return virtualKey == VK_SHIFT && ShiftDown; }
    TPoint CursorPos() override { return Cursor; }
};

// The real file system, with every call counted by name and any one call made to fail.
class FaultyFileSystem : public TFileSystem
{
public:
    struct Fault
    {
        std::string Op;     // "Open", "Write", "Fsync", "Close", "Rename", "Openat", "Flock"...
        int Occurrence = 1; // fail the n-th call of that op
        int Errno = EIO;
        bool Short = false; // for Read/Write: move only half of the bytes, no error
    };

    // Every call's op name, in order. Closing a descriptor opened O_PATH, which only looked at a
    // name and can lose no data, is "ClosePath".
    std::vector<std::string> Calls;
    struct Created
    {
        std::string Path;
        mode_t Mode;
        std::size_t Call; // its place in Calls
    };
    std::vector<Created> Creates;   // every open that may create a file, with the mode asked for
    std::vector<std::string> Named; // every name a new file was given: created, or linked
    std::set<int> OpenDescriptors;  // descriptors opened through the seam and not yet closed
    std::optional<Fault> Armed;
    // When set, the free blocks every file system reports, as a nearly full disk would.
    std::optional<fsblkcnt_t> FreeBlocks;

    int Open(const std::string& path, int flags, mode_t mode) override;
    ssize_t Read(int fd, void* buf, std::size_t count) override;
    ssize_t Write(int fd, const void* buf, std::size_t count) override;
    int Fsync(int fd) override;
    int Fchmod(int fd, mode_t mode) override;
    int Fchown(int fd, uid_t owner, gid_t group) override;
    int Ftruncate(int fd, off_t length) override;
    int Access(const std::string& path, int mode) override;
    int Mkdir(const std::string& path, mode_t mode) override;
    int Close(int fd) override;
    int Rename(const std::string& from, const std::string& to) override;
    int Realpath(const std::string& path, std::string& resolved) override;
    int Getcwd(std::string& path) override;
    int Openat(int dirfd, const std::string& path, int flags, mode_t mode) override;
    int Mkdirat(int dirfd, const std::string& path, mode_t mode) override;
    int Fstatat(int dirfd, const std::string& path, struct stat* st, int flags) override;
    int Unlinkat(int dirfd, const std::string& path, int flags) override;
    int Renameat(int fromdir, const std::string& from, int todir, const std::string& to,
                 unsigned flags) override;
    int Linkat(int fromdir, const std::string& from, int todir, const std::string& to,
               int flags) override;
    int ReadDirectoryAt(int dirfd, std::vector<std::string>& names) override;
    ssize_t Readlinkat(int dirfd, const std::string& path, char* buf, std::size_t size) override;
    int Accessat(int dirfd, const std::string& path, int mode) override;
    int Clone(int fd, int source) override;
    int Flock(int fd, int operation) override;
    int Fstatvfs(int fd, struct statvfs* st) override;
    int Fcntl(int fd, int command, int argument) override;
    ssize_t Pwrite(int fd, const void* buf, std::size_t count, off_t offset) override;

private:
    // Notes a new descriptor (one opened O_PATH when `flags` say so); gives it back.
    int Opened(int fd, int flags = 0);
    // Notes an open that may create a file.
    void NoteCreate(const std::string& path, int flags, mode_t mode);
    std::set<int> pathDescriptors;
    // Records the call; true when it is the one to fail.
    bool Hit(const std::string& op);
    bool readEnded = false; // after a short read the file seems to end
};
