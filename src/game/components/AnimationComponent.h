#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/display/Sprite.h"

namespace pellix {
class Animation;
}

namespace pondaro {

// The clip a bird shows; after one cycle of any clip it plays the bird's "idle" clip. Clip ids
// come from the parent bird's name ("hummingbird_2x" + "_" + animation).
class AnimationComponent : public platform::Sprite {
public:
    static inline const std::string RESOURCE = "BirdAnimation";

    AnimationComponent();
    ~AnimationComponent() override;

    const std::string& state() const { return _state; }
    // Changes only when the value differs.
    void setState(const std::string& state);
    void playAnimation(std::shared_ptr<pellix::Animation> clip, const std::string& nextState = "idle");
    void playAnimationList(std::vector<std::shared_ptr<pellix::Animation>> clips);
    // Puts a clip in place as it is (the bird's exit): state = its name, nothing follows it.
    void showClip(std::shared_ptr<pellix::Animation> clip);
    void remove();
    void dispose() override;

    const std::shared_ptr<pellix::Animation>& currentAnim() const { return _currentAnim; }
    // The parent bird's name ("" without a parent).
    std::string birdName() const;
    // A clip of the bird's own, or null when the pack lacks it.
    std::shared_ptr<pellix::Animation> birdClip(const std::string& animationName) const;

protected:
    void start(const std::shared_ptr<pellix::Animation>& clip);
    void onSingleComplete();
    void onListComplete();

    std::string _state = "idle";
    std::string _nextState = "idle";
    std::shared_ptr<pellix::Animation> _currentAnim;
    std::vector<std::shared_ptr<pellix::Animation>> _animArr;
};

} // namespace pondaro
