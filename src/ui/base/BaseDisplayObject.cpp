/*
 * Puts an art clip on a sprite and binds the clip's children by the names a subclass lists in
 * _comps. Binding happens in init(), so the list must be complete by then, and lookups afterwards
 * go through the _components map. dispose() ends the listeners, the bindings and the clip.
 */
#include "ui/base/BaseDisplayObject.h"

#include "pellix/display/Animation.h"
#include "pellix/display/VffClip.h"

namespace pondaro {

BaseDisplayObject::BaseDisplayObject(std::shared_ptr<pellix::VffClip> clip)
    : _bg(std::move(clip)), _em(std::make_unique<pellix::EventManager>()) {}

BaseDisplayObject::~BaseDisplayObject() = default;

void BaseDisplayObject::init() {
    if (_bg) addChild(_bg);
    createComponents();
}

void BaseDisplayObject::createComponents(bool changeContainer) {
    for (const auto& name : _comps) {
        auto child = _bg ? _bg->getProperty(name) : nullptr;
        // A name the clip lacks is skipped without an error; unboundNames() reports it afterwards.
        if (!child) continue;
        bindComponent(name, child);
        if (changeContainer) addChild(child);
    }
}

void BaseDisplayObject::bindComponent(const std::string& name, const std::shared_ptr<platform::DisplayObject>& child) {
    _components[name] = child;
    child->setTouchable(false);
}

void BaseDisplayObject::nullComponents() {
    _components.clear();
    _comps.clear();
}

std::shared_ptr<platform::DisplayObject> BaseDisplayObject::component(const std::string& name) const {
    auto it = _components.find(name);
    return it == _components.end() ? nullptr : it->second;
}

std::vector<std::string> BaseDisplayObject::unboundNames() const {
    std::vector<std::string> out;
    for (const auto& name : _comps)
        if (!_components.count(name)) out.push_back(name);
    return out;
}

void BaseDisplayObject::removeAllChildren() {
    // Each pass takes the child at index 0, because every removal moves the rest down by one.
    while (numChildren() > 0) {
        auto child = getChildAt(0);
        if (auto anim = std::dynamic_pointer_cast<pellix::Animation>(child)) {
            // The shared pointer keeps the animation alive through its own clean-up and the
            // removal.
            anim->onRemoved();
            anim->dispose();
            removeChild(anim.get());
        } else {
            removeChild(child.get(), true);
        }
    }
}

void BaseDisplayObject::dispose() {
    if (disposed_) return;
    // Set before the clean-up, so a nested call returns at once.
    disposed_ = true;
    if (_em) _em->dispose();
    nullComponents();
    platform::Sprite::dispose();
    _bg.reset();
}

} // namespace pondaro
