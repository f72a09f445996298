#pragma once

// Declares every command function with the C type that its command table row
// states. Each command's definition must match its declaration here, so a
// function whose arguments or result differ from its row does not compile.
#include "command/hostsignature.h"
#include "command/modulestate.h"

#define VX_BOUND_ROW(id, name, types, function) \
    VX_COMMAND velvox::command::HostSignature<name, types>::type function;
#define VX_UNBOUND_ROW(id, name, types, function)
#include "command/commandtable.def"
#undef VX_BOUND_ROW
#undef VX_UNBOUND_ROW

// Exported beside the table's functions: a second name of the volume setter,
// and the two start-up steps that vxStart and vxSetDevice share.
VX_COMMAND void vxSetSoundVolume(int32_t sound, float volume);
VX_COMMAND void vxiInitializeInternal();
VX_COMMAND void vxiDeInitializeInternal();
