/*
 * Asks the native extension for device facts and turns missing or odd answers into fixed fallback
 * values. Both queries go through context(), which opens the extension on first use and shares it
 * until resetForTests.
 */
#include "extension/DeviceInfo.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/NativeExtension.h"
#include "platform/ResetList.h"
#include "platform/ScriptValue.h"

namespace pondaro {

platform::NativeExtensionContext* DeviceInfo::context() {
    // A failed open leaves the pointer null, so the next query tries again.
    if (!s_context) s_context = platform::NativeExtensionContext::open(EXTENSION_ID);
    return s_context.get();
}

std::string DeviceInfo::getDeviceModel() {
    auto* c = context();
    if (!c) return "";
    auto v = c->call("getDeviceModel");
    return v.is_null() ? std::string() : platform::script::toString(v);
}

int DeviceInfo::getAndroidSDKVersion() {
    auto* c = context();
    if (!c) return -1;
    auto v = c->call("getAndroidSDKVersion");
    if (v.is_null()) return -1;
    if (!v.is_number()) return 0;
    double n = v.get<double>();
    // The range test comes before the cast because converting an out-of-range double to int is
    // undefined: 33.0 gives 33, while 33.5 and 3e9 give 0.
    if (!std::isfinite(n) || std::trunc(n) != n || std::fabs(n) > 2147483647.0) return 0;
    return int(n);
}

void DeviceInfo::resetForTests() {
    if (s_context) s_context->dispose();
    s_context.reset();
}

namespace {
[[maybe_unused]] const bool s_resetRegistered =
    platform::ResetList::add(platform::Layer::pondaro, "DeviceInfo", [] { DeviceInfo::resetForTests(); });
} // namespace

} // namespace pondaro
