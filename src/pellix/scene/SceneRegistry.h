#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "pellix/scene/BaseScene.h"

namespace pellix {

// Makes scenes by the class names of the scene table ("com.kelbrin.scene.CommonScene"); a scene
// registered under its bare class name ("CommonScene") serves the qualified name too.
// Each subsystem registers its scenes at start-up, before the first switch (a registrar in a
// static object would be dropped by the linker when nothing else uses its file).
class SceneRegistry {
public:
    using Factory = std::function<std::shared_ptr<BaseScene>()>;

    // A later registration under the same name replaces the earlier one.
    static void registerScene(const std::string& className, Factory factory);
    template <class T>
    static void registerScene(const std::string& className) {
        registerScene(className, [] { return BaseScene::create<T>(); });
    }
    static void unregisterScene(const std::string& className);
    static bool hasScene(const std::string& className);
    // A new scene, or nullptr when nothing is registered under the name (or its bare class name).
    static std::shared_ptr<BaseScene> createScene(const std::string& className);
    static std::vector<std::string> classNames();

    static void resetForTests();

private:
    static std::map<std::string, Factory>& factories();
};

} // namespace pellix
