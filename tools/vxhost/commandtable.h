#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace vxhost {

// The result and argument types of one command, in the table's letters:
// L 32-bit integer, F 32-bit float, S string, R 64-bit integer.
struct Signature {
    bool returns = false;    // used as a function in expressions
    char result = 0;         // the result letter when `returns`
    std::string arguments;   // one letter per argument, empty for none
};

// One row of a library's command table.
struct CommandRow {
    int id = 0;
    std::string text;        // the row as the library carries it
    std::string name;        // the command name as written in the row ("AL VERSION$[")
    std::string basicName;   // the name scripts use ("AL VERSION$")
    std::string types;       // the type string as written ("SL", "0")
    std::string function;    // the exported function that implements it
    Signature signature;
};

struct CommandTable {
    int formatVersion = 0;
    int languageCode = 0;
    std::vector<CommandRow> rows;
};

// A command table that does not follow the format; `line` is the 1-based line
// of the table text at fault.
class TableError : public std::runtime_error {
public:
    TableError(int line, const std::string& message)
        : std::runtime_error("command table line " + std::to_string(line) + ": " + message), line(line) {}
    int line;
};

// The one table format this host reads.
constexpr int kTableFormatVersion = 1;

// Parses the text of a command table section: a header line
// "VELVOXCMD <format version> <language code>", then one line per row,
// "<id> <name>%<types>%<function>", in increasing id order, and a
// terminating NUL byte (anything after it is padding and ignored).
CommandTable parseCommandTable(const std::string& section);

// Parses one row text "<name>%<types>%<function>".
CommandRow parseCommandRow(int line, int id, const std::string& text);

}  // namespace vxhost
