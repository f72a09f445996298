/*
 * Builds the --list text in two passes: the first finds the widest entry of each column, and the
 * second pads every row to those widths. Ids are right-aligned and the text columns are
 * left-aligned, with two spaces between columns.
 */
#include "listing.h"

#include <algorithm>

namespace vxhost {
namespace {

void appendPadded(std::string& line, const std::string& text, size_t width) {
    line += text;
    // Pads to width plus two; width must be at least text.size(), which the first pass ensures for
    // every row.
    line.append(width - text.size() + 2, ' ');
}

}  // namespace

std::string formatCommandList(const std::vector<BoundCommand>& commands) {
    size_t idWidth = 0, nameWidth = 0, typesWidth = 0, functionWidth = 0;
    for (const BoundCommand& command : commands) {
        idWidth = std::max(idWidth, std::to_string(command.row->id).size());
        nameWidth = std::max(nameWidth, command.row->name.size());
        typesWidth = std::max(typesWidth, command.row->types.size());
        functionWidth = std::max(functionWidth, command.row->function.size());
    }
    std::string text;
    for (const BoundCommand& command : commands) {
        std::string line;
        const std::string id = std::to_string(command.row->id);
        // Left-pads the id to the widest id, so ids 7 and 120 end in the same column.
        line.append(idWidth - id.size(), ' ');
        line += id + "  ";
        appendPadded(line, command.row->name, nameWidth);
        appendPadded(line, command.row->types, typesWidth);
        appendPadded(line, command.row->function, functionWidth);
        // A row whose function pointer is non-null is listed as bound.
        line += command.function != nullptr ? "bound" : "unbound";
        text += line + '\n';
    }
    return text;
}

}  // namespace vxhost
