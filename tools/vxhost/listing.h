#pragma once

#include <string>
#include <vector>

#include "commandlibrary.h"

namespace vxhost {

// The command table as --list prints it: one line per row, in table order,
// with the columns id, command name (as the row writes it), type string,
// function and "bound" or "unbound", padded to line up.
std::string formatCommandList(const std::vector<BoundCommand>& commands);

}  // namespace vxhost
