#pragma once

#include <AL/alc.h>

namespace velvox {

// Makes one OpenAL context current on the calling thread for the life of the
// scope, then puts back what was current on that thread before. OpenAL's
// plain current context is one per process, and each manager has its own:
// so every engine operation that reaches OpenAL names its manager's context
// this way (ALC_EXT_thread_local_context), whichever manager was made or
// destroyed last. Other threads and the process-wide context are untouched.
// A null context, or the one already current on this thread, changes nothing.
class cContextScope {
public:
    explicit cContextScope(ALCcontext* context);
    ~cContextScope();
    cContextScope(const cContextScope&) = delete;
    cContextScope& operator=(const cContextScope&) = delete;

private:
    ALCcontext* previous = nullptr;
    bool switched = false;
};

}  // namespace velvox
