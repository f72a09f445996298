#pragma once

#include <string>
#include <vector>

#include "catalog.h"
#include "program.h"

namespace vxhost {

// Parses and checks a whole script before any of it runs: syntax, command
// names, argument counts and types, commands that the library does not
// export, and variables read before they are given a value. Every problem
// found is added to `errors` (one per line at most); the program is only
// meant to run when there are none.
Program parseScript(const std::string& text, const CommandCatalog& catalog, std::vector<ScriptError>& errors);

}  // namespace vxhost
