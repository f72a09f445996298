#pragma once

#include <AL/al.h>

namespace velvox {

// Runs OpenAL calls and reports whether they raised no error. OpenAL keeps
// one pending error per context until somebody reads it, and other engine
// code (the listener, for one) never reads it; so the pending error is
// cleared first, lest a stale one be taken for a failure of these calls. The
// error of the calls themselves is consumed and not reported further.
template <class Calls>
bool alCallsSucceed(Calls&& calls) {
    alGetError();
    calls();
    return alGetError() == AL_NO_ERROR;
}

}  // namespace velvox
