// Starting Qt's window system: the display Qt could not reach, found again by its socket.
#include "toolkit/DisplayConnection.h"

#include <QString>
#include <QtGlobal>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <sstream>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace {

std::string Variable(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Why nothing answers on the local socket at `path` (with `abstract`, Linux's abstract name
// first, as the X libraries try it); "" when something does.
std::string SocketProblem(const std::string& path, bool abstract)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() + 1 >= sizeof address.sun_path)
        return "the socket's name is too long";
    const auto answers = [&](bool inAbstract) {
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return false;
        std::memset(address.sun_path, 0, sizeof address.sun_path);
        std::memcpy(address.sun_path + (inAbstract ? 1 : 0), path.data(), path.size());
        const auto length =
            static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size() + 1);
        const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&address), length) == 0;
        const int error = errno;
        close(fd);
        errno = error;
        return ok;
    };
    if (abstract && answers(true))
        return "";
    return answers(false) ? "" : std::strerror(errno);
}

// A Wayland display is a socket's path, or its name in the runtime folder.
std::string WaylandProblem(const std::string& name)
{
    if (name.front() == '/')
        return SocketProblem(name, false);
    const std::string runtime = Variable("XDG_RUNTIME_DIR");
    if (runtime.empty())
        return "XDG_RUNTIME_DIR is not set";
    return SocketProblem(runtime + "/" + name, false);
}

// An X display is HOST:NUMBER[.SCREEN]; with no host (or "unix") a local socket numbered so.
std::string X11Problem(const std::string& name)
{
    const std::size_t colon = name.rfind(':');
    const std::string host = colon == std::string::npos ? "" : name.substr(0, colon);
    const std::string number =
        colon == std::string::npos ? "" : name.substr(colon + 1, name.find('.', colon) - colon - 1);
    if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos)
        return "that is not a display name";
    if (!host.empty() && host != "unix")
        return "no X server answers there";
    return SocketProblem("/tmp/.X11-unix/X" + number, true);
}

struct Display
{
    std::string Name;
    std::string Problem; // "" when its socket answers
};

// The displays Qt tried, in its order: those of QT_QPA_PLATFORM's list, or else Wayland where
// WAYLAND_DISPLAY is set, then X11.
std::vector<Display> TriedDisplays()
{
    std::vector<std::string> platforms;
    std::stringstream list(Variable("QT_QPA_PLATFORM"));
    for (std::string entry; std::getline(list, entry, ';');)
        platforms.push_back(entry.substr(0, entry.find(':')));
    if (platforms.empty()) {
        if (!Variable("WAYLAND_DISPLAY").empty())
            platforms.push_back("wayland");
        platforms.push_back("xcb");
    }
    std::vector<Display> tried;
    for (const std::string& platform : platforms) {
        if (platform.rfind("wayland", 0) == 0) {
            const std::string name = Variable("WAYLAND_DISPLAY");
            tried.push_back({name.empty() ? "wayland-0" : name,
                             WaylandProblem(name.empty() ? "wayland-0" : name)});
        } else if (platform == "xcb") {
            const std::string name = Variable("DISPLAY");
            tried.push_back({name, name.empty() ? "DISPLAY is not set" : X11Problem(name)});
        }
    }
    return tried;
}

std::string ProgramName;
int HeldStderr = -1; // the real standard error, while Qt's start-up messages are held back
QtMessageHandler QtHandler = nullptr;

// The one line for Qt's fatal message: the first display tried that does not answer, or else
// Qt's own first line.
std::string FatalLine(const QString& qtMessage)
{
    for (const Display& d : TriedDisplays())
        if (!d.Problem.empty())
            return ProgramName + ": cannot connect to the display \"" + d.Name +
                   "\": " + d.Problem + "\n";
    return ProgramName +
           ": cannot start the window system: " + qtMessage.section('\n', 0, 0).toStdString() +
           "\n";
}

void OnStartMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type != QtFatalMsg) {
        if (QtHandler)
            QtHandler(type, context, message);
        return;
    }
    const std::string line = FatalLine(message);
    const int out = HeldStderr >= 0 ? HeldStderr : STDERR_FILENO;
    if (write(out, line.data(), line.size()) < 0) {
        // Nowhere left to tell it; the exit code still says it.
    }
    _exit(1);
}

// Standard error goes to a scratch file until Release, which passes on what was written.
class HeldBackStderr
{
public:
    HeldBackStderr() : scratch(std::tmpfile())
    {
        std::fflush(stderr);
        HeldStderr = dup(STDERR_FILENO);
        if (!scratch || HeldStderr < 0 || dup2(fileno(scratch), STDERR_FILENO) < 0)
            Restore();
    }
    ~HeldBackStderr()
    {
        Restore();
        if (!scratch)
            return;
        std::rewind(scratch);
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, scratch)) > 0;)
            std::fwrite(buffer, 1, n, stderr);
        std::fclose(scratch);
    }
    HeldBackStderr(const HeldBackStderr&) = delete;
    HeldBackStderr& operator=(const HeldBackStderr&) = delete;

private:
    void Restore()
    {
        if (HeldStderr < 0)
            return;
        std::fflush(stderr);
        dup2(HeldStderr, STDERR_FILENO);
        close(HeldStderr);
        HeldStderr = -1;
    }
    std::FILE* scratch;
};

} // namespace

void StartWindowSystem(const std::string& program, const std::function<void()>& start)
{
    ProgramName = program;
    const HeldBackStderr held;
    QtHandler = qInstallMessageHandler(OnStartMessage);
    start();
    qInstallMessageHandler(QtHandler);
}
