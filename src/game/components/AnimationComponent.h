#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/display/Sprite.h"

namespace pellix {
class Animation;
}

namespace pondaro {

// The clip a bird shows; after one cycle of any clip it plays the bird's "idle" clip.
class AnimationComponent : public platform::Sprite {
public:
    AnimationComponent();
    ~AnimationComponent() override;

    const std::string& state() const { return _state; }
    // Changes only when the value differs.
    void setState(const std::string& state);
    void playAnimation(const std::string& clip, const std::string& nextState = "idle");
    void playAnimationList(const std::vector<std::string>& clips);
    void remove();
    void dispose() override;

protected:
    std::string _state = "idle";
    std::string _nextState = "idle";
    std::shared_ptr<pellix::Animation> _currentAnim;
    std::vector<std::shared_ptr<pellix::Animation>> _animArr;
};

} // namespace pondaro
