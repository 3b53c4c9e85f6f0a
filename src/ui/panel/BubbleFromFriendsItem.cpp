/*
 * Turns a friend's qid into a name, a picture and a ball, and hands that ball to the level when it
 * is touched. update() is the way in: it locks the slot, clears it through empty(), or fills the
 * parts and sets _holding last. A touch on the ball button passes _color and _qid to the current
 * LevelScreen, then empties the slot and closes the panel. init() has to come first, because it
 * names the clip parts that the other methods look up.
 */
#include "ui/panel/BubbleFromFriendsItem.h"

#include "engine/models/FriendBubble.h"
#include "game/world/GameGlobal.h"
#include "manager/GlobalValue.h"
#include "manager/PlayerProManager.h"
#include "pellix/display/ImageLoader.h"
#include "pellix/display/VffClip.h"
#include "platform/display/TextField.h"
#include "ui/LevelScreen.h"
#include "ui/SendBonusMenu.h"
#include "ui/base/BaseUI.h"
#include "ui/components/FriendName.h"
#include "ui/panel/BubbleFromFriendsPanel.h"

namespace pondaro {

namespace {
// A null part and a part of another type both give null, so callers need only one test.
std::shared_ptr<pellix::VffClip> asClip(const std::shared_ptr<platform::DisplayObject>& o) {
    return std::dynamic_pointer_cast<pellix::VffClip>(o);
}
} // namespace

void BubbleFromFriendsItem::init() {
    _comps = {"button_bff_ball", "friend_name_txt", "bff_image", "lockSlot"};
    Component::init();
    if (auto button = asClip(component("button_bff_ball")))
        if (auto ball = button->getPropertyAs<pellix::VffClip>("ball")) {
            // The ball takes the constructor's colour at once but stays hidden until update() has
            // a bubble to show.
            ball->gotoAndStop(SendBonusMenu::ballFrame(_color));
            ball->setVisible(false);
        }
    if (auto lock = component("lockSlot")) lock->setVisible(false);
    if (auto image = asClip(component("bff_image"))) image->gotoAndStop(1);
    BaseUI::setPartText(component("friend_name_txt").get(), "");
    // Keeps the authored size, so that each name is fitted from it and not from a size already
    // shrunk for an earlier name. It stays 0 without a field, and showName() then writes plain
    // text.
    if (auto* field = friendname::fieldOf(component("friend_name_txt").get())) nameSize_ = field->fontSize();
}

void BubbleFromFriendsItem::update(const std::string& qid, const std::string& color, bool holding, bool locked) {
    auto lock = component("lockSlot");
    // Locking returns before name, picture, _qid and _color are touched; with _holding false the
    // slot counts as unused and ignores touches.
    if (locked) {
        _locked = true;
        _holding = false;
        if (lock) lock->setVisible(true);
        return;
    }
    _locked = false;
    if (lock) lock->setVisible(false);
    _qid = qid;
    std::string name, picture, type = "0";
    // Placeholder friends have no player record: their name and picture come from the runtime
    // configuration, and type stays "0", which keeps the colour passed in.
    if (qid == BubbleFromFriendsPanel::PLACEHOLDER_1 || qid == BubbleFromFriendsPanel::PLACEHOLDER_2) {
        name = BubbleFromFriendsPanel::placeholderInfo("bffName", qid);
        picture = BubbleFromFriendsPanel::placeholderInfo("bffImage", qid);
    } else {
        auto& profile = GlobalValue::playerProManager;
        const nlohmann::ordered_json* info = nullptr;
        std::shared_ptr<FriendBubble> record;
        if (profile) {
            const auto& friends = profile->inGameFriends();
            if (friends.is_object() && friends.contains(qid)) info = &friends[qid];
            record = profile->getFriendBubble(qid);
        }
        // Both the friend's info and the bubble record are needed; with either one absent the slot
        // is cleared and isUsed() gives false, even if holding was passed as true.
        if (!info || !record) {
            empty();
            return;
        }
        // The type is tested before get, which would throw on a null or a number. A name or
        // picture that fails the test stays empty.
        if (info->contains("firstName") && (*info)["firstName"].is_string())
            name = (*info)["firstName"].get<std::string>();
        if (info->contains("picSquare") && (*info)["picSquare"].is_string())
            picture = (*info)["picSquare"].get<std::string>();
        type = record->type();
    }
    showName(name);
    showPicture(picture);
    auto button = asClip(component("button_bff_ball"));
    auto ball = button ? button->getPropertyAs<pellix::VffClip>("ball") : nullptr;
    // A special type overrides the given colour: type "2" with "pink" becomes "steel_ball", while
    // type "0" leaves "pink".
    if (type == "3")
        _color = "coconut";
    else if (type == "2")
        _color = "steel_ball";
    else if (type == "1")
        _color = "fire_ball";
    else
        _color = color;
    if (ball) {
        ball->gotoAndStop(SendBonusMenu::ballFrame(_color));
        ball->setVisible(true);
    }
    _holding = holding;
}

// With an authored size of 20 the text may shrink to 14, the MIN_NAME_SCALE share.
void BubbleFromFriendsItem::showName(const std::string& name) {
    // The whole first name: broken at spaces, made smaller before a word is cut.
    if (auto* field = friendname::fieldOf(component("friend_name_txt").get()); field && nameSize_ > 0)
        friendname::fitInto(*field, name, nameSize_, nameSize_ * MIN_NAME_SCALE);
    else
        BaseUI::setPartText(component("friend_name_txt").get(), name);
}

void BubbleFromFriendsItem::showPicture(const std::string& url) {
    auto image = asClip(component("bff_image"));
    // The loader is only taken off the display here and is kept for the next picture, which is why
    // the path below adds it again.
    if (url.empty()) {
        if (loader_) loader_->removeFromParent();
        if (image) image->gotoAndStop(1);
        return;
    }
    if (!image) return;
    image->gotoAndStop(2);
    if (!loader_) loader_ = pellix::ImageLoader::create();
    loader_->setX(static_cast<float>(PICTURE_INSET));
    loader_->setY(static_cast<float>(PICTURE_INSET));
    const double w = image->width(), h = image->height();
    image->addChild(loader_);
    // The inset comes off both sides: a 60 x 60 image gives a 50 x 50 picture, and one narrower
    // than 10 gives 0 instead of a negative size.
    loader_->load(url, static_cast<int>(std::max(0.0, w - 2 * PICTURE_INSET)),
                  static_cast<int>(std::max(0.0, h - 2 * PICTURE_INSET)));
}

void BubbleFromFriendsItem::empty() {
    BaseUI::setPartText(component("friend_name_txt").get(), "");
    showPicture("");
    if (auto button = asClip(component("button_bff_ball")))
        if (auto ball = button->getPropertyAs<pellix::VffClip>("ball")) ball->setVisible(false);
    _holding = false;
}

void BubbleFromFriendsItem::onTouchEnded(platform::Event& event) {
    auto button = component("button_bff_ball");
    if (!button || event.currentTarget() != static_cast<platform::EventDispatcher*>(button.get())) return;
    if (!_holding || _locked) return;
    auto* scene = LevelScreen::current();
    // A refusal here leaves the bubble in the slot, so it can still be used later.
    if (!scene || scene->checkLaucherBallSpecial()) return;
    scene->useFriendBubble(_color, _qid);
    // Clearing _holding after the hand-over means that a further touch cannot use the same bubble
    // again.
    empty();
    if (panel_) panel_->close();
}

void BubbleFromFriendsItem::dispose() {
    if (disposed_) return;
    if (loader_) loader_->dispose();
    loader_.reset();
    Component::dispose();
}

} // namespace pondaro
