/*
 * Shows a friend's shortened name and portrait, looked up in the player's profile by the record's
 * id. The name is written at once; the portrait is fitted and centred when its load completes. One
 * loader serves all updates, but its listener is removed after each completion and added again by
 * the next update.
 */
#include "ui/components/LeaderboardBragFriendItem.h"

#include "manager/GlobalValue.h"
#include "manager/PlayerProManager.h"
#include "pellix/display/ImageLoader.h"
#include "pellix/display/VffClip.h"
#include "ui/base/BaseUI.h"
#include "ui/components/FriendName.h"

namespace pondaro {

std::string LeaderboardBragFriendItem::shortName(const std::string& firstName) {
    return friendname::shorten(firstName, NAME_LIMIT, NAME_KEEP, "..");
}

void LeaderboardBragFriendItem::init() {
    _comps = {"txt_name"};
    Component::init();
}

void LeaderboardBragFriendItem::updateInfo(const nlohmann::ordered_json& record) {
    // The key is tested first because operator[] on a const json object needs an existing key. A
    // record without a text id leaves the name empty.
    qid_ = record.is_object() && record.contains("qid") && record["qid"].is_string() ? record["qid"].get<std::string>()
                                                                                     : std::string();
    name_.clear();
    std::string picture;
    if (auto& profile = GlobalValue::playerProManager) {
        const auto& friends = profile->inGameFriends();
        if (!qid_.empty() && friends.is_object() && friends.contains(qid_)) {
            const auto& f = friends[qid_];
            if (f.contains("firstName") && f["firstName"].is_string()) name_ = f["firstName"].get<std::string>();
            if (f.contains("picSquare") && f["picSquare"].is_string()) picture = f["picSquare"].get<std::string>();
        }
    }
    // The name shows at once; a picture that never arrives must not hide who was beaten.
    writeName();
    if (!loader_) {
        loader_ = pellix::ImageLoader::create();
        if (_bg) _bg->addChild(loader_);
    }
    // If the previous load has not completed, its listener is still there and is reused, so the
    // handler never runs twice for one picture.
    if (!loadToken_)
        loadToken_ = _em->addEventListener(std::static_pointer_cast<platform::EventDispatcher>(loader_),
                                           pellix::ImageLoader::COMPLETE, [this](platform::Event&) { onPicture(); });
    loader_->load(picture);
}

void LeaderboardBragFriendItem::writeName() { BaseUI::setPartText(component("txt_name").get(), shortName(name_)); }

void LeaderboardBragFriendItem::onPicture() {
    if (loadToken_) _em->removeEventListener(loadToken_);
    loadToken_ = {};
    if (!loader_) return;
    // A reused loader still carries the scale of the last picture, so it is reset before
    // measuring.
    loader_->setScaleX(1);
    loader_->setScaleY(1);
    // Width first, then the height as already scaled. A picture twice PICTURE_SIZE wide and four
    // times as high is halved twice and ends half as wide as the square and exactly as high.
    // Smaller pictures are not enlarged.
    for (double limit : {0, 1}) {
        const double size = limit == 0 ? loader_->width() : loader_->height();
        if (size > PICTURE_SIZE) {
            const double s = PICTURE_SIZE / size;
            loader_->setScaleX(static_cast<float>(loader_->scaleX() * s));
            loader_->setScaleY(static_cast<float>(loader_->scaleY() * s));
        }
    }
    if (_bg) _bg->addChild(loader_);
    loader_->setX(static_cast<float>((PICTURE_SIZE - loader_->width()) / 2));
    loader_->setY(static_cast<float>((PICTURE_SIZE - loader_->height()) / 2));
    writeName();
}

void LeaderboardBragFriendItem::dispose() {
    if (disposed_) return;
    if (loader_) loader_->dispose();
    loader_.reset();
    Component::dispose();
}

} // namespace pondaro
