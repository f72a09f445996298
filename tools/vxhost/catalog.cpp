/*
 * Builds the name lookup that scripts use. The five built-ins are added first, then one entry per
 * library command. Each entry is filed under its name in the statement index or the function
 * index, depending on whether its signature returns a value.
 */
#include "catalog.h"

namespace vxhost {
namespace {

Signature statement(const char* arguments) { return Signature{false, 0, arguments}; }
Signature function(char result, const char* arguments) { return Signature{true, result, arguments}; }

}  // namespace

CommandCatalog::CommandCatalog(const std::vector<BoundCommand>& commands) {
    add(Callable{"LOAD MEMORY", statement("LS"), nullptr, Builtin::LoadMemory});
    add(Callable{"FREE MEMORY", statement("L"), nullptr, Builtin::FreeMemory});
    add(Callable{"MEMORY ADDRESS", function('R', "L"), nullptr, Builtin::MemoryAddress});
    add(Callable{"MEMORY SIZE", function('R', "L"), nullptr, Builtin::MemorySize});
    add(Callable{"IS NULL", function('L', "S"), nullptr, Builtin::IsNull});
    for (const BoundCommand& command : commands) {
        // Rows are added even when their function was not exported, so they still resolve by name.
        // The stored &command points into the caller's vector, which must outlive the catalog.
        add(Callable{command.row->basicName, command.row->signature, &command, Builtin::None});
    }
}

void CommandCatalog::add(Callable callable) {
    callables_.push_back(std::move(callable));
    const Callable& added = callables_.back();
    (added.signature.returns ? functions_ : statements_)[added.name].push_back(&added);
}

const std::vector<const Callable*>* CommandCatalog::statements(const std::string& name) const {
    auto found = statements_.find(name);
    return found == statements_.end() ? nullptr : &found->second;
}

const std::vector<const Callable*>* CommandCatalog::functions(const std::string& name) const {
    auto found = functions_.find(name);
    return found == functions_.end() ? nullptr : &found->second;
}

size_t CommandCatalog::longest(const Index& index, const std::vector<std::string>& words) {
    size_t best = 0;
    std::string name;
    // The candidate name grows one word at a time, and the last count that matched is kept. For
    // the words MEMORY, SIZE, X the result is 2. A longer name still wins when a shorter prefix is
    // no name at all.
    for (size_t count = 1; count <= words.size(); ++count) {
        if (count > 1) name += ' ';
        name += words[count - 1];
        if (index.count(name) != 0) best = count;
    }
    return best;
}

size_t CommandCatalog::longestStatement(const std::vector<std::string>& words) const { return longest(statements_, words); }

size_t CommandCatalog::longestFunction(const std::vector<std::string>& words) const { return longest(functions_, words); }

}  // namespace vxhost
