#pragma once

#include <pthread.h>

namespace velvox {

using ThreadRoutine = unsigned int (*)(void* argument);

// Starts a detached thread running routine(argument). Returns 0 when the
// thread started and 1 when it could not be started.
int startThread(ThreadRoutine routine, void* argument);

// Starts a thread that the caller must join with joinThread. Returns true and
// fills handle when the thread started.
bool startJoinableThread(ThreadRoutine routine, void* argument, pthread_t* handle);
void joinThread(pthread_t handle);

}  // namespace velvox
