#pragma once

#include <string>

namespace vxhost {

// An OpenAL Soft configuration that vxhost writes for one run, named by the
// environment variable ALSOFT_CONF, which OpenAL Soft reads when the library
// first uses it. The file is removed when this object goes.
class TemporaryOpenAlConfig {
public:
    // Writes `contents` to a new temporary file and points ALSOFT_CONF at it.
    // Throws std::runtime_error.
    explicit TemporaryOpenAlConfig(const std::string& contents);
    ~TemporaryOpenAlConfig();
    TemporaryOpenAlConfig(const TemporaryOpenAlConfig&) = delete;
    TemporaryOpenAlConfig& operator=(const TemporaryOpenAlConfig&) = delete;

    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// The configuration that sends the mix to a WAV file.
std::string waveOutputConfig(const std::string& wavPath);
// The configuration of the null output: mixed in real time, then discarded.
std::string nullOutputConfig();

}  // namespace vxhost
