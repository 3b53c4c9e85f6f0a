/*
 * Gives a scene its resource list and its own listener book, and takes the book down before the
 * display container.
 */
#include "pellix/scene/BaseScene.h"

#include "platform/Device.h"

namespace pellix {

BaseScene::BaseScene(ResourceList resources) : _resource(std::move(resources)), _em(std::make_unique<EventManager>()) {}

BaseScene::~BaseScene() {
    // Still set here when dispose() has not run, as dispose() resets the pointer.
    if (_em) _em->dispose();
}

void BaseScene::dispose() {
    if (isDisposed()) return;
    if (_em) {
        _em->dispose();
        _em.reset();
    }
    platform::Sprite::dispose();
    platform::Device::releaseFreedMemory();
}

} // namespace pellix
