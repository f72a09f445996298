#pragma once

#include <map>
#include <stdexcept>
#include <string>

#include "commandlibrary.h"
#include "memoryblocks.h"
#include "program.h"

namespace vxhost {

// Exit codes of vxhost.
enum ExitCode {
    kExitSuccess = 0,
    kExitUsage = 1,          // bad command line, unreadable script file
    kExitScriptError = 2,    // a fault in the script, found by the check or while running
    kExitLibraryError = 3,   // the library cannot be loaded or carries no usable command table
    kExitTimeout = 4,        // WAIT WHILE still held when the time limit ran out
    kExitContractError = 5,  // the library misused the host's string service
    kExitInterrupted = 130,  // interrupted (Ctrl-C)
};

// A script stopped while running, at `line`, with the exit code to end with.
class RunError : public std::runtime_error {
public:
    RunError(int line, int exitCode, const std::string& message)
        : std::runtime_error(message), line(line), exitCode(exitCode) {}
    int line;
    int exitCode;
};

struct RunSettings {
    double timeoutSeconds = 60.0;   // how long one WAIT WHILE may wait
    bool showProgress = false;      // progress line while waiting
    std::string scriptName;         // shown in the progress line
};

// Runs a checked program against a started library. Throws RunError.
class Interpreter {
public:
    Interpreter(CommandLibrary& library, RunSettings settings);
    void run(const Program& program);

private:
    void execute(const Statement& statement);
    void print(const Statement& statement);
    void wait(const Statement& statement);
    void waitWhile(const Statement& statement);
    Value evaluate(const Expression& expression);
    Value evaluateBinary(const Expression& expression);
    Value call(const Callable& callable, const std::vector<std::unique_ptr<Expression>>& arguments);
    Value callBuiltin(const Callable& callable, const std::vector<Value>& arguments,
                      const std::vector<NativeValue>& native);
    bool isTrue(const Value& value) const;
    [[noreturn]] void fail(const std::string& message, int exitCode = kExitScriptError) const;

    CommandLibrary& library_;
    RunSettings settings_;
    MemoryBlocks memory_;
    std::map<std::string, Value> variables_;
    int line_ = 0;
};

// Makes Ctrl-C end a running script cleanly (the library is still shut down
// and unloaded) instead of killing the process.
void installInterruptHandler();

}  // namespace vxhost
