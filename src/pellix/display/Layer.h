#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "pellix/display/DisplayList.h"
#include "platform/display/Sprite.h"

namespace pellix {

class VffClip;
class VffResource;

// One layer of a menu timeline: keyframes with their display lists, and the tweens between
// them. It shows the elements of the keyframe that governs its frame.
class Layer : public platform::Sprite {
public:
    explicit Layer(VffClip* clip) : clip_(clip) {}

    // Builds the keyframes from the layer element; answers the frame count. Ends on frame 1.
    int setData(pugi::xml_node layerElement, VffResource& resource);
    // Only sets the frame the layer must show.
    void gotoAndStop(int frame) { currentFrame_ = frame; }
    // Updates the layer when its frame differs from that of the last update.
    void updateAllState();
    void render(platform::Painter& painter, const platform::Matrix& parentMatrix, float parentAlpha) override;
    // Drops the object from every keyframe list, so it never comes back.
    void removeFromDisplayList(const platform::DisplayObject* object);
    // Disposes each object of every keyframe list once, then itself.
    void dispose() override;

    VffClip* clip() const { return clip_; }
    int frameCount() const { return frameCount_; }
    int currentFrame() const { return currentFrame_; }
    int previousFrame() const { return previousFrame_; }
    // Keyframe numbers in ascending order.
    std::vector<int> keyframes() const;
    const DisplayList* keyframeList(int number) const;
    const std::map<int, std::string>& scripts() const { return scripts_; }
    std::shared_ptr<platform::DisplayObject> libraryObject(const std::string& instanceName) const;
    size_t tweenCount() const { return tweens_.size(); }

private:
    struct TweenValues {
        int frame = 0;
        float x = 0, y = 0, scaleX = 0, scaleY = 0, alpha = 0, rotation = 0;
    };
    struct Tween {
        TweenValues start, end;
        std::shared_ptr<platform::DisplayObject> object;
    };

    void update(int frame);
    void place(platform::DisplayObject& object, const DisplayList::Placement& p);
    std::shared_ptr<platform::DisplayObject> makeObject(pugi::xml_node element, VffResource& resource);

    VffClip* clip_;
    int frameCount_ = 1;
    int previousFrame_ = 0;
    int currentFrame_ = 1;
    const DisplayList* previousList_ = nullptr;
    int previousKeyframe_ = INT32_MIN; // none
    std::map<std::string, std::shared_ptr<platform::DisplayObject>> library_;
    std::map<int, std::string> scripts_;
    std::map<int, DisplayList> keyframes_;
    std::vector<Tween> tweens_;
    DisplayList empty_;
};

} // namespace pellix
