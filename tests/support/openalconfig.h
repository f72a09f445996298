#pragma once

#include <string>

namespace velvox_test {

// Points OpenAL Soft at a config file with the given text. OpenAL reads its
// configuration once per process, so this must run before the first OpenAL
// call; a second call with other text fails the running test.
void useOpenALConfig(const std::string& text);

// Common configurations.
std::string nullDriverConfig(const std::string& extraGeneralKeys = "");
std::string pulseDriverConfig(const std::string& extraGeneralKeys = "");
std::string waveDriverConfig(const std::string& outputFile, const std::string& extraGeneralKeys = "");

}  // namespace velvox_test
