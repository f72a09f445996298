#pragma once

#include <stdexcept>
#include <string>

namespace vxhost {

class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Where OpenAL Soft sends its output while a script runs.
enum class AudioOutput {
    Default,      // OpenAL Soft's own configuration (and ALSOFT_CONF as the environment has it)
    Wave,         // --wav FILE: the mix is written to FILE
    Null,         // --null: a real mixer whose output is discarded
    ConfigFile,   // --openal-config FILE: ALSOFT_CONF names FILE
};

struct Options {
    std::string library;   // empty: libvelvox.so beside the vxhost executable
    std::string script;
    bool list = false;
    bool help = false;
    AudioOutput output = AudioOutput::Default;
    std::string outputPath;  // the WAV file or the configuration file
    double timeoutSeconds = 60.0;
};

// Reads the command line. Throws UsageError.
Options parseOptions(int argc, char** argv);

const char* usageText();

}  // namespace vxhost
