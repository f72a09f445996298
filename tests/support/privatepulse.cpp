/*
 * Starts a PulseAudio daemon in a forked child confined to a temporary folder, then waits until
 * its native socket accepts connections. If the folder, fork or startup fails, the constructor
 * leaves pid at -1, which isRunning reports as false. kill() and the destructor stop the child
 * with SIGKILL and reap it, and the destructor then deletes the folder.
 */
#include "support/privatepulse.h"

#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

namespace velvox_test {

namespace {

// Probes readiness by connecting and closing at once. The strncpy limit keeps the last byte of
// sun_path as the terminating zero.
bool socketAccepts(const std::string& path) {
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0) return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
    const bool accepted = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    close(fd);
    return accepted;
}

}  // namespace

PrivatePulseServer::PrivatePulseServer() {
    char pattern[] = "/tmp/velvox-pulse-XXXXXX";
    // On failure folder stays empty and pid stays -1, so the destructor neither kills nor removes
    // anything.
    if (mkdtemp(pattern) == nullptr) return;
    folder = pattern;
    for (const char* sub : {"runtime", "state", "config"}) std::filesystem::create_directory(folder + "/" + sub);
    const std::string socketPath = folder + "/native";
    const std::string sinkModule = "--load=module-null-sink sink_name=vxprivate";
    const std::string socketModule = "--load=module-native-protocol-unix auth-anonymous=1 socket=" + socketPath;

    pid = fork();
    if (pid == 0) {
        // Everything the server reads or writes stays in the folder.
        setenv("HOME", folder.c_str(), 1);
        setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (folder + "/config").c_str(), 1);
        setenv("PULSE_RUNTIME_PATH", (folder + "/runtime").c_str(), 1);
        setenv("PULSE_STATE_PATH", (folder + "/state").c_str(), 1);
        unsetenv("PULSE_SERVER");
        const std::string log = folder + "/server.log";
        // stderr goes to a log in the folder; if either redirect fails, the child exits with 126
        // without starting the server.
        if (freopen(log.c_str(), "w", stderr) == nullptr || freopen("/dev/null", "w", stdout) == nullptr) _exit(126);
        execlp("pulseaudio", "pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
               "--log-target=stderr", sinkModule.c_str(), socketModule.c_str(), static_cast<char*>(nullptr));
        // Reached only if execlp fails, for example when pulseaudio is not on PATH.
        _exit(127);
    }
    if (pid < 0) return;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!socketAccepts(socketPath)) {
        int status = 0;
        // Gives up when the child has exited or 10 s have passed; kill() then sets pid to -1, so
        // isRunning reports false.
        if (waitpid(pid, &status, WNOHANG) == pid || std::chrono::steady_clock::now() > deadline) {
            kill();
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

PrivatePulseServer::~PrivatePulseServer() {
    kill();
    if (!folder.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
}

void PrivatePulseServer::useInThisProcess() const { setenv("PULSE_SERVER", address().c_str(), 1); }

void PrivatePulseServer::kill() {
    // pid <= 0 covers both a server that never started and one already killed, so such calls do
    // nothing.
    if (pid <= 0) return;
    ::kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    pid = -1;
}

}  // namespace velvox_test
