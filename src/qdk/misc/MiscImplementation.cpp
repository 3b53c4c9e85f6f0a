/*
 * Forwards dialogs and log lines to the native side. Only initialize is sent with stubs on; the
 * other operations return early.
 */
#include "qdk/misc/MiscImplementation.h"

#include <nlohmann/json.hpp>

#include "qdk/Qdk.h"

namespace qdk {

MiscImplementation::MiscImplementation() : callbacks_(CallBackTable::getSingleton()) {}

void MiscImplementation::initialize() { Qdk::callNative(PREFIX + "initialize"); }

void MiscImplementation::showDialog(const std::string& title, const std::string& message,
                                    CallBackTable::Callback callback) {
    // Comes before registration, so the callback is neither stored nor called under stubs.
    if (Qdk::useStubs()) return;
    std::string id = callbacks_.registerCallBack(std::move(callback), "showDialog");
    Qdk::callNative(PREFIX + "showDialog", {id, title, message});
}

void MiscImplementation::enableLogging(const std::string& component) {
    if (Qdk::useStubs()) return;
    Qdk::callNative(PREFIX + "enableLogging", {component});
}

void MiscImplementation::nativeLog(int32_t level, const std::string& tag, const std::string& message) {
    if (Qdk::useStubs()) return;
    // The native name is "nativeLogger", not the method's own name. The level is passed on
    // unchecked.
    Qdk::callNative(PREFIX + "nativeLogger", {level, tag, message});
}

} // namespace qdk
