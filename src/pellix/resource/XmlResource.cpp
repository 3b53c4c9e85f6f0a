#include "pellix/resource/XmlResource.h"

#include "pellix/event/ResourceEvent.h"
#include "pellix/net/ResourceLoader.h"

namespace pellix {

XmlResource::XmlResource(std::string path) : path_(std::move(path)) {}

bool XmlResource::load() {
    if (isDisposed()) return false;
    if (!_resourceLoader) _resourceLoader = std::make_shared<ResourceLoader>(path_, ResourceLoader::LOADER_TYPE_TEXT);
    _em->removeAllListener();
    _em->addEventListener(_resourceLoader, ResourceEvent::LOAD_COMPLETE, [this](platform::Event&) {
        _em->removeAllListener();
        std::string text = _resourceLoader->takeContent();
        _resourceLoader->unloadAndStop();
        std::string why;
        auto doc = platform::XmlDocument::parse(text, path_, &why);
        if (!doc) {
            failLoad(why.empty() ? path_ + ": the file is not well-formed XML" : why);
            return;
        }
        document_ = std::move(doc);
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

void XmlResource::dispose() {
    if (isDisposed()) return;
    BaseResource::dispose();
    document_.reset();
}

} // namespace pellix
