/*
 * Recursive pthread mutex that is created on the first lock, so destroy and unlock act only once
 * it exists.
 */
#include "engine/mutex.h"

namespace velvox {

cMutex::~cMutex() {
    if (made) pthread_mutex_destroy(&mutex);
}

void cMutex::lock() {
    if (!made) {
        pthread_mutexattr_t attributes;
        pthread_mutexattr_init(&attributes);
        pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
        pthread_mutex_init(&mutex, &attributes);
        pthread_mutexattr_destroy(&attributes);
        made = true;
    }
    pthread_mutex_lock(&mutex);
}

void cMutex::unlock() {
    if (made) pthread_mutex_unlock(&mutex);
}

}  // namespace velvox
