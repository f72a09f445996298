#pragma once

#include <algorithm>
#include <cstddef>

#include "velvox/containers.h"

namespace velvox {

// The event handlers of an engine object, in registration order. The same
// handler may be registered more than once and then hears each event as
// often. The owner guards the list with its own mutex.
template <class Handler>
class cHandlerList {
public:
    using Event = void (Handler::*)();

    // A null handler is ignored.
    void add(Handler* handler) {
        if (handler != nullptr) handlers.push_back(handler);
    }
    // Removes every entry of the handler; a null handler is ignored.
    void remove(Handler* handler) {
        if (handler == nullptr) return;
        handlers.erase(std::remove(handlers.begin(), handlers.end(), handler), handlers.end());
    }
    void clear() { handlers.clear(); }

    // Every handler registered when the event starts hears it exactly once,
    // whatever the handlers do to the list meanwhile: the walk goes over a
    // copy of the list as it was. A handler removed during the walk still
    // hears the event under way; one added during it hears the next event.
    void notify(Event event) {
        const size_t count = handlers.size();
        if (count == 0) return;
        // Most lists are short: their copy lives on the stack, so the update
        // thread's notification at every pass takes no memory.
        Handler* shortCopy[kShortList];
        cVector<Handler*> longCopy;
        Handler** copy = shortCopy;
        if (count > kShortList) {
            longCopy.assign(handlers.begin(), handlers.end());
            copy = longCopy.data();
        } else {
            std::copy(handlers.begin(), handlers.end(), shortCopy);
        }
        for (Handler** handler = copy; handler != copy + count; ++handler) ((*handler)->*event)();
    }

private:
    static constexpr size_t kShortList = 8;
    cVector<Handler*> handlers;
};

}  // namespace velvox
