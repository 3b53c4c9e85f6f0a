#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "platform/LivenessToken.h"
#include "platform/Xml.h"
#include "platform/display/Sprite.h"

namespace pellix {

class Layer;
class VffResource;

// A menu timeline: layers of keyframes, stepped one frame per drawn frame. Every element on
// show is reachable by its instance name (getProperty), the way menus read their parts.
class VffClip : public platform::Sprite {
public:
    // Declared for the menus; no clip sends it, and a playing clip loops without end.
    static constexpr const char* FINIAL_EVENT = "finialevent";

    // Builds the clip from its element of the main XML (the document keeps the element alive).
    static std::shared_ptr<VffClip> create(std::shared_ptr<platform::XmlDocument> document, pugi::xml_node clipElement,
                                           VffResource* resource);
    VffClip(std::shared_ptr<platform::XmlDocument> document, pugi::xml_node clipElement, VffResource* resource);
    ~VffClip() override;

    const std::string& clipName() const { return clipName_; }
    bool isPlaying() const { return isPlaying_; }
    void setIsPlaying(bool v) { isPlaying_ = v; }
    int totalFrames() const { return totalFrames_; }
    int currentFrame() const { return currentFrame_; }
    bool framePreset() const { return framePreset_; }

    // The elements on show in all layers, in the order they came on show. (The layers
    // themselves are the container's children, see layers().)
    const std::vector<std::shared_ptr<platform::DisplayObject>>& children() const { return shown_; }
    // Bottom-most first.
    const std::vector<std::shared_ptr<Layer>>& layers() const { return layers_; }

    // The element on show under an instance name, or nullptr.
    std::shared_ptr<platform::DisplayObject> getProperty(const std::string& name) const;
    template <class T>
    std::shared_ptr<T> getPropertyAs(const std::string& name) const {
        return std::dynamic_pointer_cast<T>(getProperty(name));
    }
    bool hasProperty(const std::string& name) const { return properties_.count(name) != 0; }
    const std::map<std::string, std::shared_ptr<platform::DisplayObject>>& properties() const { return properties_; }

    void setLabelFrame(const std::string& label, int frame) { labels_[label] = frame; }
    // The label's frame, or 0 when it is unknown.
    int labelFrame(const std::string& label) const;
    const std::map<std::string, int>& labels() const { return labels_; }

    // A new clip of the same element and resource, at frame 1, with new objects (nullptr once
    // the resource is gone).
    std::shared_ptr<VffClip> clone() const;
    // The clip owning the layer this clip sits in; otherwise the parent.
    platform::DisplayObjectContainer* realParent() const;

    void stop() { isPlaying_ = false; }
    void play() { isPlaying_ = true; }
    // A label that is unknown (or names frame 0) means frame 1. Frames are not range-checked.
    void gotoAndStop(int frame);
    void gotoAndStop(const std::string& label);
    void gotoAndPlay(int frame);
    void gotoAndPlay(const std::string& label);

    // Sets the layers to the current frame, draws them (each updates after drawing), advances.
    void render(platform::Painter& painter, const platform::Matrix& parentMatrix, float parentAlpha) override;

    using platform::DisplayObjectContainer::removeChild;
    // For a child anywhere inside: the first layer holding it drops it from all of its
    // keyframes for good and removes it, disposing it when asked (the name lookup then forgets
    // it too). Answers the child.
    Ptr removeChild(platform::DisplayObject* child, bool dispose = false) override;
    // Leaves the owning clip for good when it sits in one of its layers.
    void removeFromParent(bool dispose = false) override;
    void dispose() override;

    // Book-keeping of the layers.
    void elementShown(const std::shared_ptr<platform::DisplayObject>& object);
    // Takes the object out of the list and deletes the property of its name.
    void elementHidden(const platform::DisplayObject* object);
    // Takes the object out of the list and out of every property that holds it.
    void forgetElement(const platform::DisplayObject* object);

private:
    void build();
    int targetOf(const std::string& label) const;
    void jump(int frame);

    std::shared_ptr<platform::XmlDocument> document_;
    pugi::xml_node element_;
    VffResource* resource_;
    platform::LivenessToken::Watch resourceLife_;
    std::string clipName_;
    int totalFrames_ = 1;
    bool isPlaying_ = true;
    bool framePreset_ = false;
    int currentFrame_ = 1;
    std::vector<std::shared_ptr<Layer>> layers_;
    std::map<std::string, int> labels_;
    std::vector<std::shared_ptr<platform::DisplayObject>> shown_;
    std::map<std::string, std::shared_ptr<platform::DisplayObject>> properties_;
};

} // namespace pellix
