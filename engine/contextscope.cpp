#include "engine/contextscope.h"

#define AL_ALEXT_PROTOTYPES
#include <AL/alext.h>

namespace velvox {

cContextScope::cContextScope(ALCcontext* context) {
    if (context == nullptr) return;
    previous = alcGetThreadContext();
    if (previous == context) return;
    switched = alcSetThreadContext(context) == ALC_TRUE;
}

cContextScope::~cContextScope() {
    if (!switched) return;
    // A previous context that has since been destroyed cannot come back:
    // the thread is then left with none of its own.
    if (alcSetThreadContext(previous) != ALC_TRUE) alcSetThreadContext(nullptr);
}

}  // namespace velvox
