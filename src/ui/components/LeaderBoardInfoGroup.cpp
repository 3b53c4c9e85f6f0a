/*
 * Builds the ranked entries of the strip and moves their items together. updateInfo turns the
 * top-list records into entries, puts the player's current score among them and fills the slots
 * left over with fillers. Movement comes from the frame event or from a drag, and both go through
 * moveBy, which keeps the strip within its bounds. A drag suspends the drift until endSwipe is
 * called.
 */
#include "ui/components/LeaderBoardInfoGroup.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/GlobalEngine.h"
#include "manager/GlobalValue.h"
#include "manager/MenuSession.h"
#include "manager/PlayerProManager.h"
#include "pellix/Pellix.h"
#include "pellix/display/VffClip.h"
#include "platform/Text.h"
#include "ui/CommonScreen.h"

namespace pondaro {

const std::array<std::string, LeaderBoardInfoGroup::LEADERBOARD_INFO_ITEMS_NUM> LeaderBoardInfoGroup::FILLER_NAMES = {
    "Tom", "Luke", "Joe", "John", "Mia"};

namespace {
double ownScore() { return MenuSession::get().introMenuScore; }

double oneStarScore() {
    auto* common = CommonScreen::current();
    return common ? common->getCurrentLevelOneStarScore() : 0;
}

// Whole numbers become text as well, so an id sent as 42 matches the key "42". A missing key or
// another type gives an empty text.
std::string textField(const nlohmann::json& record, const char* key) {
    auto it = record.find(key);
    if (it == record.end()) return {};
    if (it->is_string()) return it->get<std::string>();
    if (it->is_number_integer()) return std::to_string(it->get<int64_t>());
    return {};
}

std::string qidOf(const nlohmann::json& record) { return textField(record, "qid"); }

double valueOf(const nlohmann::json& record) {
    auto it = record.find("value");
    if (it == record.end()) return 0;
    if (it->is_number()) return it->get<double>();
    if (it->is_string()) {
        try {
            // stod reads the leading number, so "120x" gives 120. Text without a number, or one
            // out of range, throws and counts as 0.
            return std::stod(it->get<std::string>());
        } catch (const std::exception&) {
            return 0;
        }
    }
    return 0;
}
} // namespace

LeaderBoardInfoGroup::LeaderBoardInfoGroup(std::shared_ptr<pellix::VffClip> clip) : Component(std::move(clip)) {}

void LeaderBoardInfoGroup::init() {
    Component::init();
    auto* root = pellix::Pellix::current();
    // A weak device moves 1.6 a frame instead of 0.8.
    step_ = root && root->isWeakDevice ? AUTO_MOVE_SPEED * 2 : AUTO_MOVE_SPEED;
    for (int k = 1; k <= LEADERBOARD_INFO_ITEMS_NUM; ++k) {
        auto clip = _bg ? _bg->getPropertyAs<pellix::VffClip>("LB_info_item_" + std::to_string(k)) : nullptr;
        // A missing clip leaves its place in items_ null, which the other methods test for.
        // Without the first or the last item the strip does not move at all.
        if (!clip) continue;
        auto item = create<LeaderBoardInfoItem>(clip, k);
        // The entry's clip keeps the place the art gave it inside the strip.
        item->setX(_bg->x());
        item->setY(_bg->y());
        addChild(item);
        items_[static_cast<size_t>(k - 1)] = item;
    }
    _em->addEventListener(this, platform::DisplayObject::ENTER_FRAME, [this](platform::Event&) { drift(); });
}

void LeaderBoardInfoGroup::drift() {
    if (swiping_ || !stage()) return;
    moveBy(step_, false);
}

// Both ends are tested before anything moves, so the items keep their distances. A drag step past
// a bound is dropped whole, while a drift step turns round. With the first item at -30.5 and a
// step of 0.8, the cut position -30 would reach -29.2, past -30, so the step becomes -0.8 and the
// item goes to -31.3.
void LeaderBoardInfoGroup::moveBy(double dx, bool dragging) {
    auto* first = items_[0].get();
    auto* last = items_[LEADERBOARD_INFO_ITEMS_NUM - 1].get();
    if (!first || !last) return;
    const double firstX = std::trunc(first->bgPositionX());
    const double lastX = std::trunc(last->bgPositionX());
    if (firstX + dx > FIRST_BOUND || lastX + dx < LAST_BOUND) {
        if (dragging) return;
        step_ = -step_;
        dx = -dx;
    }
    for (auto& item : items_)
        if (item) item->updatePosition(dx);
}

void LeaderBoardInfoGroup::swipping(double dx) {
    swiping_ = true;
    moveBy(dx, true);
}

void LeaderBoardInfoGroup::endSwipe() { swiping_ = false; }

LeaderBoardInfoItem::Entry LeaderBoardInfoGroup::ownEntry() const {
    LeaderBoardInfoItem::Entry e;
    if (auto& profile = GlobalValue::playerProManager) {
        e.firstName = profile->myFirstName();
        e.picSquare = profile->myPhoto();
    }
    e.score = ownScore();
    return e;
}

// Slot runs from 1 to 5, and higher slots score less, down to the one-star score in slot 5. With a
// bound above that score the gap is split in fifths, rounded down to tens: one star 10000 and
// bound 20000 give 14000 in slot 3 and 12000 in slot 4. Otherwise each slot is 10000 above the
// next.
LeaderBoardInfoItem::Entry LeaderBoardInfoGroup::fillerEntry(int slot) {
    LeaderBoardInfoItem::Entry e;
    e.firstName = FILLER_NAMES[static_cast<size_t>(slot - 1)];
    e.picSquare = NPC_IMAGE_PATH_PREFIX + std::to_string(slot) + ".png";
    const double s = oneStarScore();
    fillerBound_ = std::max(fillerBound_, s);
    if (fillerBound_ > s)
        e.score = s + 10 * std::floor(((fillerBound_ - s) / 5 * (5 - slot)) / 10);
    else
        e.score = s + 10000.0 * (5 - slot);
    return e;
}

// Answers false for someone the profile does not know as a friend, and the caller then decides
// whether a filler takes the place.
bool LeaderBoardInfoGroup::friendEntry(const nlohmann::json& record, LeaderBoardInfoItem::Entry& out) {
    const std::string qid = qidOf(record);
    double value = valueOf(record);
    if (qid == GlobalEngine::qid) {
        out = ownEntry();
        value = std::max(value, ownScore());
        ownPending_ = false;
    } else {
        auto& profile = GlobalValue::playerProManager;
        if (!profile) return false;
        const auto& friends = profile->inGameFriends();
        auto it = friends.find(qid);
        if (it == friends.end() || !it->is_object()) return false;
        // A copy: the profile's record keeps the whole name and gets no score.
        out = {};
        out.firstName = textField(*it, "firstName");
        out.name = textField(*it, "name");
        out.picSquare = textField(*it, "picSquare");
        out.snid = textField(*it, "snid");
    }
    out.score = value;
    // Counted in characters, so a multi-byte letter is never cut: "Alexander" has 9 and becomes
    // "Alexa...", while a name of 7 stays whole.
    if (platform::text::characterCount(out.firstName) > static_cast<size_t>(NAME_LENGTH))
        out.firstName = platform::text::firstCharacters(out.firstName, 5) + "...";
    return true;
}

void LeaderBoardInfoGroup::updateInfo(const nlohmann::json* records) {
    entries_.clear();
    ownPending_ = true;
    fillerBound_ = 0;
    const double own = ownScore();
    if (records && records->is_array() && !records->empty()) {
        int position = 0;
        for (const auto& record : *records) {
            // Counted before the type check, so a damaged record still uses up a position.
            ++position;
            if (!record.is_object()) continue;
            if (qidOf(record) == GlobalEngine::qid && own > 0) {
                ownPending_ = false;
                entries_.push_back(ownEntry());
                continue;
            }
            LeaderBoardInfoItem::Entry e;
            if (friendEntry(record, e))
                entries_.push_back(e);
            else if (position <= LEADERBOARD_INFO_ITEMS_NUM)
                entries_.push_back(fillerEntry(position));
        }
        // The player is missing from the list but has a score. The records are taken to be in
        // falling order, and a tie goes behind the others: 700 among 900, 700, 500 lands third.
        if (own > 0 && ownPending_) {
            auto at = entries_.begin();
            while (at != entries_.end() && at->score >= own) ++at;
            entries_.insert(at, ownEntry());
        }
    } else if (own > 0) {
        entries_.push_back(ownEntry());
    }
    // Set only after the list is complete, so that the fillers below stay under a last entry that
    // beats the one-star score.
    fillerBound_ = entries_.empty() ? 0 : std::max(entries_.back().score, oneStarScore());
    for (int k = 1; k <= LEADERBOARD_INFO_ITEMS_NUM; ++k) {
        auto* item = items_[static_cast<size_t>(k - 1)].get();
        if (!item) continue;
        if (static_cast<size_t>(k) <= entries_.size()) {
            item->updateInfo(&entries_[static_cast<size_t>(k - 1)], k);
        } else {
            auto filler = fillerEntry(k);
            // A local is enough here: the item reads the entry during the call and keeps no
            // pointer to it.
            item->updateInfo(&filler, k);
        }
    }
}

void LeaderBoardInfoGroup::dispose() {
    if (disposed_) return;
    entries_.clear();
    for (auto& item : items_) item.reset();
    Component::dispose();
}

} // namespace pondaro
