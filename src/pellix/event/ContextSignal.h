#pragma once
#include "platform/EventDispatcher.h"

namespace pellix {

// Where the framework passes on the display kit's "a new graphics context exists" notice.
// Text fields and URL images subscribe here; the framework root calls notify() each time the
// kit reports a new context (and sends the same event from itself).
class ContextSignal {
public:
    static constexpr const char* CONTEXT_CREATED = "context3DCreate";

    static platform::EventDispatcher& source();
    static void notify();
    // Drops every subscription.
    static void resetForTests();
};

} // namespace pellix
