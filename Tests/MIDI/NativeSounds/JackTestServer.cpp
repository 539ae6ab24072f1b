/*
 * Runs one jackd with the dummy back end for the process, waits until it answers and ends it at
 * exit. Start looks for both programs on PATH, points JACK clients at a server named after the
 * process id, then spawns jackd and jack_wait in that order. The outcome stays in s_skip, so later
 * calls repeat it without a new attempt.
 */
#include "JackTestServer.h"

#include <cstdlib>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace jx::test {

namespace {

pid_t SpawnQuietly(const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    // The pointers lead into the strings of arguments, which outlive the spawn call.
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return failed ? 0 : pid;
}

bool OnPath(const char* program)
{
    const char* path = std::getenv("PATH");
    const std::string rest = path ? path : "";
    for (std::size_t start = 0; start <= rest.size();) {
        // For "/usr/bin:/bin" the pieces end at 8 and 13; start then becomes 14, past the size,
        // and the loop ends.
        const std::size_t end = std::min(rest.find(':', start), rest.size());
        if (std::filesystem::exists(std::filesystem::path(rest.substr(start, end - start)) / program))
            return true;
        start = end + 1;
    }
    return false;
}

} // namespace

const std::string& JackTestServer::Start(int periodFrames)
{
    // Later calls ignore periodFrames; the first one fixed it.
    if (s_started)
        return s_skip;
    s_started = true;
    if (!OnPath("jackd") || !OnPath("jack_wait")) {
        s_skip = "jackd is not installed (package jackd2)";
        return s_skip;
    }
    const std::string name = "melvane-sound-" + std::to_string(getpid());
    // Set before spawning, since both children inherit this environment.
    setenv("JACK_DEFAULT_SERVER", name.c_str(), 1);
    setenv("JACK_NO_START_SERVER", "1", 1);
    // Two loopback ports besides the dummy ones: what is played into
    // loopback:playback_N comes back on loopback:capture_N, so a test can
    // record from capture ports what a device sent to the speakers.
    s_server = SpawnQuietly({"jackd", "--no-realtime", "-n", name, "-L", "2", "-d", "dummy", "-r", "44100", "-p",
                              std::to_string(periodFrames)});
    const pid_t wait = s_server ? SpawnQuietly({"jack_wait", "-w", "-t", "10"}) : 0;
    int status = 1;
    // Only a normal exit of jack_wait with code 0 counts as started.
    if (wait == 0 || waitpid(wait, &status, 0) != wait || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        s_skip = "the JACK server did not start";
        Stop();
    }
    std::atexit(&JackTestServer::Stop);
    return s_skip;
}

void JackTestServer::Stop()
{
    if (s_server > 0) {
        kill(s_server, SIGTERM);
        waitpid(s_server, nullptr, 0);
        // After a failed start Stop runs again at exit; the zero makes that call do nothing.
        s_server = 0;
    }
}

} // namespace jx::test
