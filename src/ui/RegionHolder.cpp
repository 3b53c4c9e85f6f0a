/*
 * Shows one region of the map as a swipeable item and passes taps on it to the region menu. lock
 * chooses the picture and, for a region that has just been unlocked, lays a lock picture over it.
 * unlockRegionTween fades that overlay out and clears the session flag when it is done, so that
 * the next lock call does not bring it back. The menu is held as a plain pointer, which dispose
 * clears.
 */
#include "ui/RegionHolder.h"

#include "kit/GameSoundManager.h"
#include "manager/GlobalValue.h"
#include "manager/MenuSession.h"
#include "manager/PlayerProManager.h"
#include "pellix/resource/ImageResource.h"
#include "pellix/resource/ResourceManager.h"
#include "platform/display/Image.h"
#include "platform/display/TouchEvent.h"
#include "platform/display/Tween.h"
#include "platform/display/Tweener.h"
#include "ui/RegionMenu.h"

namespace pondaro {

namespace {
// The picture is centred on the touch rectangle.
constexpr float PICTURE_X =
    RegionHolder::TOUCH_RECT.x + RegionHolder::TOUCH_RECT.width / 2 - RegionHolder::REGION_IMG_WIDTH / 2;
constexpr float PICTURE_Y =
    RegionHolder::TOUCH_RECT.y + RegionHolder::TOUCH_RECT.height / 2 - RegionHolder::REGION_IMG_HEIGHT / 2;
} // namespace

RegionHolder::RegionHolder(RegionMenu* menu, int regionIndex)
    : SwipeableItem(nullptr), menu_(menu), regionIndex_(regionIndex) {}

void RegionHolder::init() {
    SwipeableItem::init();
    setTouchable(true);
    _em->addEventListener(this, platform::TouchEvent::TOUCH, [this](platform::Event& e) { onTouch(e); });
}

// Gives null when the manager, the atlas or the picture is absent, so callers test the result
// before placing it.
std::shared_ptr<platform::Image> RegionHolder::regionImage(const std::string& name) const {
    auto atlas =
        GlobalValue::resManager ? GlobalValue::resManager->getReferenceAs<pellix::ImageResource>("regionMap") : nullptr;
    return atlas ? atlas->getResource(name) : nullptr;
}

void RegionHolder::place(const std::shared_ptr<platform::Image>& image) {
    image->setWidth(REGION_IMG_WIDTH);
    image->setHeight(REGION_IMG_HEIGHT);
    image->setX(PICTURE_X);
    image->setY(PICTURE_Y);
    addChild(image);
}

// Rebuilds the item from scratch on each call, so it can be used again for another region or
// state.
void RegionHolder::lock(bool locked, int regionIndex) {
    locked_ = locked;
    regionIndex_ = regionIndex;
    if (picture_) picture_->removeFromParent(true);
    if (lockOver_) {
        // A fade that is still running is stopped before its target is taken down.
        platform::Tweener::main().killTweensOf(lockOver_.get());
        lockOver_->removeFromParent(true);
    }
    picture_.reset();
    lockOver_.reset();
    // With a table of 5 regions, index 3 shows "MapNavigation_level3" and index 6 falls back to
    // "MapNavigation_level8". Without a menu the count is 0, so every positive index takes the
    // fallback.
    int known = menu_ ? menu_->regionTableCount() : 0;
    if (locked)
        pictureName_ = "MapNavigation_level_lock";
    else if (regionIndex <= known)
        pictureName_ = "MapNavigation_level" + std::to_string(regionIndex);
    else
        pictureName_ = "MapNavigation_level8";
    picture_ = regionImage(pictureName_);
    if (picture_) place(picture_);
    auto& ppm = GlobalValue::playerProManager;
    // Needs both the player's state and the session flag, and applies to the newly unlocked region
    // alone. The overlay is added after the region picture so that it covers it.
    if (!locked && ppm && ppm->unlockNewRegion() && MenuSession::get().unlockNewRegion &&
        regionIndex == ppm->unlockRegionIndex()) {
        lockOver_ = regionImage("MapNavigation_level_lock");
        if (lockOver_) place(lockOver_);
    }
}

void RegionHolder::unlockRegionTween(double duration) {
    if (!lockOver_) return;
    auto over = lockOver_;
    std::weak_ptr<platform::DisplayObject> weak = weak_from_this();
    auto tween = platform::Tweener::main().to(over, duration, {{"alpha", 0.0}});
    tween->onComplete([weak, over] {
        auto self = std::static_pointer_cast<RegionHolder>(weak.lock());
        if (!self || self->disposed_) return;
        over->removeFromParent(true);
        // A lock call during the fade may have installed a new overlay, so the member is cleared
        // only if it is still the one that faded.
        if (self->lockOver_ == over) self->lockOver_.reset();
        MenuSession::get().unlockNewRegion = false;
    });
}

platform::DisplayObject* RegionHolder::hitTest(const platform::Point& p, bool forTouch) {
    const auto& r = TOUCH_RECT;
    // The comparisons are strict, so a point exactly on the rectangle's edge misses. Inside it the
    // base class decides.
    if (!(p.x > r.x && p.x < r.x + r.width && p.y > r.y && p.y < r.y + r.height)) return nullptr;
    return SwipeableItem::hitTest(p, forTouch);
}

void RegionHolder::onTouch(platform::Event& event) {
    auto* touchEvent = platform::TouchEvent::from(event);
    if (!touchEvent) return;
    const platform::Touch* touch = touchEvent->getTouch(this, platform::TouchPhase::Ended);
    // A touch that ends while _swipeState is set belongs to a swipe and does not count as a tap.
    if (!touch || _swipeState || !menu_) return;
    GameSoundManager::playSound(GameSoundManager::SFX_BUTTON_PRESS);
    menu_->holderTapped(*this);
}

void RegionHolder::dispose() {
    if (disposed_) return;
    // The fade is stopped while lockOver_ still points to its target. With menu_ cleared below, a
    // late touch returns early in onTouch.
    if (lockOver_) platform::Tweener::main().killTweensOf(lockOver_.get());
    picture_.reset();
    lockOver_.reset();
    menu_ = nullptr;
    SwipeableItem::dispose();
}

} // namespace pondaro
