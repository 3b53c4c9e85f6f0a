/*
 * Runs the help dialog, whose page and way back are chosen by static fields that the opener sets
 * first. setData stores the menu to return to and shows the page of viewType; toTop pauses a
 * running level. Both buttons and the back key go through close, which marks the closing as the
 * player's own, and removePanel then decides between the intro, play and the stored menu.
 */
#include "ui/HelpMenu.h"

#include <map>

#include "game/world/GameGlobal.h"
#include "kit/Navigator.h"
#include "manager/GlobalValue.h"
#include "manager/MenuSession.h"
#include "pellix/display/VffClip.h"
#include "platform/ResetList.h"
#include "platform/display/Image.h"
#include "ui/LevelScreen.h"
#include "ui/components/ClipPath.h"

namespace pondaro {

namespace {
const char* const CONFIRMATION_MENU = "confirmationMenu/Do_you_want";
const char* const INTRO_MENU = "introMenu/Intro";

// Accepts a std::string or a C string; a null pointer, an empty value or any other type gives an
// empty id.
std::string menuIdOf(const std::any& data) {
    if (auto* s = std::any_cast<std::string>(&data)) return *s;
    if (auto* c = std::any_cast<const char*>(&data)) return *c ? *c : "";
    return {};
}

void open(const std::string& id) {
    if (Navigator* main = Navigator::current()) main->changeMenu(id);
}
} // namespace

// The numbers select both the frame and the text keys of a power-up, so they must stay in step
// with BUYABLE_HELP_NUMBERS, where 4, 1, 3, 7 are extra_bubbles, add_friends,
// powerup_extended_guide and powerup_scroll_peak.
int HelpMenu::helpNumber(const std::string& name) {
    static const std::map<std::string, int> numbers = {{"add_friends", 1},
                                                       {"powerup_bees_block", 2},
                                                       {"powerup_extended_guide", 3},
                                                       {"extra_bubbles", 4},
                                                       {"powerup_extra_fire_shots", 5},
                                                       {"powerup_poacher_drop", 6},
                                                       {"powerup_scroll_peak", 7},
                                                       {"powerup_spawner_drop", 8},
                                                       {"powerup_vines_drop", 9},
                                                       {"powerup_undo_shot", 10},
                                                       {"starting_bird", 11}};
    auto it = numbers.find(name);
    return it == numbers.end() ? 0 : it->second;
}

HelpMenu::HelpMenu(std::shared_ptr<pellix::VffResource> pack, std::string uiName)
    : DialogUI(std::move(pack), std::move(uiName)) {}

void HelpMenu::init() {
    _comps = {"title_setting", "powerups_panel", "gameplayDialogPanel", "button_close", "button_next"};
    DialogUI::init();
    auto tips = component("gameplayDialogPanel");
    for (int i = 1; i <= 3; ++i)
        ClipPath::setText(tips.get(), "gameplayItem" + std::to_string(i) + "/txt_guide",
                          GlobalValue::locString("$txt_guide_gameplay" + std::to_string(i)));
}

void HelpMenu::setData(const std::any& data) {
    DialogUI::setData(data);
    // Cleared on each opening, so that a close from an earlier one cannot resume the level.
    continue_ = false;
    // Opened with no menu current: the back menu of the last opening stays.
    if (data.has_value()) backMenu_ = menuIdOf(data);
    showCurrentPanel();
}

// Sets the visibility of both pages and both buttons each time, because the same dialog may have
// shown the other page before. A viewType other than the two known ones leaves everything as it
// was.
void HelpMenu::showCurrentPanel() {
    auto next = component("button_next");
    auto close = component("button_close");
    auto powerups = component("powerups_panel");
    auto gameplay = component("gameplayDialogPanel");
    auto show = [](const std::shared_ptr<platform::DisplayObject>& part, bool on) {
        if (part) part->setVisible(on);
    };
    if (viewType == VIEW_POWERUPS) {
        show(next, false);
        show(close, true);
        show(powerups, true);
        show(gameplay, false);
        setPartText(component("title_setting").get(), GlobalValue::locString("$POWERUPS HELP"));
        for (int i = 0; i < 4; ++i) {
            // The position picks the clip and the help number picks its content. For i = 0 the
            // clip is powerup_item1, with frame 4 and the texts $powerup_item4_title and
            // $powerup_item4_content.
            const int number = BUYABLE_HELP_NUMBERS[i];
            const std::string item = "powerup_item" + std::to_string(i + 1);
            ClipPath::showFrame(powerups.get(), item, number);
            const std::string texts = "$powerup_item" + std::to_string(number);
            // The child name keeps its "item1" in all four clips; only the parent part of the path
            // changes.
            ClipPath::setText(powerups.get(), item + "/powerup_item1_title", GlobalValue::locString(texts + "_title"));
            ClipPath::setText(powerups.get(), item + "/powerup_item1_content",
                              GlobalValue::locString(texts + "_content"));
        }
    } else if (viewType == VIEW_GAMEPLAY) {
        show(next, true);
        ClipPath::setText(next.get(), "button_next/txt_ask_friends_for_energy",
                          GlobalValue::locString("$txt_gameHelp_continue"));
        show(close, false);
        show(powerups, false);
        show(gameplay, true);
        setPartText(component("title_setting").get(), GlobalValue::locString("$GAMEPLAY HELP"));
    }
}

void HelpMenu::toTop() {
    if (LevelScreen::current()) LevelScreen::current()->setGamePause(true);
    DialogUI::toTop();
}

void HelpMenu::close() {
    // Must be set before hidePanel, since removePanel reads it to decide whether the level may
    // resume.
    continue_ = true;
    hidePanel();
}

void HelpMenu::onTouchEnded(platform::Event& event) {
    auto* target = event.currentTarget();
    if (!target) return;
    if (target == component("button_close").get() || target == component("button_next").get()) close();
}

void HelpMenu::dialogUIOnBackKeyHander() { close(); }

void HelpMenu::removePanel() {
    DialogUI::removePanel();
    LevelScreen* level = LevelScreen::current();
    bool backToPlay = false;
    // helpType is checked first, so help opened from the intro returns there whatever backMenu_
    // holds.
    if (helpType == INTRO_POWERUPS_HELP) {
        open(INTRO_MENU);
    } else if (backMenu_.empty() || backMenu_ == INTRO_MENU || backMenu_ == CONFIRMATION_MENU) {
        // With no menu to return to, a level gets an empty menu and play goes on. Outside a level
        // there is nothing to open, so only the mask is taken off.
        if (level) {
            open("");
            backToPlay = true;
        } else if (MenuSession::get().menuMask) {
            MenuSession::get().menuMask->removeFromParent();
        }
    } else {
        // Not one of its openers' menus: back to where it came from.
        open(backMenu_);
    }
    // Only play resumes the level; an intro (a restart from the pause) keeps it paused.
    if (level && continue_ && backToPlay) level->setGamePause(false);
}

void HelpMenu::resetForTests() {
    viewType = VIEW_POWERUPS;
    helpType.clear();
}

namespace {
// Initialising this constant is what registers the reset, before any test can ask for it.
[[maybe_unused]] const bool s_resetRegistered =
    platform::ResetList::add(platform::Layer::pondaro, "HelpMenu", [] { HelpMenu::resetForTests(); });
} // namespace

} // namespace pondaro
