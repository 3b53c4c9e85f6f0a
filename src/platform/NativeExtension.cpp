/*
 * Maps extension ids to factories and opens contexts from them. Opening looks the id up, has the
 * factory make a handler and hands that handler to a new local context, so an id must be
 * registered before it is opened.
 */
#include "platform/NativeExtension.h"

#include <map>

#include "platform/LocalNativeExtensionContext.h"
#include "platform/ResetList.h"

namespace platform {

namespace {
std::map<std::string, NativeExtensionRegistry::Factory>& factories() {
    // Built on first use, so code that runs during static initialization can already register
    // here.
    static std::map<std::string, NativeExtensionRegistry::Factory> f;
    return f;
}
} // namespace

std::shared_ptr<NativeExtensionContext> NativeExtensionContext::open(const std::string& extensionId) {
    auto it = factories().find(extensionId);
    // An id registered with an empty factory still counts as present in has(), yet opens as null.
    if (it == factories().end() || !it->second) return nullptr;
    auto handler = it->second();
    if (!handler) return nullptr;
    return LocalNativeExtensionContext::create(extensionId, std::move(handler));
}

void NativeExtensionRegistry::registerExtension(const std::string& extensionId, Factory factory) {
    factories()[extensionId] = std::move(factory);
}

void NativeExtensionRegistry::unregisterExtension(const std::string& extensionId) { factories().erase(extensionId); }

bool NativeExtensionRegistry::has(const std::string& extensionId) { return factories().count(extensionId) != 0; }

void NativeExtensionRegistry::resetForTests() { factories().clear(); }

namespace {
[[maybe_unused]] const bool s_resetRegistered = platform::ResetList::add(
    platform::Layer::platform, "NativeExtensionRegistry", [] { NativeExtensionRegistry::resetForTests(); });
} // namespace

} // namespace platform
