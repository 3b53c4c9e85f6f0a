/*
 * Sends the anonymous login to the native side and passes its answer to a one-shot callback; under
 * stubs nothing is sent or registered.
 */
#include "qdk/anonymous/AnonymousImplementation.h"

#include <nlohmann/json.hpp>

#include "qdk/Qdk.h"

namespace qdk {

AnonymousImplementation::AnonymousImplementation() : callbacks_(CallBackTable::getSingleton()) {}

void AnonymousImplementation::connect(const std::string& appId, CallBackTable::Callback callback) {
    if (Qdk::useStubs()) return;
    // Registered before the call, which carries the id.
    std::string id = callbacks_.registerCallBack(std::move(callback), "connect");
    Qdk::callNative(PREFIX + "connect", {appId, id});
}

void AnonymousImplementation::initialize() {
    if (Qdk::useStubs()) return;
    Qdk::callNative(PREFIX + "initialize");
}

} // namespace qdk
