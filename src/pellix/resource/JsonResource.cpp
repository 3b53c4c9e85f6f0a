#include "pellix/resource/JsonResource.h"

#include "pellix/debug/Debug.h"
#include "pellix/event/ResourceEvent.h"
#include "pellix/net/ResourceLoader.h"

namespace pellix {

JsonResource::JsonResource(std::string path, bool checkVersion, std::string remotePath)
    : path_(std::move(path)), remotePath_(std::move(remotePath)) {
    this->checkVersion = checkVersion;
}

bool JsonResource::load() {
    if (isDisposed()) return false;
    if (!_resourceLoader) _resourceLoader = std::make_shared<ResourceLoader>(path_, ResourceLoader::LOADER_TYPE_TEXT);
    _em->removeAllListener();
    _em->addEventListener(_resourceLoader, ResourceEvent::LOAD_COMPLETE, [this](platform::Event&) {
        _em->removeAllListener();
        std::string text = _resourceLoader->takeContent();
        _resourceLoader->unloadAndStop();
        // Checked here, decoded only when asked for.
        if (!nlohmann::json::accept(text, true)) {
            failLoad(path_ + ": the file is not valid JSON");
            return;
        }
        text_ = std::move(text);
        lastError_.clear();
        ResourceEvent done(ResourceEvent::LOAD_COMPLETE);
        dispatchEvent(done);
    });
    _em->addEventListener(_resourceLoader, ResourceEvent::LOAD_PROGRESS, [this](platform::Event& e) {
        ResourceEvent progress(ResourceEvent::LOAD_PROGRESS, false, e.data());
        dispatchEvent(progress);
    });
    _em->addEventListener(_resourceLoader, ResourceEvent::LOAD_ERROR, [this](platform::Event& e) {
        _em->removeAllListener();
        const std::string* why = e.dataAs<std::string>();
        failLoad(why ? *why : "Cannot load " + path_);
    });
    _resourceLoader->load(ResourceLoader::LOADER_TYPE_TEXT, path_);
    return true;
}

nlohmann::json JsonResource::getData() const {
    if (text_.empty()) return nullptr;
    return nlohmann::json::parse(text_, nullptr, false, true);
}

nlohmann::ordered_json JsonResource::getOrderedData() const {
    if (text_.empty()) return nullptr;
    return nlohmann::ordered_json::parse(text_, nullptr, false, true);
}

void JsonResource::dispose() {
    if (isDisposed()) return;
    BaseResource::dispose();
}

} // namespace pellix
