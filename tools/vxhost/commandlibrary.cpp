/*
 * Loads a command library with dlopen, parses the command table from its ELF section, and binds
 * each row to the export named by its function field. start gives the library a core data block
 * whose string service is the host's. call then invokes a bound row, hands back that row's
 * previous string, and checks afterwards that the library kept the string rules. Destruction
 * unloads the library and then releases every string the service gave out.
 */
#include "commandlibrary.h"

#include <dlfcn.h>

#include "command/hostinterface.h"
#include "elfsection.h"
#include "stringservice.h"

namespace vxhost {
namespace {

// The entry points carry C++ decorated names: no arguments, no arguments,
// and one untyped pointer.
constexpr const char* kConstructorSymbol = "_Z11Constructorv";
constexpr const char* kDestructorSymbol = "_Z10Destructorv";
constexpr const char* kReceiveCoreDataSymbol = "_Z18ReceiveCoreDataPtrPv";

// A symbol that is absent yields null, which missingEntryPoints reports and start refuses.
template <class Function>
Function lookUp(void* handle, const char* symbol) {
    return reinterpret_cast<Function>(dlsym(handle, symbol));
}

}  // namespace

CommandLibrary::CommandLibrary(const std::string& path) : path_(path) {
    // RTLD_NOW resolves every symbol at load time, so unresolved references fail here rather than
    // at a later call.
    handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) {
        const char* reason = dlerror();
        throw LibraryError("cannot load the library " + path + ": " + (reason ? reason : "unknown reason"));
    }
    // The outer catch closes the handle before any error leaves. A constructor that throws never
    // reaches the destructor, so the library would otherwise stay loaded.
    try {
        std::string section;
        try {
            section = readElfSection(path, kCommandSection);
        } catch (const ElfError& error) {
            throw LibraryError(std::string(error.what()) + " (a Velvox command library carries its command table there)");
        }
        try {
            table_ = parseCommandTable(section);
        } catch (const TableError& error) {
            throw LibraryError(path + ": " + kCommandSection + ": " + error.what());
        }
    } catch (...) {
        dlclose(handle_);
        throw;
    }

    // Rows whose function the library does not export stay unbound.
    commands_.resize(table_.rows.size());
    // commands_ is sized only here, so its element addresses, and the row pointers into
    // table_.rows, stay fixed for the library's lifetime.
    for (size_t i = 0; i < table_.rows.size(); ++i) {
        BoundCommand& command = commands_[i];
        command.row = &table_.rows[i];
        command.function = dlsym(handle_, command.row->function.c_str());
        if (command.function != nullptr) command.call = std::make_unique<NativeCall>(command.row->signature);
    }

    constructor_ = lookUp<void (*)()>(handle_, kConstructorSymbol);
    destructor_ = lookUp<void (*)()>(handle_, kDestructorSymbol);
    receiveCoreData_ = lookUp<void (*)(void*)>(handle_, kReceiveCoreDataSymbol);
}

CommandLibrary::~CommandLibrary() {
    dlclose(handle_);
    // The host owns the strings it was handed, and the library is gone.
    previousStrings_.clear();
    stringservice::releaseAll();
}

std::vector<std::string> CommandLibrary::missingEntryPoints() const {
    std::vector<std::string> missing;
    if (constructor_ == nullptr) missing.push_back(std::string("Constructor (") + kConstructorSymbol + ")");
    if (receiveCoreData_ == nullptr) missing.push_back(std::string("ReceiveCoreDataPtr (") + kReceiveCoreDataSymbol + ")");
    if (destructor_ == nullptr) missing.push_back(std::string("Destructor (") + kDestructorSymbol + ")");
    return missing;
}

void CommandLibrary::start() {
    // The check comes before any library code runs, so a library that lacks an entry point never
    // has its Constructor called. coreData_ is a member so that the block passed to
    // ReceiveCoreDataPtr stays valid until destruction.
    if (!missingEntryPoints().empty()) throw LibraryError(path_ + " lacks a host entry point");
    coreData_ = std::make_unique<HostCoreData>();
    coreData_->stringService = &stringservice::serve;
    constructor_();
    receiveCoreData_(coreData_.get());
    started_ = true;
}

void CommandLibrary::finish() {
    // started_ is cleared before Destructor runs, so a repeated finish, or a finish without start,
    // does nothing.
    if (!started_) return;
    started_ = false;
    destructor_();
}

NativeValue CommandLibrary::call(const BoundCommand& command, const std::vector<NativeValue>& arguments) {
    const Signature& signature = command.row->signature;
    const bool stringResult = signature.returns && signature.result == 'S';
    // operator[] inserts an empty holder on a row's first call, so that call receives null. Rows
    // that do not return strings never enter the map.
    HeldString previous = stringResult ? previousStrings_[command.row->id] : HeldString{};

    // The command must be bound; an unbound row has no NativeCall.
    NativeValue result = command.call->invoke(command.function, arguments, previous.string);

    if (stringResult) {
        // The result is stored before the check, so checkStringService counts it among the held
        // strings.
        previousStrings_[command.row->id] = HeldString{result.string, stringservice::serialOf(result.string)};
    }
    checkStringService(command, previous, stringResult ? result.string : nullptr);
    return result;
}

void CommandLibrary::checkStringService(const BoundCommand& command, const HeldString& previous, char* result) {
    const std::string who = command.row->basicName + " (" + command.row->function + ")";
    std::string misuse = stringservice::takeMisuse();
    if (!misuse.empty()) throw ContractError(who + ": " + misuse);
    // The address may have been freed and handed out again for the result,
    // so the serial number tells whether it is still the same string.
    if (previous.string != nullptr && stringservice::serialOf(previous.string) == previous.serial) {
        throw ContractError(who + ": did not free the previous string it was handed");
    }
    if (result != nullptr && stringservice::serialOf(result) == 0) {
        throw ContractError(who + ": returned a string that the string service did not allocate");
    }
    // Every live string is one that the host holds as some row's previous
    // string; any other was allocated by the library and lost.
    size_t held = 0;
    for (const auto& entry : previousStrings_) held += entry.second.string != nullptr ? 1 : 0;
    // With two rows holding strings and one allocated string not returned, liveCount is 3 and held
    // is 2, so this throws.
    if (stringservice::liveCount() != held) {
        throw ContractError(who + ": allocated a string through the string service and did not return it");
    }
}

}  // namespace vxhost
