/*
 * Decides how many friend bubbles a level may offer and deals them out to its slots. init() wraps
 * the clip parts bff01 to bff04 in items and sets _slotsLeft and _placeholders from the power-up
 * stock. The first update() that gets through fill() pairs qids with colours and passes them to
 * the items, then showNone() picks the text to show. init() has to run before update(), since a
 * filling without items would still use up the single try. The items handle touches on their balls
 * and call close(), which leaves the sliding to onClose.
 */
#include "ui/panel/BubbleFromFriendsPanel.h"

#include <cmath>

#include "engine/GlobalEngine.h"
#include "engine/classes/mobile/runtime/RuntimeManager.h"
#include "engine/models/FriendBubble.h"
#include "engine/models/MobileUserData.h"
#include "game/components/GameUtil.h"
#include "game/factory/BallFactory.h"
#include "game/world/GameGlobal.h"
#include "game/world/GameWorldLevel.h"
#include "kit/Navigator.h"
#include "manager/ExperimentManager.h"
#include "manager/GlobalValue.h"
#include "manager/PlayerProManager.h"
#include "pellix/display/VffClip.h"
#include "platform/Random.h"
#include "ui/HowToPlayMenu.h"
#include "ui/LevelProfile.h"
#include "ui/LevelScreen.h"
#include "ui/base/BaseUI.h"
#include "ui/panel/BubbleFromFriendsItem.h"

namespace pondaro {

// A draw of 0.6 gives start 2, so k = 3 returns colours 2, 3 and 0. The outer % 4 keeps the index
// in range even for a draw of exactly 1. Up to k = 4 no position is taken twice.
std::vector<std::string> BubbleFromFriendsPanel::rotation(const std::array<std::string, 4>& colors, size_t k) {
    // Not from the board's stream: the panel is made with the HUD of every level, and a draw
    // there would move the level's own draws on (the simulator, which has no HUD, would not).
    const auto start = static_cast<size_t>(std::floor(GameUtil::getSeededRandom(platform::Random::META) * 4)) % 4;
    std::vector<std::string> out;
    for (size_t i = 0; i < k; ++i) out.push_back(colors[(start + i) % 4]);
    return out;
}

// Gives an empty string when the runtime values are not ready, the value is not an object, or the
// entry is absent or not a string; the item then shows no name or its first picture frame.
std::string BubbleFromFriendsPanel::placeholderInfo(const std::string& key, const std::string& qid) {
    if (!RuntimeManager::isInitialized()) return {};
    const bool preview =
        GlobalValue::experimentManager && GlobalValue::experimentManager->getVariant(PREVIEW_EXPERIMENT) == 1;
    nlohmann::json info;
    try {
        info = RuntimeManager::instance().getJsonValue(preview ? BFF_INFO_PREVIEW : BFF_INFO);
    } catch (const nlohmann::json::exception&) {
        // A damaged value: the placeholder friends go without name and picture.
        return {};
    }
    const std::string name = key + qid;
    if (!info.is_object() || !info.contains(name) || !info[name].is_string()) return {};
    return info[name].get<std::string>();
}

void BubbleFromFriendsPanel::init() {
    _comps = {"button_help", "button_bff_close", "bubbles_title", "friend_txt", "none_bff"};
    for (size_t i = 0; i < SLOT_NUM; ++i) _comps.push_back("bff0" + std::to_string(i + 1));
    Component::init();
    if (GameGlobal::ballFactory)
        colors_ = GameGlobal::ballFactory->getBallColorsInUse();
    else
        colors_ = {"pink", "purple", "orange", "blue"};
    const auto made = rotation(colors_, SLOT_NUM);
    for (size_t i = 0; i < SLOT_NUM; ++i) {
        auto slot = std::dynamic_pointer_cast<pellix::VffClip>(component("bff0" + std::to_string(i + 1)));
        // A part that is not there leaves a null in items_, so the loops over the items test each
        // one.
        if (!slot) continue;
        const float x = slot->x(), y = slot->y();
        auto item = BaseDisplayObject::create<BubbleFromFriendsItem>(slot, made[i], this);
        // The clip's place moves to the item and the clip goes to 0, so the offset counts once: a
        // clip at (30, 40) ends at (0, 0) inside an item at (30, 40).
        slot->setX(0);
        slot->setY(0);
        item->setX(x);
        item->setY(y);
        if (_bg) _bg->addChild(item);
        items_[i] = item;
    }
    BaseUI::setPartText(component("bubbles_title").get(), GlobalValue::locString("$bubbles_title"));
    BaseUI::setPartText(component("friend_txt").get(), GlobalValue::locString("$friend_txt"));
    if (auto none = component("none_bff")) {
        BaseUI::setPartText(none.get(), GlobalValue::locString("$bff_none"));
        none->setVisible(false);
    }
    // Without stock the last two slots are locked and two may be filled. With stock all four are
    // open, and a stock of 5 still brings no more than two placeholders, because fill() knows only
    // two.
    const int stock = LevelProfile::get().powerUpStock(LevelProfile::ADD_FRIENDS);
    if (stock <= 0) {
        for (size_t i = 2; i < SLOT_NUM; ++i)
            if (items_[i]) items_[i]->update("", items_[i]->color(), false, true);
        _slotsLeft = 2;
    } else {
        _placeholders = stock;
        // PowerUpItem::init() reads this flag to show the add-friends power-up as active.
        if (GameGlobal::world) GameGlobal::world->addFriendsUsed = true;
        _slotsLeft = 4;
    }
}

void BubbleFromFriendsPanel::update() {
    fill();
    showNone();
}

void BubbleFromFriendsPanel::showNone() {
    // No slot holds a bubble: the panel says so instead of offering empty slots.
    bool none = true;
    // Asks the items and does not rely on the number dealt out, since an item given a friend
    // without info or record clears itself again. Locked slots count as unused.
    for (const auto& item : items_)
        if (item && item->isUsed()) none = false;
    if (auto part = component("none_bff")) part->setVisible(none);
    if (auto part = component("friend_txt")) part->setVisible(!none);
}

void BubbleFromFriendsPanel::fill() {
    auto& profile = GlobalValue::playerProManager;
    // Returning on BFFFull() comes before _filled is set, so a later showing may try again.
    if ((profile && profile->BFFFull()) || _filled) return;
    // Set before the checks below, so a first try that finds no user or no candidate is also the
    // last one for this panel.
    _filled = true;
    if (_slotsLeft <= 0) return;
    std::vector<size_t> free;
    for (size_t i = 0; i < SLOT_NUM; ++i)
        if (items_[i] && !items_[i]->isUsed() && !items_[i]->locked()) free.push_back(i);
    if (free.empty()) return;

    std::vector<std::string> candidates;
    if (auto blob = GlobalEngine::loggedInUserBlob()) {
        for (const auto& [qid, record] : blob->friendBubbleHash()) {
            // No more than two real friends are taken, the first active ones in the order of the
            // hash.
            if (candidates.size() == 2) break;
            if (record && record->active()) candidates.push_back(qid);
        }
    }
    if (_placeholders >= 1) candidates.push_back(PLACEHOLDER_1);
    if (_placeholders >= 2) candidates.push_back(PLACEHOLDER_2);

    // The smallest limit wins: with two slots locked, one active friend and _slotsLeft at 2, n is
    // min(2, 1, 2) = 1. The loop below relies on this to stay inside both free and candidates.
    const size_t n = std::min({free.size(), candidates.size(), static_cast<size_t>(_slotsLeft)});
    const auto colors = rotation(colors_, n);
    for (size_t k = 0; k < n; ++k) items_[free[k]]->update(candidates[k], colors[k], true);
    _slotsLeft -= static_cast<int>(n);
}

void BubbleFromFriendsPanel::close() {
    // An unset std::function throws when called, so a panel without a host is tested for here.
    if (onClose) onClose();
}

void BubbleFromFriendsPanel::onTouchEnded(platform::Event& event) {
    auto* target = event.currentTarget();
    auto is = [this, target](const char* name) {
        auto part = component(name);
        return part && static_cast<platform::EventDispatcher*>(part.get()) == target;
    };
    if (is("button_help")) {
        // The page is chosen before the menu is opened. The level screen opens it only when there
        // is no Navigator.
        HowToPlayMenu::viewType = "Bubble from friends";
        if (auto* main = Navigator::current())
            main->changeMenu("FTUE/how_to_play");
        else if (LevelScreen::current())
            LevelScreen::current()->changeMenu("FTUE/how_to_play");
    } else if (is("button_bff_close")) {
        close();
    }
}

} // namespace pondaro
