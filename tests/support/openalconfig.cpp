/*
 * Writes an OpenAL Soft config file once per process and points ALSOFT_CONF at it, and builds
 * config texts for the null, pulse and wave drivers. configInUse remembers the first text, so
 * later calls may only repeat it.
 */
#include "support/openalconfig.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

namespace velvox_test {

namespace {
// Function-local static holding the text already written; empty means none yet.
std::string& configInUse() {
    static std::string text;
    return text;
}
}  // namespace

void useOpenALConfig(const std::string& text) {
    std::string& inUse = configInUse();
    if (!inUse.empty()) {
        ASSERT_EQ(inUse, text) << "OpenAL reads its configuration once per process: run this test on its own";
        return;
    }
    // The process id in the name keeps parallel test processes from sharing one file.
    const std::string path = "/tmp/velvox-alsoft-" + std::to_string(getpid()) + ".conf";
    std::ofstream(path) << text;
    setenv("ALSOFT_CONF", path.c_str(), 1);
    inUse = text;
}

std::string nullDriverConfig(const std::string& extraGeneralKeys) {
    return "[general]\ndrivers = null\n" + extraGeneralKeys;
}

std::string pulseDriverConfig(const std::string& extraGeneralKeys) {
    // extraGeneralKeys is placed inside [general], so it must end with a newline before the next
    // section header.
    return "[general]\ndrivers = pulse\n" + extraGeneralKeys + "[pulse]\nspawn-server = false\nallow-moves = false\n";
}

std::string waveDriverConfig(const std::string& outputFile, const std::string& extraGeneralKeys) {
    return "[general]\ndrivers = wave\n" + extraGeneralKeys + "[wave]\nfile = " + outputFile + "\n";
}

}  // namespace velvox_test
