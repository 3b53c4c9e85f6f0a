/*
 * Shows up to four friends whose bubbles were used in a level, with their points, and offers to
 * send those points back. init() prepares the component names and fixed texts, setData() turns the
 * incoming list into entries_ and redraws each slot from it. The send button passes entries_ to
 * the social manager before the dialog hides, while the close button hides it without sending.
 * Both paths end in removePanel(), which moves on to the outro menu.
 */
#include "ui/SendBonusMenu.h"

#include <algorithm>

#include "engine/models/FriendBubble.h"
#include "game/world/GameGlobal.h"
#include "kit/Navigator.h"
#include "manager/GlobalValue.h"
#include "manager/PlayerProManager.h"
#include "manager/SNManager.h"
#include "pellix/display/ImageLoader.h"
#include "pellix/display/VffClip.h"
#include "ui/LevelScreen.h"
#include "ui/OutroMenu.h"
#include "ui/components/FriendName.h"

namespace pondaro {

namespace {
// Slots are indexed from 0 in the code but named from 1 in the artwork: slotName("friend0", 0)
// gives "friend01".
std::string slotName(const char* stem, size_t i) { return stem + std::to_string(i + 1); }

std::shared_ptr<pellix::VffClip> asClip(const std::shared_ptr<platform::DisplayObject>& o) {
    return std::dynamic_pointer_cast<pellix::VffClip>(o);
}
} // namespace

// Looks the name up by linear search. No name maps to frame 8, because fillSlot() uses that frame
// for a friend who has reached the full mark.
int SendBonusMenu::ballFrame(const std::string& bubble) {
    static const std::vector<std::pair<std::string, int>> frames = {
        {"orange", 1}, {"purple", 2},  {"pink", 3},      {"green", 4},      {"blue", 5},
        {"navy", 6},   {"coconut", 7}, {"fire_ball", 9}, {"steel_ball", 10}};
    for (const auto& [name, frame] : frames)
        if (name == bubble) return frame;
    return 1;
}

// Maps the total linearly onto the range 33 to 260 and holds it there: 0 or less gives 33, 2500
// gives 33 + 0.5 * 227 = 146.5, and 5000 or more gives 260. The total becomes a double first, so
// the division keeps its fraction.
double SendBonusMenu::barWidth(long long total) {
    const double t = static_cast<double>(std::max(0LL, total));
    return std::min(BAR_MAX, BAR_MIN + t / FULL_POINTS_NUMBER * (BAR_MAX - BAR_MIN));
}

void SendBonusMenu::init() {
    // The component names are listed before DialogUI::init() runs, and the component() lookups
    // come after it.
    _comps = {"button_SendBonusBubbles", "button_close", "title_txt", "friend_desribe_txt"};
    for (size_t i = 0; i < SLOT_NUM; ++i) {
        _comps.push_back("friend0" + std::to_string(i + 1));
        _comps.push_back("gray_bbf0" + std::to_string(i + 1));
    }
    DialogUI::init();
    for (size_t i = 0; i < SLOT_NUM; ++i)
        if (auto slot = asClip(component(slotName("friend0", i))))
            if (auto ball = slot->getPropertyAs<pellix::VffClip>("ball")) ball->gotoAndStop(1);
    setPartText(component("title_txt").get(), GlobalValue::locString("$BUBBLE FROM FRIENDS"));
    setPartText(component("friend_desribe_txt").get(), GlobalValue::locString("$friend_desribe"));
    if (auto send = asClip(component("button_SendBonusBubbles")))
        if (auto ani = send->getPropertyAs<pellix::VffClip>("bbf_button_SendBonusBubbles_ani"))
            setPartText(ani->getProperty("button_txt").get(), GlobalValue::locString("$SendBonusBubble"));
}

// Accepts either the level's own list or ready-made entries. The pointer form of any_cast yields
// null for another type, so unexpected data leaves entries_ empty and all the slots are drawn as
// unused.
void SendBonusMenu::setData(const std::any& data) {
    DialogUI::setData(data);
    entries_.clear();
    // Points still pending (a friend's bubble made the last shot of a lost level) are settled
    // first: what goes out is always a whole number of 0 or more.
    auto* scene = LevelScreen::current();
    if (scene) scene->checkBubbleScore();
    if (auto* list = std::any_cast<std::vector<LevelScreen::FriendBubble>>(&data)) {
        for (size_t i = 0; i < list->size(); ++i) {
            const auto& f = (*list)[i];
            int points = f.points;
            // The list inside data is separate from the scene's, so a count that is still negative
            // here is read again from the scene. The same position must hold the same qid, or
            // another friend's points could be taken. Whatever is still negative becomes 0.
            if (points < 0 && scene && i < scene->bffFriends().size() && scene->bffFriends()[i].qid == f.qid)
                points = scene->bffFriends()[i].points;
            entries_.push_back({f.qid, f.color, std::max(0, points)});
        }
    } else if (auto* given = std::any_cast<std::vector<Entry>>(&data)) {
        for (auto e : *given) {
            e.points = std::max(0, e.points);
            entries_.push_back(std::move(e));
        }
    }
    // Slots without an entry are filled too, which clears what an earlier call left there. Entries
    // past the fourth have no slot, but send() still sends them.
    for (size_t i = 0; i < SLOT_NUM; ++i) fillSlot(i);
}

void SendBonusMenu::fillSlot(size_t index) {
    auto slot = asClip(component(slotName("friend0", index)));
    auto gray = component(slotName("gray_bbf0", index));
    if (!slot) return;
    auto picture = slot->getPropertyAs<pellix::VffClip>("social_image");
    auto name = slot->getProperty("friend_name_txt");
    auto points = slot->getProperty("txt01");
    auto bar = slot->getPropertyAs<pellix::VffClip>("bar");
    auto fill = bar ? bar->getProperty("bbf_bar_03.png") : nullptr;
    auto ball = slot->getPropertyAs<pellix::VffClip>("ball");
    // The previous picture goes before either branch below, so repeated setData() calls don't
    // stack loaders in one slot.
    if (loaders_[index]) {
        loaders_[index]->removeFromParent();
        loaders_[index]->dispose();
        loaders_[index].reset();
    }
    // An unused slot shows its gray cover, and its bar drops to 0, below the 33 that barWidth()
    // gives a used slot with no points.
    if (index >= entries_.size()) {
        if (gray) gray->setVisible(true);
        if (picture) picture->gotoAndStop(1);
        setPartText(name.get(), "");
        setPartText(points.get(), "");
        if (fill) fill->setWidth(0);
        if (ball) ball->setVisible(false);
        return;
    }
    const Entry& e = entries_[index];
    // The total is for display only, and it is a long long so that adding two int scores can't
    // overflow. With 300 points now and 4800 collected before, the slot shows 5100, a full bar and
    // the full ball, while send() sends just 300.
    long long total = e.points;
    std::string firstName, pictureUrl;
    if (auto& profile = GlobalValue::playerProManager) {
        if (auto record = profile->getFriendBubble(e.qid)) total += std::max(0, record->score());
        const auto& friends = profile->inGameFriends();
        if (friends.is_object() && friends.contains(e.qid)) {
            const auto& f = friends[e.qid];
            // The type is checked before get<std::string>(), which throws on a value that isn't a
            // string. A missing name or picture address stays empty.
            if (f.contains("firstName") && f["firstName"].is_string()) firstName = f["firstName"].get<std::string>();
            if (f.contains("picSquare") && f["picSquare"].is_string()) pictureUrl = f["picSquare"].get<std::string>();
        }
    }
    if (picture) {
        picture->gotoAndStop(2);
        auto loader = pellix::ImageLoader::create();
        // The size is read after the switch to frame 2 and before the loader becomes a child, so
        // the loader can't affect it. The inset comes off both sides: a width of 60 leaves 50, and
        // a width under 10 gives 0.
        const double w = picture->width(), h = picture->height();
        loader->setX(static_cast<float>(PICTURE_INSET));
        loader->setY(static_cast<float>(PICTURE_INSET));
        picture->addChild(loader);
        loader->load(pictureUrl, static_cast<int>(std::max(0.0, w - 2 * PICTURE_INSET)),
                     static_cast<int>(std::max(0.0, h - 2 * PICTURE_INSET)));
        loaders_[index] = loader;
    }
    if (gray) gray->setVisible(false);
    setPartText(name.get(), friendname::shorten(firstName, NAME_LIMIT, NAME_KEEP, "..."));
    setPartText(points.get(), "+" + GlobalValue::transformNumber(static_cast<double>(total)));
    if (fill) fill->setWidth(static_cast<float>(barWidth(total)));
    if (ball) {
        ball->setVisible(true);
        // Reaching the full mark overrides the picture of the bubble's own colour or kind.
        ball->gotoAndStop(total >= FULL_POINTS_NUMBER ? FULL_BALL_FRAME : ballFrame(e.bubble));
    }
}

void SendBonusMenu::onTouchEnded(platform::Event& event) {
    auto* target = event.currentTarget();
    auto is = [this, target](const char* name) {
        auto part = component(name);
        return part && static_cast<platform::EventDispatcher*>(part.get()) == target;
    };
    if (is("button_SendBonusBubbles")) {
        // Sending comes before hiding, so the points are out before the switch to the outro menu.
        send();
        hidePanel();
    } else if (is("button_close")) {
        hidePanel();
    }
}

void SendBonusMenu::send() {
    auto& profile = GlobalValue::playerProManager;
    for (const auto& e : entries_) {
        // Only the debug cheat sets the flag: it stops the sending once.
        if (profile && profile->BFFFull()) {
            // Clearing the flag lets a later send go through. The entries not yet sent in this
            // round are dropped, since the list is cleared after the loop. With no entries the
            // loop never runs and the flag stays set.
            profile->setBFFFull(false);
            break;
        }
        // The lower bound matters because of the unsigned cast: -1 would turn into 4294967295.
        if (GlobalValue::snManager)
            GlobalValue::snManager->sendFriendUpdate("Bubble", e.qid, static_cast<uint32_t>(std::max(0, e.points)));
    }
    // With the list empty, a second press of the button sends nothing.
    entries_.clear();
}

void SendBonusMenu::removePanel() {
    DialogUI::removePanel();
    // The level screen is asked to change the menu only when there is no navigator, so the outro
    // is requested once.
    if (auto* main = Navigator::current())
        main->changeMenu(OutroMenu::MENU_ID);
    else if (LevelScreen::current())
        LevelScreen::current()->changeMenu(OutroMenu::MENU_ID);
}

void SendBonusMenu::dispose() {
    if (disposed_) return;
    // The loaders are held here as well as in the slots, so they are disposed and released before
    // the base class tears down the dialog.
    for (auto& l : loaders_)
        if (l) {
            l->dispose();
            l.reset();
        }
    DialogUI::dispose();
}

} // namespace pondaro
