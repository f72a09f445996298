#pragma once

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "commandtable.h"
#include "nativecall.h"

struct HostCoreData;

namespace vxhost {

// The library cannot be loaded, carries no readable command table, or lacks
// an entry point.
class LibraryError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The library broke the host's rules for strings (see stringservice.h).
class ContractError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A table row with the function it is bound to.
struct BoundCommand {
    const CommandRow* row = nullptr;
    void* function = nullptr;           // null when the library does not export the row's function
    std::unique_ptr<NativeCall> call;   // set when `function` is
};

// The name of the section that carries the command table.
constexpr const char* kCommandSection = ".velvox_commands";

// A loaded command library: the shared object, its command table, and every
// row bound to the library's export of that name. It calls the host entry
// points, makes the calls, and keeps the previous string of each
// string-returning row, which it hands back on that row's next call.
class CommandLibrary {
public:
    // Loads the library at `path` (a file path) and binds its table. Throws
    // LibraryError.
    explicit CommandLibrary(const std::string& path);
    // Unloads the library, then frees the strings the string service gave out.
    ~CommandLibrary();
    CommandLibrary(const CommandLibrary&) = delete;
    CommandLibrary& operator=(const CommandLibrary&) = delete;

    const std::string& path() const { return path_; }
    const CommandTable& table() const { return table_; }
    const std::vector<BoundCommand>& commands() const { return commands_; }

    // The host entry points the library does not export, by name; empty when
    // it has all three.
    std::vector<std::string> missingEntryPoints() const;

    // Calls Constructor, then ReceiveCoreDataPtr with the core data block.
    void start();
    // Calls Destructor once, when start() was called.
    void finish();

    // Calls a bound command. Throws ContractError when the library misused
    // the string service during the call.
    NativeValue call(const BoundCommand& command, const std::vector<NativeValue>& arguments);

private:
    struct HeldString {
        char* string = nullptr;
        uint64_t serial = 0;   // the string service's serial number of `string`
    };

    void checkStringService(const BoundCommand& command, const HeldString& previous, char* result);

    std::string path_;
    void* handle_ = nullptr;
    CommandTable table_;
    std::vector<BoundCommand> commands_;
    void (*constructor_)() = nullptr;
    void (*destructor_)() = nullptr;
    void (*receiveCoreData_)(void*) = nullptr;
    std::unique_ptr<HostCoreData> coreData_;
    bool started_ = false;
    // The last string each string-returning row gave, keyed by row id.
    std::map<int, HeldString> previousStrings_;
};

}  // namespace vxhost
