/*
 * Hands out one dispatcher, built at the first request, that subscribing, notifying and the test
 * reset all share.
 */
#include "pellix/event/ContextSignal.h"

#include "platform/ResetList.h"

namespace pellix {

platform::EventDispatcher& ContextSignal::source() {
    // Never destroyed: subscribers may outlive static destruction order.
    static auto* dispatcher = new platform::EventDispatcher();
    return *dispatcher;
}

void ContextSignal::notify() { source().dispatchEventWith(CONTEXT_CREATED); }

void ContextSignal::resetForTests() { source().removeEventListeners(); }

namespace {
// The value is never read; initializing it is what registers the reset.
[[maybe_unused]] const bool s_resetRegistered =
    platform::ResetList::add(platform::Layer::pellix, "ContextSignal", [] { ContextSignal::resetForTests(); });
} // namespace

} // namespace pellix
