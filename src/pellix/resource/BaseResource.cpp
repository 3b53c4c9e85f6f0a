/*
 * Carries a resource through the loading of one file. loadFile() subscribes to the loader through
 * the listener book, passes progress on as the resource's own event and gives the finished content
 * to the caller's handler, whose answer decides between the completion and the error event.
 * dispose() stops the loader and closes the book.
 */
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
    // Set before the teardown, so a call that comes back in meanwhile returns at once.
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

void BaseResource::loadFile(const std::string& path, const char* loaderType, ContentHandler accept) {
    if (!_resourceLoader) _resourceLoader = std::make_shared<ResourceLoader>(path, loaderType);
    // The loader is reused between calls; listeners left from an earlier call would run the old
    // handler as well.
    _em->removeAllListener();
    _em->addEventListener(_resourceLoader, ResourceEvent::LOAD_PROGRESS, [this](platform::Event& e) {
        ResourceEvent progress(ResourceEvent::LOAD_PROGRESS, false, e.data());
        dispatchEvent(progress);
    });
    _em->addEventListener(_resourceLoader, ResourceEvent::LOAD_COMPLETE,
                          [this, accept = std::move(accept)](platform::Event&) {
                              // The dispatch holds this listener while it runs, so accept outlives the removal.
                              _em->removeAllListener();
                              // Taken before unloadAndStop(), which empties the loader's content.
                              std::string content = _resourceLoader->takeContent();
                              _resourceLoader->unloadAndStop();
                              std::string why;
                              if (!accept(std::move(content), why)) {
                                  failLoad(why);
                                  return;
                              }
                              // Reached only once the handler has accepted the content, so an
                              // earlier error stays readable until a load succeeds.
                              lastError_.clear();
                              ResourceEvent done(ResourceEvent::LOAD_COMPLETE);
                              dispatchEvent(done);
                          });
    _em->addEventListener(_resourceLoader, ResourceEvent::LOAD_ERROR, [this, path](platform::Event& e) {
        // Removed before the failure is announced: a subscriber may start a new load from that
        // event, and removing afterwards would drop its new listeners.
        _em->removeAllListener();
        const std::string* why = e.dataAs<std::string>();
        failLoad(why ? *why : "Cannot load " + path);
    });
    _resourceLoader->load(loaderType, path);
}

} // namespace pellix
