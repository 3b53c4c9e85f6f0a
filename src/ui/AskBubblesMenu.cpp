/*
 * Fills six friend slots from the profile's in-game friends, or shows a message when there is
 * nobody to list. init registers the parts and reads the name size from the art. Each setData then
 * stores the menu to return to and calls listFriends, which needs the parts and the size from
 * init. Picture loaders are made on first need and stay in their slots for later listings until
 * dispose releases them. A touch on the close button calls hidePanel, and removePanel opens the
 * stored menu.
 */
#include "ui/AskBubblesMenu.h"

#include <algorithm>

#include "kit/Navigator.h"
#include "manager/GlobalValue.h"
#include "manager/PlayerProManager.h"
#include "manager/SNManager.h"
#include "pellix/display/ImageLoader.h"
#include "pellix/display/VffClip.h"
#include "platform/display/TextField.h"
#include "ui/components/ClipPath.h"
#include "ui/components/FriendName.h"

namespace pondaro {

namespace {
// Slots count from 0 here but from 1 in the art: slotName("friend0", 0) gives "friend01".
std::string slotName(const char* prefix, size_t slot) { return prefix + std::to_string(slot + 1); }
} // namespace

AskBubblesMenu::AskBubblesMenu(std::shared_ptr<pellix::VffResource> pack, std::string uiName)
    : DialogUI(std::move(pack), std::move(uiName)) {}

void AskBubblesMenu::init() {
    _comps = {"button_close", "button_bfs", "button_afs", "button_send", "select01", "select02",
              "select03",     "select04",   "select05",   "select06",    "none_txt"};
    for (size_t i = 0; i < SLOT_NUM; ++i) _comps.push_back(slotName("friend0", i));
    DialogUI::init();
    for (int i = 1; i <= 6; ++i) showPartFrame(component("select0" + std::to_string(i)).get(), 1);
    // Read before listFriends fits any name, so each fit starts from the art's own size. It stays
    // 0 when the first slot has no such field, and then no names are written.
    if (auto* field = friendname::fieldOf(ClipPath::find(component("friend01").get(), "friend_name_txt").get()))
        nameSize_ = field->fontSize();
}

void AskBubblesMenu::setData(const std::any& data) {
    DialogUI::setData(data);
    // Data of another type, a plain char pointer included, gives null here and clears the menu
    // left from an earlier opening.
    if (auto* s = std::any_cast<std::string>(&data))
        backMenu_ = *s;
    else
        backMenu_.clear();
    listFriends();
}

void AskBubblesMenu::listFriends() {
    // The JSON pointers borrow from the profile, so this list must not outlive the call.
    std::vector<std::pair<std::string, const nlohmann::ordered_json*>> friends;
    auto& profile = GlobalValue::playerProManager;
    const bool social = GlobalValue::snManager && GlobalValue::snManager->curMode == SNManager::MODE_SN;
    if (profile && social)
        for (auto it = profile->inGameFriends().begin(); it != profile->inGameFriends().end(); ++it)
            if (it->is_object()) friends.emplace_back(it.key(), &*it);
    auto text = [](const nlohmann::ordered_json& f, const char* key) {
        auto it = f.find(key);
        return it != f.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    // With two friends, slots 0 and 1 are filled and 2 to 5 are hidden with blank ids; a seventh
    // friend is left out.
    for (size_t i = 0; i < SLOT_NUM; ++i) {
        auto slot = component(slotName("friend0", i));
        auto mark = component(slotName("select0", i));
        const bool used = i < friends.size();
        listed_[i] = used ? friends[i].first : std::string();
        if (slot) slot->setVisible(used);
        if (mark) mark->setVisible(used);
        if (!used || !slot) continue;
        const auto& f = *friends[i].second;
        std::string name = text(f, "firstName");
        if (name.empty()) name = text(f, "name");
        auto nameField = ClipPath::find(slot.get(), "friend_name_txt");
        if (auto* field = friendname::fieldOf(nameField.get()); field && nameSize_ > 0)
            friendname::fitInto(*field, name, nameSize_, nameSize_ * 0.7f);
        // The same picture as on every other friend screen: the friend's own address.
        auto frame = std::dynamic_pointer_cast<pellix::VffClip>(ClipPath::find(slot.get(), "friend_image"));
        auto& loader = loaders_[i];
        const std::string picture = text(f, "picSquare");
        if (!frame) continue;
        if (!loader) {
            loader = pellix::ImageLoader::create();
            loader->setTouchable(false);
            loader->setX(float(PICTURE_INSET));
            loader->setY(float(PICTURE_INSET));
            frame->addChild(loader);
        }
        // Hiding the loader keeps the picture of the slot's previous friend from showing beside a
        // friend without one.
        loader->setVisible(!picture.empty());
        // The inset counts on both sides: a frame 50 wide asks for 42, and one under 8 asks for 0,
        // not a negative size.
        if (!picture.empty())
            loader->load(picture, int(std::max(0.0, frame->width() - 2 * PICTURE_INSET)),
                         int(std::max(0.0, frame->height() - 2 * PICTURE_INSET)));
    }
    if (auto none = component("none_txt")) {
        none->setVisible(friends.empty());
        setPartText(none.get(), GlobalValue::locString(social ? "$askBubbles_none" : "$askBubbles_connect"));
    }
}

void AskBubblesMenu::onTouchEnded(platform::Event& event) {
    // Without the null test, a missing target and a missing button would compare equal and close
    // the panel.
    if (event.currentTarget() && event.currentTarget() == component("button_close").get()) hidePanel();
}

void AskBubblesMenu::removePanel() {
    DialogUI::removePanel();
    if (backMenu_.empty()) return;
    if (Navigator* main = Navigator::current()) main->changeMenu(backMenu_);
}

void AskBubblesMenu::dispose() {
    if (disposed_) return;
    for (auto& l : loaders_) {
        if (l) l->dispose();
        l.reset();
    }
    DialogUI::dispose();
}

} // namespace pondaro
