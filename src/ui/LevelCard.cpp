/*
 * Shows one level as a number with stars or as a locked face, and opens the level's intro when
 * tapped. setData copies the level's state into the card and then sets the visible parts to match;
 * init calls it for the level given to the constructor. A touch is caught by hitTest, bubbles up
 * to onTouch, and an unlocked card passes its level on through MenuSession.
 */
#include "ui/LevelCard.h"

#include "kit/GameSoundManager.h"
#include "kit/Navigator.h"
#include "manager/MenuSession.h"
#include "manager/StatsTrackingManager.h"
#include "objects/LevelObject.h"
#include "pellix/debug/Debug.h"
#include "pellix/display/VffClip.h"
#include "platform/ScriptValue.h"
#include "platform/display/TouchEvent.h"
#include "ui/base/BaseUI.h"

namespace pondaro {

LevelCard::LevelCard(std::shared_ptr<pellix::VffClip> clip, std::shared_ptr<LevelObject> level, int position)
    : SwipeableItem(std::move(clip)), position_(position), level_(std::move(level)) {}

void LevelCard::init() {
    _comps = {"level_bg", "num_mc", "star_group"};
    SwipeableItem::init();
    setTouchable(true);
    _em->addEventListener(this, platform::TouchEvent::TOUCH, [this](platform::Event& e) { onTouch(e); });
    // Without a level the card keeps its defaults, locked with number 0.
    if (level_) setData(level_);
}

void LevelCard::setData(const std::shared_ptr<LevelObject>& level) {
    level_ = level;
    if (!level_) return;
    number_ = platform::script::toInt32(platform::script::toNumber(MenuSession::transformLevelName(level_->name)));
    locked_ = level_->locked;
    starNum_ = level_->starNum;
    auto stars = componentAs<pellix::VffClip>("star_group");
    auto num = componentAs<pellix::VffClip>("num_mc");
    auto face = component("level_bg");
    // The early return leaves number and stars hidden, so the unlocked path has to show them again
    // when a card is refilled.
    if (locked_) {
        if (stars) stars->setVisible(false);
        if (num) num->setVisible(false);
        BaseUI::showPartFrame(face.get(), 2);
        return;
    }
    if (stars) stars->setVisible(true);
    if (num) {
        num->setVisible(true);
        BaseUI::setPartText(num->getProperty("level_num").get(), std::to_string(number_));
    }
    BaseUI::showPartFrame(face.get(), 1);
    // Frame 1 an earned star, frame 2 one still to earn; a count out of range shows all three.
    int earned = (starNum_ >= 0 && starNum_ <= 3) ? starNum_ : 3;
    // With two stars earned, star1 and star2 get frame 1 and star3 gets frame 2.
    for (int s = 1; s <= 3 && stars; ++s)
        BaseUI::showPartFrame(stars->getProperty("star" + std::to_string(s)).get(), s <= earned ? 1 : 2);
}

platform::DisplayObject* LevelCard::hitTest(const platform::Point& p, bool forTouch) {
    // The card's own flags are checked here because the call below passes false and so is no
    // longer a touch test.
    if (forTouch && (!visible() || !touchable())) return nullptr;
    // The innermost drawing under the point, so the touch bubbles up through the card's clip.
    return SwipeableItem::hitTest(p, false);
}

void LevelCard::onTouch(platform::Event& event) {
    auto* touchEvent = platform::TouchEvent::from(event);
    // Only a lifted finger counts, and not while _swipeState is set, so a swipe ending on a card
    // does not open its level.
    if (!touchEvent || !touchEvent->getTouch(this, platform::TouchPhase::Ended) || _swipeState || !level_) return;
    if (locked_) {
        pellix::Debug::LOG("This Level is locked.");
        return;
    }
    GameSoundManager::playSound(GameSoundManager::SFX_BUTTON_PRESS);
    // Set before the menu change, so the choice is already in place when the intro opens.
    MenuSession::get().selectLevelObj = level_;
    Navigator::get().changeMenu("introMenu/Intro");
    StatsTrackingManager::milestone("ui_nav_level_select", number_);
}

void LevelCard::dispose() {
    if (disposed_) return;
    // With level_ empty, onTouch ignores any later touch.
    level_.reset();
    SwipeableItem::dispose();
}

} // namespace pondaro
