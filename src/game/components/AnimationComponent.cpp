/*
 * Shows one bird clip at a time and chains the next one when a cycle ends. Single clips and lists
 * are centred by start() and listen for COMPLETE; the handler then plays the next clip of the
 * list, the requested follow-up or "idle". Every entry point calls remove() first, which clears
 * the display and any waiting list but leaves the state text as it was.
 */
#include "game/components/AnimationComponent.h"

#include "game/objects/SpecialSupport.h"
#include "pellix/display/Animation.h"
#include "platform/display/MovieClip.h"

namespace pondaro {

AnimationComponent::AnimationComponent() = default;
AnimationComponent::~AnimationComponent() = default;

// Changes the text only; the clip on display stays.
void AnimationComponent::setState(const std::string& state) {
    if (_state != state) _state = state;
}

std::string AnimationComponent::birdName() const { return parent() ? parent()->name() : std::string(); }

std::shared_ptr<pellix::Animation> AnimationComponent::birdClip(const std::string& animationName) const {
    return special::animation(RESOURCE, birdName() + "_" + animationName);
}

// The shift is relative, so this must run once per placement: a clip 80 wide at x 10 moves to -30,
// and a second call would move it to -70.
void AnimationComponent::start(const std::shared_ptr<pellix::Animation>& clip) {
    // Centred on top of any shift the bird gave it for mirroring.
    clip->setX(clip->x() - clip->width() / 2);
    clip->setY(clip->y() - clip->height() / 2);
    addChild(clip);
    clip->setTouchable(false);
    clip->setLoop(true);
}

void AnimationComponent::playAnimation(std::shared_ptr<pellix::Animation> clip, const std::string& nextState) {
    remove();
    if (!clip) return;
    _state = clip->name();
    _currentAnim = clip;
    start(clip);
    clip->addEventListener(platform::MovieClip::COMPLETE, this, [this](platform::Event&) { onSingleComplete(); });
    clip->gotoAndPlay(0);
    _nextState = nextState;
}

// playAnimation's default resets the follow-up to "idle", so a requested follow-up plays one cycle
// and idle then repeats itself. A clip the pack lacks ends the chain with nothing shown.
void AnimationComponent::onSingleComplete() {
    if (_currentAnim) _currentAnim->removeEventListener(platform::MovieClip::COMPLETE, this);
    playAnimation(birdClip(_nextState));
}

void AnimationComponent::playAnimationList(std::vector<std::shared_ptr<pellix::Animation>> clips) {
    remove();
    // Null clips at the front are skipped; one further back is skipped when its turn comes.
    _animArr = std::move(clips);
    while (!_animArr.empty() && !_animArr.front()) _animArr.erase(_animArr.begin());
    if (_animArr.empty()) return;
    auto clip = _animArr.front();
    _animArr.erase(_animArr.begin());
    _currentAnim = clip;
    _state = clip->name();
    start(clip);
    clip->addEventListener(platform::MovieClip::COMPLETE, this, [this](platform::Event&) { onListComplete(); });
    clip->gotoAndPlay(0);
}

void AnimationComponent::onListComplete() {
    if (_currentAnim) _currentAnim->removeEventListener(platform::MovieClip::COMPLETE, this);
    if (!_animArr.empty()) {
        // The waiting clips are moved out first, since playAnimationList starts with remove(),
        // which would release and clear them.
        auto rest = std::move(_animArr);
        playAnimationList(std::move(rest));
    } else {
        playAnimation(birdClip("idle"));
    }
}

void AnimationComponent::showClip(std::shared_ptr<pellix::Animation> clip) {
    remove();
    if (!clip) return;
    clip->setX(clip->x() - clip->width() / 2);
    clip->setY(clip->y() - clip->height() / 2);
    clip->setLoop(false);
    clip->setTouchable(false);
    addChild(clip);
    _currentAnim = clip;
    _state = clip->name();
    clip->gotoAndPlay(0);
}

void AnimationComponent::remove() {
    // The clips left of a list go back to their pool too.
    for (auto& clip : _animArr)
        if (clip) clip->remove();
    _animArr.clear();
    if (_currentAnim) _currentAnim->remove();
    // Listeners are stripped before the clip is released, so a reused clip cannot call back into
    // this component.
    while (numChildren() > 0) {
        auto child = getChildAt(0);
        child->removeEventListeners();
        removeChild(child.get());
        if (auto* clip = dynamic_cast<pellix::Animation*>(child.get())) clip->remove();
    }
    _currentAnim.reset();
}

void AnimationComponent::dispose() {
    remove();
    platform::Sprite::dispose();
}

} // namespace pondaro
