#pragma once

#include <sys/types.h>

#include <string>

namespace velvox_test {

// A PulseAudio server of the test's own, with one null sink. Its socket,
// runtime, state and cookie files live in a temporary folder, so it never
// meets the shared server that other tests play into, and it is stopped
// only by its own process id.
class PrivatePulseServer {
public:
    // Starts the server and waits (bounded) until its socket accepts.
    PrivatePulseServer();
    // Kills the server if it still runs and removes its folder.
    ~PrivatePulseServer();
    PrivatePulseServer(const PrivatePulseServer&) = delete;
    PrivatePulseServer& operator=(const PrivatePulseServer&) = delete;

    bool isRunning() const { return pid > 0; }
    // "unix:<folder>/native", for PULSE_SERVER.
    std::string address() const { return "unix:" + folder + "/native"; }
    // Points every PulseAudio client of this process (OpenAL's pulse backend
    // among them) at this server. Call before the first OpenAL call.
    void useInThisProcess() const;
    // Kills the server at once (SIGKILL), as a crash would, and reaps it.
    void kill();

private:
    std::string folder;
    pid_t pid = -1;
};

}  // namespace velvox_test
