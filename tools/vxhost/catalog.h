#pragma once

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "commandlibrary.h"
#include "commandtable.h"

namespace vxhost {

// The commands that vxhost itself provides to scripts.
enum class Builtin {
    None,
    LoadMemory,     // LOAD MEMORY block, file$
    FreeMemory,     // FREE MEMORY block
    MemoryAddress,  // MEMORY ADDRESS(block)
    MemorySize,     // MEMORY SIZE(block)
    IsNull,         // IS NULL(text$)
};

// Something a script calls by name: a row of the library's table or a
// command of vxhost's own.
struct Callable {
    std::string name;
    Signature signature;
    const BoundCommand* command = nullptr;  // the library row, or null for a built-in
    Builtin builtin = Builtin::None;
};

// Every command name a script can use, by kind: statements (commands that
// return nothing) and functions (commands used in expressions). One name
// may have several entries that differ in their argument count.
class CommandCatalog {
public:
    explicit CommandCatalog(const std::vector<BoundCommand>& commands);
    CommandCatalog(const CommandCatalog&) = delete;
    CommandCatalog& operator=(const CommandCatalog&) = delete;

    // The entries of `name`, or null when there is none.
    const std::vector<const Callable*>* statements(const std::string& name) const;
    const std::vector<const Callable*>* functions(const std::string& name) const;

    // How many of the leading `words` form the longest statement name, or
    // function name; 0 when none does.
    size_t longestStatement(const std::vector<std::string>& words) const;
    size_t longestFunction(const std::vector<std::string>& words) const;

private:
    using Index = std::map<std::string, std::vector<const Callable*>>;
    void add(Callable callable);
    static size_t longest(const Index& index, const std::vector<std::string>& words);

    std::deque<Callable> callables_;  // a deque keeps the entries in place as it grows
    Index statements_;
    Index functions_;
};

}  // namespace vxhost
