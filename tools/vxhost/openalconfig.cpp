/*
 * Writes the configuration text it is given into a newly created temporary file and exports
 * ALSOFT_CONF to name that file. The destructor deletes the file. waveOutputConfig and
 * nullOutputConfig build the texts that are passed in.
 */
#include "openalconfig.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace vxhost {

TemporaryOpenAlConfig::TemporaryOpenAlConfig(const std::string& contents) {
    const char* directory = std::getenv("TMPDIR");
    // An unset or empty TMPDIR falls back to /tmp.
    std::string pattern = std::string(directory && *directory ? directory : "/tmp") + "/vxhost-alsoft-XXXXXX.conf";
    // The suffix length 5 keeps ".conf" at the end. mkstemps replaces XXXXXX in place, so pattern
    // becomes the real path.
    int fd = mkstemps(pattern.data(), 5);
    if (fd < 0) throw std::runtime_error("cannot create " + pattern + ": " + std::strerror(errno));
    path_ = pattern;
    size_t written = 0;
    while (written < contents.size()) {
        ssize_t n = write(fd, contents.data() + written, contents.size() - written);
        // Interrupted writes are retried. A write of 0 bytes counts as a failure, so the loop
        // cannot spin forever.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const std::string reason = std::strerror(errno);
            close(fd);
            unlink(path_.c_str());
            throw std::runtime_error("cannot write " + path_ + ": " + reason);
        }
        written += static_cast<size_t>(n);
    }
    close(fd);
    // The last argument 1 replaces any ALSOFT_CONF already set in the environment.
    setenv("ALSOFT_CONF", path_.c_str(), 1);
}

// Only the file is removed; ALSOFT_CONF still names the deleted path afterwards.
TemporaryOpenAlConfig::~TemporaryOpenAlConfig() { unlink(path_.c_str()); }

std::string waveOutputConfig(const std::string& wavPath) {
    return "[general]\ndrivers = wave\n[wave]\nfile = " + wavPath + "\n";
}

std::string nullOutputConfig() { return "[general]\ndrivers = null\n"; }

}  // namespace vxhost
