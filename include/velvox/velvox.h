#pragma once

// Everything a native caller of the Velvox engine needs.
#include "velvox/audioformat.h"
#include "velvox/containers.h"
#include "velvox/iaudiocapture.h"
#include "velvox/icaptureeventhandler.h"
#include "velvox/imemoryprovider.h"
#include "velvox/irefcounted.h"
#include "velvox/memoryoverride.h"
#include "velvox/vector3.h"
