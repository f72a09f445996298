// The command table as the host reads it: a section named ".velvox_commands"
// in libvelvox.so holding ASCII text, a header line "VELVOXCMD <format>
// <language>" and then one line per row, "<id> <row text>", in id order, the
// whole ended by a NUL byte.
#define VX_BOUND_ROW(id, name, types, function) #id " " name "%" types "%" #function "\n"
#define VX_UNBOUND_ROW(id, name, types, function) #id " " name "%" types "%" #function "\n"

extern "C" __attribute__((used, section(".velvox_commands"))) const char velvoxCommandTable[] =
    "VELVOXCMD 1 2057\n"
#include "command/commandtable.def"
    ;

#undef VX_BOUND_ROW
#undef VX_UNBOUND_ROW
