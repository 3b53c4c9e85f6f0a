/*
 * Keeps a table from class name to factory and makes scenes from it on request. Registration,
 * lookup and creation all go through the one table in factories(), which the reset list can empty
 * through resetForTests().
 */
#include "pellix/scene/SceneRegistry.h"

#include "platform/ResetList.h"

namespace pellix {

std::map<std::string, SceneRegistry::Factory>& SceneRegistry::factories() {
    // Built on first use, so a registration made during static initialisation finds it ready.
    static std::map<std::string, Factory> table;
    return table;
}

void SceneRegistry::registerScene(const std::string& className, Factory factory) {
    factories()[className] = std::move(factory);
}

void SceneRegistry::unregisterScene(const std::string& className) { factories().erase(className); }

bool SceneRegistry::hasScene(const std::string& className) { return factories().count(className) != 0; }

std::shared_ptr<BaseScene> SceneRegistry::createScene(const std::string& className) {
    auto it = factories().find(className);
    if (it == factories().end()) {
        // A scene may be registered under its bare class name.
        auto dot = className.find_last_of('.');
        // For "com.kelbrin.scene.CommonScene" this tries "CommonScene". The full name was looked
        // up first, so it wins when both are registered.
        if (dot != std::string::npos) it = factories().find(className.substr(dot + 1));
    }
    // Calling an empty std::function would throw, so an empty factory counts as no registration.
    if (it == factories().end() || !it->second) return nullptr;
    // Copied: a factory may register further scenes.
    Factory f = it->second;
    return f();
}

std::vector<std::string> SceneRegistry::classNames() {
    std::vector<std::string> names;
    for (auto& [name, f] : factories()) names.push_back(name);
    return names;
}

void SceneRegistry::resetForTests() { factories().clear(); }

namespace {
[[maybe_unused]] const bool s_resetRegistered =
    platform::ResetList::add(platform::Layer::pellix, "SceneRegistry", [] { SceneRegistry::resetForTests(); });
} // namespace

} // namespace pellix
