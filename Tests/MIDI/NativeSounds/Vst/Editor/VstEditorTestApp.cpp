// The editor window tests need native X11 windows: the application of this
// test program runs on the xcb platform against an Xvfb server it starts on
// a free display. Without Xvfb it stays off-screen and the tests skip.
#include "VstEditorTestApp.h"

#include "TestEnvironment.h"

#include <QApplication>

#include <csignal>
#include <cstdlib>
#include <string>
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
    std::string skip = "Xvfb was not started";
};

XvfbServer& Server()
{
    static XvfbServer server;
    return server;
}

// Starts Xvfb on a display it picks itself and reads the display's number
// from it; the reason it failed, or "".
std::string StartXvfb()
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
        execl("/usr/bin/Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
              static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        return "Xvfb could not be started";
    }
    Server().pid = pid;
    std::string display;
    char c = 0;
    while (read(fds[0], &c, 1) == 1 && c != '\n')
        display += c;
    close(fds[0]);
    if (display.empty())
        return "Xvfb gave no display";
    setenv("DISPLAY", (":" + display).c_str(), 1);
    return "";
}

const ApplicationFactoryRegistration g_editorTestAppFactory([](int& argc, char** argv) {
    XvfbServer& server = Server();
    server.skip = StartXvfb();
    if (server.skip.empty()) {
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        // On X11 Qt looks for the desktop session's bus (accessibility), and
        // the bus library keeps a buffer it never frees: the private server
        // has no session, so the bus is switched off.
        setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
    }
    return std::unique_ptr<QCoreApplication>(std::make_unique<QApplication>(argc, argv));
});

} // namespace

const std::string& XvfbSkipReason() { return Server().skip; }

} // namespace jx::test
