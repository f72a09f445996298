/*
 * Parses a command table. The text up to the first NUL is split into lines. The first line must be
 * the header "VELVOXCMD <version> <language>" with a supported version. Each later line holds an
 * increasing id, one space, and three '%'-separated fields: name, type letters and function
 * symbol. A name ending in '[' marks a returning command, whose first type letter is the result.
 * Every problem throws TableError with a 1-based line number.
 */
#include "commandtable.h"

#include <cstdlib>
#include <map>
#include <tuple>

namespace vxhost {
namespace {

bool isTypeLetter(char c) { return c == 'L' || c == 'F' || c == 'S' || c == 'R'; }

// Reads a non-negative decimal number that fills `text` entirely.
bool parseNumber(const std::string& text, int& value) {
    // Nine digits at most, so atoi cannot overflow an int, since 999999999 is below 2^31. Leading
    // zeros are accepted, so "007" reads as 7.
    if (text.empty() || text.size() > 9) return false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    value = std::atoi(text.c_str());
    return true;
}

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    // Empty text gives no lines, and a trailing newline adds no empty last line. An empty line in
    // the middle is kept and later fails as a row.
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

}  // namespace

CommandRow parseCommandRow(int line, int id, const std::string& text) {
    size_t first = text.find('%');
    size_t second = first == std::string::npos ? first : text.find('%', first + 1);
    // Exactly two '%' are required. "A%L" lacks a second one and "A%L%f%g" has a third, so both
    // are rejected.
    if (second == std::string::npos || text.find('%', second + 1) != std::string::npos) {
        throw TableError(line, "a row needs three fields joined by '%': \"" + text + "\"");
    }
    CommandRow row;
    row.id = id;
    row.text = text;
    row.name = text.substr(0, first);
    row.types = text.substr(first + 1, second - first - 1);
    row.function = text.substr(second + 1);
    if (row.name.empty() || row.name == "[") throw TableError(line, "empty command name");
    if (row.function.empty()) throw TableError(line, "empty function name in \"" + text + "\"");
    // Rejects a leading space, doubled spaces, a trailing space, and a space before the closing
    // '[', as in "FK ECHO [".
    if (row.name.front() == ' ' || row.name.find("  ") != std::string::npos ||
        row.name.back() == ' ' || (row.name.size() > 1 && row.name[row.name.size() - 2] == ' ' && row.name.back() == '[')) {
        throw TableError(line, "the words of a command name are separated by single spaces: \"" + row.name + "\"");
    }

    Signature& signature = row.signature;
    signature.returns = row.name.back() == '[';
    row.basicName = signature.returns ? row.name.substr(0, row.name.size() - 1) : row.name;
    if (signature.returns) {
        // For example, "FK DESCRIBE$[" with "SLFRSF" gives result 'S' and arguments "LFRSF". "FK
        // LAST SET[" with "L" gives result 'L' and no arguments.
        if (row.types.empty() || !isTypeLetter(row.types[0])) {
            throw TableError(line, "a returning command needs a result type letter: \"" + text + "\"");
        }
        signature.result = row.types[0];
        signature.arguments = row.types.substr(1);
    } else if (row.types == "0") {
        signature.arguments.clear();
    } else {
        if (row.types.empty()) throw TableError(line, "empty type string (\"0\" means no arguments): \"" + text + "\"");
        signature.arguments = row.types;
    }
    for (char c : signature.arguments) {
        if (!isTypeLetter(c)) {
            throw TableError(line, std::string("unknown type letter '") + c + "' in \"" + text + "\"");
        }
    }
    return row;
}

CommandTable parseCommandTable(const std::string& section) {
    // Bytes after the first NUL are ignored.
    size_t end = section.find('\0');
    if (end == std::string::npos) throw TableError(1, "the table text is not terminated by a NUL byte");
    std::vector<std::string> lines = splitLines(section.substr(0, end));
    if (lines.empty()) throw TableError(1, "empty table");

    CommandTable table;
    {
        const std::string& header = lines[0];
        const std::string magic = "VELVOXCMD ";
        size_t space = header.find(' ', magic.size());
        if (header.compare(0, magic.size(), magic) != 0 || space == std::string::npos ||
            !parseNumber(header.substr(magic.size(), space - magic.size()), table.formatVersion) ||
            !parseNumber(header.substr(space + 1), table.languageCode)) {
            throw TableError(1, "the header must read \"VELVOXCMD <version> <language>\", not \"" + header + "\"");
        }
        if (table.formatVersion != kTableFormatVersion) {
            throw TableError(1, "table format " + std::to_string(table.formatVersion) + " is not supported (this host reads format " +
                                    std::to_string(kTableFormatVersion) + ")");
        }
    }

    // One name may carry several rows of different argument counts; the
    // count is what tells them apart, so two rows of one name, kind and
    // count could never both be called.
    std::map<std::tuple<std::string, bool, size_t>, int> overloads;
    for (size_t index = 1; index < lines.size(); ++index) {
        const int lineNumber = static_cast<int>(index) + 1;
        const std::string& text = lines[index];
        size_t space = text.find(' ');
        int id = 0;
        if (space == std::string::npos || !parseNumber(text.substr(0, space), id)) {
            throw TableError(lineNumber, "a row must begin with its id and one space: \"" + text + "\"");
        }
        // Ids must strictly increase, which also rejects a duplicated id.
        if (!table.rows.empty() && id <= table.rows.back().id) {
            throw TableError(lineNumber, "row ids must increase: " + std::to_string(id) + " follows " +
                                             std::to_string(table.rows.back().id));
        }
        CommandRow row = parseCommandRow(lineNumber, id, text.substr(space + 1));
        // "FK SET" with "L" and "FK SET" with "LL" give counts 1 and 2, so both load. A statement
        // and a function of one name differ in the bool.
        auto key = std::make_tuple(row.basicName, row.signature.returns, row.signature.arguments.size());
        auto [previous, added] = overloads.emplace(key, id);
        if (!added) {
            throw TableError(lineNumber, "rows " + std::to_string(previous->second) + " and " + std::to_string(id) +
                                             " give \"" + row.basicName + "\" the same number of arguments");
        }
        table.rows.push_back(std::move(row));
    }
    return table;
}

}  // namespace vxhost
