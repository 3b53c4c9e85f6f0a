/*
 * Builds a clip's layers from its XML element, keeps them on a common frame and tracks which
 * elements are on show under which name. The layers do the showing and hiding and report back
 * through elementShown and elementHidden. While playing, render first hands the current frame to
 * the layers, then draws, then counts on, whereas the goto methods update the layers at once.
 * Removing a part also takes it out of the keyframe lists, because a layer would otherwise bring
 * it back.
 */
#include "pellix/display/VffClip.h"

#include <algorithm>

#include "pellix/display/Layer.h"
#include "pellix/resource/VffResource.h"
#include "platform/Xml.h"

namespace pellix {

std::shared_ptr<VffClip> VffClip::create(std::shared_ptr<platform::XmlDocument> document, pugi::xml_node clipElement,
                                         VffResource* resource) {
    // Building waits for make_shared to finish: weak_from_this yields nothing inside a
    // constructor, and the layers call back into the clip while they are being set up.
    auto clip = std::make_shared<VffClip>(std::move(document), clipElement, resource);
    clip->build();
    return clip;
}

VffClip::VffClip(std::shared_ptr<platform::XmlDocument> document, pugi::xml_node clipElement, VffResource* resource)
    : document_(std::move(document)), element_(clipElement), resource_(resource),
      resourceLife_(resource ? resource->lifeToken() : platform::LivenessToken::Watch()),
      clipName_(clipElement.attribute("name").value()) {}

VffClip::~VffClip() = default;

void VffClip::build() {
    // resource_ is a plain pointer, so the token is asked before it is used. Without a live
    // resource the clip has no layers and one frame.
    if (!resource_ || resourceLife_.expired()) return;
    auto layerElements = platform::xml::children(element_);
    // The first layer element is drawn on top, so the last one is added first.
    for (auto it = layerElements.rbegin(); it != layerElements.rend(); ++it) {
        auto layer = std::make_shared<Layer>(this);
        addChild(layer);
        layers_.push_back(layer);
        // The longest layer sets the length: layers of 10 and 24 frames make a clip of 24.
        totalFrames_ = std::max(totalFrames_, layer->setData(*it, *resource_));
    }
}

std::shared_ptr<platform::DisplayObject> VffClip::getProperty(const std::string& name) const {
    auto it = properties_.find(name);
    return it == properties_.end() ? nullptr : it->second;
}

int VffClip::labelFrame(const std::string& label) const {
    auto it = labels_.find(label);
    return it == labels_.end() ? 0 : it->second;
}

int VffClip::targetOf(const std::string& label) const {
    int frame = labelFrame(label);
    return frame == 0 ? 1 : frame;
}

std::shared_ptr<VffClip> VffClip::clone() const {
    // dispose empties element_, so a disposed clip can't be cloned either.
    if (!resource_ || resourceLife_.expired() || !element_) return nullptr;
    return resource_->buildClip(element_);
}

platform::DisplayObjectContainer* VffClip::realParent() const {
    auto* p = parent();
    if (auto* layer = dynamic_cast<Layer*>(p)) return layer->clip();
    return p;
}

void VffClip::jump(int frame) {
    currentFrame_ = frame;
    auto layers = layers_;
    for (auto& layer : layers) {
        layer->gotoAndStop(frame);
        // Updating here rather than at the next render makes the parts of the new frame available
        // through getProperty as soon as the jump returns. A jump to the frame last updated
        // changes nothing.
        layer->updateAllState();
    }
}

void VffClip::gotoAndStop(int frame) {
    isPlaying_ = false;
    jump(frame);
}

void VffClip::gotoAndStop(const std::string& label) { gotoAndStop(targetOf(label)); }

void VffClip::gotoAndPlay(int frame) {
    isPlaying_ = true;
    framePreset_ = true;
    jump(frame);
}

void VffClip::gotoAndPlay(const std::string& label) { gotoAndPlay(targetOf(label)); }

void VffClip::render(platform::Painter& painter, const platform::Matrix& parentMatrix, float parentAlpha) {
    auto keep = weak_from_this().lock();
    for (auto& layer : layers_) layer->gotoAndStop(currentFrame_);
    platform::Sprite::render(painter, parentMatrix, parentAlpha);
    if (!isPlaying_) return;
    // The first render after gotoAndPlay doesn't count on. After gotoAndPlay(5) it leaves the
    // counter at 5, and the second render moves it to 6.
    if (framePreset_) {
        framePreset_ = false;
        return;
    }
    // In a clip of 24 frames, 24 goes to 25 and wraps to 1, as does a preset frame beyond the end.
    if (++currentFrame_ > totalFrames_) currentFrame_ = 1;
}

platform::DisplayObjectContainer::Ptr VffClip::removeChild(platform::DisplayObject* child, bool dispose) {
    if (!child || child == this || !contains(child)) return nullptr;
    // Dropping the child from the lists can release its last references; this one keeps it alive
    // to be returned.
    auto keep = child->weak_from_this().lock();
    platform::DisplayObjectContainer::removeChild(child, dispose);
    for (auto& layer : layers_) {
        if (!layer->contains(child)) continue;
        layer->removeFromDisplayList(child);
        layer->removeChild(child, dispose);
        // A disposed part must not be found by its name any more.
        if (dispose) forgetElement(child);
        break;
    }
    return keep;
}

void VffClip::removeFromParent(bool dispose) {
    auto keep = weak_from_this().lock();
    // Going through the owning clip matters: if only the layer let go of this clip, its next
    // update would find it still listed but no longer a child, and add it again.
    if (auto* owner = realParent())
        owner->removeChild(this, dispose);
    else if (dispose)
        this->dispose();
}

void VffClip::elementShown(const std::shared_ptr<platform::DisplayObject>& object) {
    shown_.push_back(object);
    properties_[object->name()] = object;
}

void VffClip::elementHidden(const platform::DisplayObject* object) {
    auto it = std::find_if(shown_.begin(), shown_.end(), [&](const auto& p) { return p.get() == object; });
    if (it != shown_.end()) shown_.erase(it);
    properties_.erase(object->name());
}

void VffClip::forgetElement(const platform::DisplayObject* object) {
    auto it = std::find_if(shown_.begin(), shown_.end(), [&](const auto& p) { return p.get() == object; });
    if (it != shown_.end()) shown_.erase(it);
    // Compares objects, not names, so a property of the same name that now holds another object
    // survives.
    for (auto p = properties_.begin(); p != properties_.end();) {
        if (p->second.get() == object)
            p = properties_.erase(p);
        else
            ++p;
    }
}

void VffClip::dispose() {
    if (isDisposed()) return;
    auto layers = layers_;
    for (auto& layer : layers) layer->dispose();
    shown_.clear();
    properties_.clear();
    element_ = pugi::xml_node();
    document_.reset();
    platform::Sprite::dispose();
}

} // namespace pellix
