#pragma once

#include <algorithm>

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

    // Walked by index: a handler that unregisters itself (or another) while
    // it runs shortens the list without invalidating the walk.
    void notify(Event event) {
        for (size_t i = 0; i < handlers.size(); ++i) (handlers[i]->*event)();
    }

private:
    cVector<Handler*> handlers;
};

}  // namespace velvox
