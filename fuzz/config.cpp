// The framework's configuration documents (scene table and resource lists), read the way the
// resource manager reads them at start-up.
#include <stdexcept>

#include "ContainerSupport.h"
#include "FuzzSupport.h"
#include "pellix/config/ConfigFileList.h"
#include "pellix/resource/ResourceManager.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::freshFramework();
    fuzz::quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using pellix::ConfigFileList;
    const std::string text = fuzz::text(data, size);
    const ConfigFileList::Document* documents[] = {
        &ConfigFileList::SCENE_CONFIG, &ConfigFileList::IMAGE_RESOURCE_CONFIG, &ConfigFileList::VFF_RESOURCE_CONFIG};
    for (const auto* doc : documents) {
        doc->replaceForTests(text);
        try {
            pellix::ResourceManager manager;
            manager.sceneClassOf("MainMenu");
        } catch (const std::runtime_error&) {}
        ConfigFileList::resetForTests();
    }
    return 0;
}
