// vxhost: loads a Velvox command library the way the host runtime does and
// runs a script of BASIC command lines against it.

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "catalog.h"
#include "commandlibrary.h"
#include "interpreter.h"
#include "listing.h"
#include "openalconfig.h"
#include "options.h"
#include "parser.h"
#include "progress.h"
#include "stringservice.h"

namespace fs = std::filesystem;
using namespace vxhost;

namespace {

// libvelvox.so in the folder of the running executable, as in the build
// tree; failing that, the installed library, at its place relative to the
// installed vxhost.
std::string defaultLibraryPath() {
    std::error_code error;
    fs::path executable = fs::read_symlink("/proc/self/exe", error);
    if (error) return "libvelvox.so";
    const fs::path beside = executable.parent_path() / "libvelvox.so";
#ifdef VXHOST_INSTALLED_LIBRARY
    if (!fs::exists(beside, error)) return (executable.parent_path() / VXHOST_INSTALLED_LIBRARY).lexically_normal().string();
#endif
    return beside.string();
}

// A path given on the command line, made absolute so that it still holds
// after vxhost changes to the script's folder.
std::string absolutePath(const std::string& path) { return fs::absolute(path).lexically_normal().string(); }

bool readFile(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    text = buffer.str();
    return !in.bad();
}

int runScript(CommandLibrary& library, const Options& options, const std::string& scriptText) {
    const std::vector<std::string> missing = library.missingEntryPoints();
    if (!missing.empty()) {
        std::fprintf(stderr, "vxhost: %s does not export the host entry point", library.path().c_str());
        for (size_t i = 0; i < missing.size(); ++i) std::fprintf(stderr, "%s %s", i == 0 ? "" : ",", missing[i].c_str());
        std::fputc('\n', stderr);
        return kExitLibraryError;
    }

    // The whole script is checked before anything runs.
    CommandCatalog catalog(library.commands());
    std::vector<ScriptError> errors;
    Program program = parseScript(scriptText, catalog, errors);
    if (!errors.empty()) {
        for (const ScriptError& error : errors) {
            std::fprintf(stderr, "%s:%d: %s\n", options.script.c_str(), error.line, error.message.c_str());
        }
        return kExitScriptError;
    }

    // Relative file names in the script name files beside it.
    const fs::path folder = fs::path(options.script).parent_path();
    if (!folder.empty() && chdir(folder.c_str()) != 0) {
        std::fprintf(stderr, "vxhost: cannot change to the folder %s: %s\n", folder.c_str(), std::strerror(errno));
        return kExitUsage;
    }

    RunSettings settings;
    settings.timeoutSeconds = options.timeoutSeconds;
    settings.showProgress = progressWanted();
    settings.scriptName = options.script;
    installInterruptHandler();

    int exitCode = kExitSuccess;
    library.start();
    try {
        Interpreter(library, settings).run(program);
    } catch (const RunError& error) {
        std::fflush(stdout);
        std::fprintf(stderr, "%s:%d: %s\n", options.script.c_str(), error.line, error.what());
        exitCode = error.exitCode;
    }
    std::fflush(stdout);
    library.finish();
    std::fflush(stdout);
    const std::string misuse = stringservice::takeMisuse();
    if (!misuse.empty() && exitCode == kExitSuccess) {
        std::fprintf(stderr, "vxhost: Destructor: %s\n", misuse.c_str());
        exitCode = kExitContractError;
    }
    return exitCode;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    try {
        options = parseOptions(argc, argv);
    } catch (const UsageError& error) {
        std::fprintf(stderr, "vxhost: %s\n%s", error.what(), usageText());
        return kExitUsage;
    }
    if (options.help) {
        std::fputs(usageText(), stdout);
        return kExitSuccess;
    }

    // A bare file name is a file in the current folder, not a name for the
    // dynamic loader to search for.
    const std::string libraryPath = absolutePath(options.library.empty() ? defaultLibraryPath() : options.library);

    std::string scriptText;
    if (!options.list && !readFile(options.script, scriptText)) {
        std::fprintf(stderr, "vxhost: cannot read the script %s: %s\n", options.script.c_str(), std::strerror(errno));
        return kExitUsage;
    }

    // OpenAL Soft reads its configuration once, when the library first uses
    // it, so it is in place before the library is loaded.
    std::unique_ptr<TemporaryOpenAlConfig> temporaryConfig;
    try {
        switch (options.output) {
            case AudioOutput::Default: break;
            case AudioOutput::Wave:
                temporaryConfig = std::make_unique<TemporaryOpenAlConfig>(waveOutputConfig(absolutePath(options.outputPath)));
                break;
            case AudioOutput::Null: temporaryConfig = std::make_unique<TemporaryOpenAlConfig>(nullOutputConfig()); break;
            case AudioOutput::ConfigFile: setenv("ALSOFT_CONF", absolutePath(options.outputPath).c_str(), 1); break;
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "vxhost: %s\n", error.what());
        return kExitUsage;
    }

    std::unique_ptr<CommandLibrary> library;
    try {
        library = std::make_unique<CommandLibrary>(libraryPath);
    } catch (const LibraryError& error) {
        std::fprintf(stderr, "vxhost: %s\n", error.what());
        return kExitLibraryError;
    }

    if (options.list) {
        std::fputs(formatCommandList(library->commands()).c_str(), stdout);
        return kExitSuccess;
    }
    const int exitCode = runScript(*library, options, scriptText);
    library.reset();  // frees the strings the host still holds, then unloads the library
    std::fflush(stdout);
    return exitCode;
}
