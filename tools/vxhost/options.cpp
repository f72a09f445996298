/*
 * Turns the command line into Options in a single pass over argv, then checks how the choices
 * combine. Long options take their value either after "=" or as the next argument. Among --wav,
 * --null and --openal-config, only one may appear. The first bare argument is the script. Every
 * problem found is thrown as a UsageError, and usageText supplies the help text that goes with
 * these options.
 */
#include "options.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace vxhost {

const char* usageText() {
    return "usage: vxhost [OPTIONS] SCRIPT.vxs\n"
           "       vxhost [--library PATH] --list\n"
           "Runs a script of BASIC commands against a Velvox command library, as the host runtime would.\n"
           "\n"
           "  --library PATH          the command library (default: libvelvox.so beside vxhost,\n"
           "                          else the installed libvelvox.so.0)\n"
           "  --list                  print the library's command table and exit\n"
           "  --wav FILE              have OpenAL Soft write the mix to FILE instead of a sound card\n"
           "  --null                  have OpenAL Soft mix in real time and discard the output\n"
           "  --openal-config FILE    have OpenAL Soft read FILE (sets ALSOFT_CONF)\n"
           "  --timeout SECONDS       how long one WAIT WHILE may wait (default 60)\n"
           "  --help                  show this text\n"
           "\n"
           "Exit codes: 0 done, 1 usage, 2 script error, 3 library error, 4 WAIT WHILE timed out,\n"
           "5 the library misused the string service, 130 interrupted.\n";
}

Options parseOptions(int argc, char** argv) {
    Options options;
    bool outputChosen = false;
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        std::string value;
        bool hasInlineValue = false;
        // The value is split off only for arguments starting with "--". For example,
        // "--timeout=2.5" becomes argument "--timeout" with value "2.5", while "-h=x" stays whole
        // and is rejected as unknown.
        if (argument.compare(0, 2, "--") == 0) {
            size_t equals = argument.find('=');
            if (equals != std::string::npos) {
                value = argument.substr(equals + 1);
                argument.resize(equals);
                hasInlineValue = true;
            }
        }
        // Without an inline value, this consumes the next argv entry by advancing i, so the loop
        // does not treat that entry as an argument again.
        auto takeValue = [&]() {
            if (hasInlineValue) return value;
            if (i + 1 >= argc) throw UsageError(argument + " needs a value");
            return std::string(argv[++i]);
        };
        // A second output option, even the same one repeated, is an error.
        auto chooseOutput = [&](AudioOutput output, std::string path) {
            if (outputChosen) throw UsageError("choose one of --wav, --null and --openal-config");
            outputChosen = true;
            options.output = output;
            options.outputPath = std::move(path);
        };

        if (argument == "--help" || argument == "-h") {
            options.help = true;
        } else if (argument == "--list") {
            options.list = true;
        } else if (argument == "--library") {
            options.library = takeValue();
            // This catches an empty path, as given by "--library=" or by an empty next argument.
            if (options.library.empty()) throw UsageError("--library needs a path");
        } else if (argument == "--wav") {
            chooseOutput(AudioOutput::Wave, takeValue());
        } else if (argument == "--null") {
            chooseOutput(AudioOutput::Null, "");
        } else if (argument == "--openal-config") {
            chooseOutput(AudioOutput::ConfigFile, takeValue());
        } else if (argument == "--timeout") {
            const std::string text = takeValue();
            char* end = nullptr;
            options.timeoutSeconds = std::strtod(text.c_str(), &end);
            // strtod must consume the whole text. This rejects "", "5s", 0, negatives, NaN (which
            // fails the > 0 test) and infinity, while "0.5" passes.
            if (text.empty() || *end != '\0' || !(options.timeoutSeconds > 0) || !std::isfinite(options.timeoutSeconds)) {
                throw UsageError("--timeout needs a number of seconds above 0, not \"" + text + "\"");
            }
        } else if (argument.size() > 1 && argument[0] == '-') {
            throw UsageError("unknown option " + argument);
        } else if (options.script.empty()) {
            options.script = argument;
        } else {
            throw UsageError("one script at a time (\"" + options.script + "\" and \"" + argument + "\")");
        }
        // The check runs after the option has been handled, so "--null=x" still fails even though
        // it has already chosen the output.
        if (hasInlineValue && (argument == "--list" || argument == "--null" || argument == "--help")) {
            throw UsageError(argument + " takes no value");
        }
    }
    // With --help, the script and output checks are skipped, so "--help" on its own is valid.
    if (options.help) return options;
    if (options.list && !options.script.empty()) throw UsageError("--list takes no script");
    if (!options.list && options.script.empty()) throw UsageError("no script given");
    // --null needs no path, but the two file outputs do. For example, "--wav=" reaches this error.
    if ((options.output == AudioOutput::Wave || options.output == AudioOutput::ConfigFile) && options.outputPath.empty()) {
        throw UsageError("the output file name is empty");
    }
    return options;
}

}  // namespace vxhost
