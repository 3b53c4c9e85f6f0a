#include "pellix/resource/BaseResource.h"

#include <stdexcept>

#include "pellix/debug/Debug.h"
#include "pellix/event/ResourceEvent.h"
#include "pellix/net/ResourceLoader.h"

namespace pellix {

BaseResource::BaseResource() : _em(std::make_unique<EventManager>()) {}

BaseResource::~BaseResource() {
    if (_resourceLoader) _resourceLoader->unloadAndStop();
}

bool BaseResource::load() { throw std::logic_error("This is abstract function"); }

void BaseResource::dispose() {
    if (disposed_) return;
    disposed_ = true;
    if (_resourceLoader) {
        _resourceLoader->unloadAndStop();
        _resourceLoader.reset();
    }
    if (_em) {
        _em->dispose();
        _em.reset();
    }
}

void BaseResource::failLoad(const std::string& message) {
    lastError_ = message;
    Debug::ERROR(message);
    ResourceEvent e(ResourceEvent::LOAD_ERROR, false, message);
    dispatchEvent(e);
}

} // namespace pellix
