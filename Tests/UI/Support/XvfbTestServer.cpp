#include "XvfbTestServer.h"

#include <csignal>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

namespace jx::test {

namespace {

// The server lives until the process ends, after the application is gone.
struct XvfbServer {
    ~XvfbServer()
    {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
    pid_t pid = 0;
    bool started = false;
    std::string skip;
};

XvfbServer& Server()
{
    static XvfbServer server;
    return server;
}

// Starts Xvfb and reads the display's number from it; the reason it
// failed, or "".
std::string Start(XvfbServer& server)
{
    if (access("/usr/bin/Xvfb", X_OK) != 0)
        return "Xvfb is not installed (package xvfb)";
    int fds[2];
    if (pipe(fds) != 0)
        return "no pipe for Xvfb's display number";
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        const std::string fd = std::to_string(fds[1]);
        execl("/usr/bin/Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1600x1200x24", "-nolisten", "tcp",
              static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        return "Xvfb could not be started";
    }
    server.pid = pid;
    std::string display;
    char c = 0;
    while (read(fds[0], &c, 1) == 1 && c != '\n')
        display += c;
    close(fds[0]);
    if (display.empty())
        return "Xvfb gave no display";
    setenv("DISPLAY", (":" + display).c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    // On X11 Qt looks for the desktop session's bus (accessibility), and the
    // bus library keeps a buffer it never frees: the private server has no
    // session, so the bus is switched off.
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
    return "";
}

} // namespace

const std::string& StartXvfbTestServer()
{
    XvfbServer& server = Server();
    if (!server.started) {
        server.started = true;
        server.skip = Start(server);
    }
    return server.skip;
}

} // namespace jx::test
