/*
 * Fills the dialog from the static fields levelName, currentLevelRank and friendsBeaten, which
 * have to be set before setData runs. init builds the lasting parts: the fixed texts, one photo
 * loader and a row of friend items cloned from a template. setData then refits those parts to the
 * current result, so it can run again on the same dialog. The photo comes in later, and onPhoto
 * sizes it when the loader reports completion. Both buttons hide the panel, the tell button after
 * tellFriends, and removePanel picks the menu that follows.
 */
#include "ui/LeaderBoardBragMenu.h"

#include <algorithm>

#include "game/world/GameGlobal.h"
#include "kit/Navigator.h"
#include "manager/EnergyManager.h"
#include "manager/GlobalValue.h"
#include "manager/MenuSession.h"
#include "manager/PlayerProManager.h"
#include "manager/PushNotificationManager.h"
#include "pellix/display/ImageLoader.h"
#include "pellix/display/VffClip.h"
#include "platform/ResetList.h"
#include "ui/LevelScreen.h"
#include "ui/base/Component.h"
#include "ui/components/LeaderboardBragFriendItem.h"

namespace pondaro {

namespace {
// These names must match the clip's parts, since component() looks them up by the same strings.
// friendsItem serves only as a template and is dropped again in init.
const std::vector<std::string> kParts = {
    "LB_title_txt",       "txt_rank",          "jiangbei",     "txt",         "txt_info01",
    "txt_info02",         "choose_PASSED_txt", "social_image", "friendsItem", "button_tellFriends_ani",
    "button_continueOnly"};

std::string loc(const std::string& id) { return GlobalValue::locString(id); }

// Scales a picture down into a w x h box keeping its proportions: width first, then height.
void fitInto(platform::DisplayObject& picture, double w, double h) {
    // Both steps only shrink, so a picture smaller than the box keeps its size. For a 50 x 50 box,
    // a 100 x 200 picture becomes 50 x 100 here and 25 x 50 in the height step, which measures the
    // already reduced picture.
    if (picture.width() > w && picture.width() > 0) {
        const double s = w / picture.width();
        picture.setScaleX(static_cast<float>(picture.scaleX() * s));
        picture.setScaleY(static_cast<float>(picture.scaleY() * s));
    }
    if (picture.height() > h && picture.height() > 0) {
        const double s = h / picture.height();
        picture.setScaleX(static_cast<float>(picture.scaleX() * s));
        picture.setScaleY(static_cast<float>(picture.scaleY() * s));
    }
}
} // namespace

void LeaderBoardBragMenu::resetForTests() {
    // The fields are static and outlive any one dialog, so values from one test would otherwise
    // show up in the next.
    levelName.clear();
    currentLevelRank = 0;
    friendsBeaten.clear();
}

namespace {
// The variable exists only so that its initializer registers the reset at program start; nothing
// reads it.
[[maybe_unused]] const bool s_resetRegistered = platform::ResetList::add(
    platform::Layer::pondaro, "LeaderBoardBragMenu", [] { LeaderBoardBragMenu::resetForTests(); });
} // namespace

std::string LeaderBoardBragMenu::ordinal(int rank) {
    // 0 is also the initial value of currentLevelRank, so an unset rank reads "Last" as well.
    if (rank == 0) return "Last";
    const int tens = std::abs(rank) % 100;
    const int ones = std::abs(rank) % 10;
    std::string suffix = "th";
    // The last two digits decide first: 112 gives 12 and keeps "th", while 122 gives 22 and goes
    // on to its last digit for "nd".
    if (tens < 11 || tens > 13) {
        if (ones == 1)
            suffix = "st";
        else if (ones == 2)
            suffix = "nd";
        else if (ones == 3)
            suffix = "rd";
    }
    return std::to_string(rank) + suffix;
}

void LeaderBoardBragMenu::init() {
    _comps = kParts;
    DialogUI::init();
    setPartText(component("LB_title_txt").get(), loc("$LB_title_txt"));
    setPartText(component("txt_info01").get(), loc("$txt_info_LB01"));
    setPartText(component("txt_info02").get(), loc("$txt_info_LB02"));
    setPartText(component("choose_PASSED_txt").get(), loc("$choose_PASSED_txt"));
    if (auto tell = std::dynamic_pointer_cast<pellix::VffClip>(component("button_tellFriends_ani")))
        if (auto inner = tell->getPropertyAs<pellix::VffClip>("button_tellFriends"))
            setPartText(inner->getProperty("txt_tellfriends").get(), loc("$txt_tellfriends"));
    // The inner clip is named button_tellFriends in this button too; only the text field inside it
    // differs.
    if (auto go = std::dynamic_pointer_cast<pellix::VffClip>(component("button_continueOnly")))
        if (auto inner = go->getPropertyAs<pellix::VffClip>("button_tellFriends"))
            setPartText(inner->getProperty("txt_continueonly").get(), loc("$txt_continue_only"));

    photo_ = pellix::ImageLoader::create();
    if (_bg) _bg->addChild(photo_);
    _em->addEventListener(std::static_pointer_cast<platform::EventDispatcher>(photo_), pellix::ImageLoader::COMPLETE,
                          [this](platform::Event&) { onPhoto(); });

    group_ = BaseDisplayObject::create<Component>(nullptr);
    addChild(group_);
    // The resting position is kept so that setData shifts from it each time instead of adding to
    // an earlier shift.
    groupX_ = group_->x();
    if (auto tmpl = std::dynamic_pointer_cast<pellix::VffClip>(component("friendsItem"))) {
        const double x = tmpl->x(), y = tmpl->y();
        // With a gap of 83 the five copies stand at x, x + 83 and so on up to x + 332. Without a
        // template the items stay null, which setData allows for.
        for (size_t i = 0; i < FRIEND_ITEM_MAX_NUM; ++i) {
            auto copy = tmpl->clone();
            copy->setX(static_cast<float>(x + static_cast<double>(i) * FRIEND_ITEM_GAP));
            copy->setY(static_cast<float>(y));
            items_[i] = BaseDisplayObject::create<LeaderboardBragFriendItem>(copy);
            group_->addChild(items_[i]);
        }
        // The template has done its work once copied; left in place it would show as an extra
        // friend under the first copy.
        tmpl->removeFromParent(true);
        _components.erase("friendsItem");
    }
}

void LeaderBoardBragMenu::setData(const std::any& data) {
    DialogUI::setData(data);
    setPartText(component("LB_title_txt").get(), loc("$LB_title_txt"));
    setPartText(component("txt_rank").get(), ordinal(currentLevelRank));

    auto placeholder = component("social_image");
    const std::string photo = GlobalValue::playerProManager ? GlobalValue::playerProManager->myPhoto() : std::string();
    if (!photo.empty()) {
        photo_->setVisible(true);
        // The placeholder is hidden but not removed, because onPhoto still takes the photo's box
        // from it.
        if (placeholder) placeholder->setVisible(false);
        photo_->load(photo);
    } else {
        photo_->setVisible(false);
        if (placeholder) placeholder->setVisible(true);
    }

    auto cup = std::dynamic_pointer_cast<pellix::VffClip>(component("jiangbei"));
    auto caption = component("txt");
    if (cup) cup->setVisible(true);
    switch (currentLevelRank) {
    case 1:
        if (cup) cup->gotoAndStop(1);
        setPartText(caption.get(), loc("$txt_cupReward_Gold"));
        break;
    case 2:
        if (cup) cup->gotoAndStop(2);
        setPartText(caption.get(), loc("$txt_cupReward_Silver"));
        break;
    case 3:
        if (cup) cup->gotoAndStop(BRONZE_FRAME);
        setPartText(caption.get(), loc("$txt_cupReward_Bronze"));
        break;
    // Rank 0 and ranks from 4 up have no cup, and the caption is emptied so that none stays from
    // an earlier showing.
    default:
        if (cup) {
            cup->gotoAndStop(1);
            cup->setVisible(false);
        }
        setPartText(caption.get(), "");
        break;
    }

    // Only the first five friends are drawn, while tellFriends goes through the whole list.
    const size_t n = std::min(friendsBeaten.size(), FRIEND_ITEM_MAX_NUM);
    for (size_t i = 0; i < FRIEND_ITEM_MAX_NUM; ++i) {
        auto& item = items_[i];
        if (!item) continue;
        if (i < n) {
            // An item taken off for a shorter list is put back here; items_ keeps it alive in
            // between.
            if (item->parent() != group_.get()) group_->addChild(item);
            item->updateInfo(friendsBeaten[i]);
        } else if (item->parent()) {
            item->removeFromParent();
        }
    }
    double shift = 0;
    // Centres a short row by half the width of the missing items: two friends leave three gaps, so
    // the shift is 83 * 3 / 2 = 124.5. A full row needs none.
    if (n > 0 && n < FRIEND_ITEM_MAX_NUM) shift = FRIEND_ITEM_GAP * static_cast<double>(FRIEND_ITEM_MAX_NUM - n) / 2;
    group_->setX(static_cast<float>(groupX_ + shift));
}

void LeaderBoardBragMenu::onPhoto() {
    auto placeholder = component("social_image");
    if (!placeholder || !photo_) return;
    // The loader is reused and fitInto multiplies the current scale, so without this reset a
    // second photo would start from the first one's reduction.
    photo_->setScaleX(1);
    photo_->setScaleY(1);
    fitInto(*photo_, placeholder->width(), placeholder->height());
    if (_bg) _bg->addChild(photo_);
    // Centres the photo in the box: a photo 60 wide in a placeholder 100 wide at x 10 lands at 10
    // + 20 = 30.
    photo_->setX(static_cast<float>(placeholder->x() + (placeholder->width() - photo_->width()) / 2));
    photo_->setY(static_cast<float>(placeholder->y() + (placeholder->height() - photo_->height()) / 2));
}

void LeaderBoardBragMenu::onTouchEnded(platform::Event& event) {
    auto* target = event.currentTarget();
    auto is = [this, target](const char* name) {
        auto part = component(name);
        return part && static_cast<platform::EventDispatcher*>(part.get()) == target;
    };
    if (is("button_tellFriends_ani")) {
        tellFriends();
        // The panel closes even when the cooldown held the message back.
        hidePanel();
    } else if (is("button_continueOnly")) {
        hidePanel();
    }
}

void LeaderBoardBragMenu::tellFriends() {
    const std::string text = BRAG_TEXT_BEFORE + levelName + BRAG_TEXT_AFTER;
    std::vector<std::string> recipients;
    // Entries without a text qid are skipped; get<std::string> would throw on another type.
    for (const auto& r : friendsBeaten)
        if (r.contains("qid") && r["qid"].is_string()) recipients.push_back(r["qid"].get<std::string>());
    auto& profile = GlobalValue::playerProManager;
    if (!profile) return;
    const int64_t now = EnergyManager::nowSeconds();
    // More than bragCD seconds must have passed: with 60, a press after exactly 60 seconds sends
    // nothing and one after 61 does. A press within the cooldown does not restart it.
    if (now - profile->lastBragTime() > static_cast<int64_t>(GlobalValue::bragCD)) {
        if (GlobalValue::pushNotificationManager)
            GlobalValue::pushNotificationManager->sendPushToFriends(recipients, text);
        profile->setLastBragTime(now);
    }
}

void LeaderBoardBragMenu::removePanel() {
    DialogUI::removePanel();
    auto& profile = GlobalValue::playerProManager;
    auto* main = Navigator::current();
    // A newly unlocked region or the end of the content leads to the region menu instead of the
    // intro.
    if (MenuSession::get().unlockNewRegion || (profile && profile->outOfContent())) {
        if (main) main->changeMenu("regionNavigation/regionMenu", Navigator::GAME_MENU_SCENE);
    } else if (main) {
        main->changeMenu("introMenu/Intro");
    } else if (LevelScreen::current()) {
        // With no current Navigator, the running level screen opens the intro itself.
        LevelScreen::current()->changeMenu("introMenu/Intro");
    }
}

} // namespace pondaro
