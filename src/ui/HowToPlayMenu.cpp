/*
 * Fills one tutorial dialog with the topic named by the shared viewType, which the opener must set
 * before setData runs. Each topic is a row of PAGES, giving a frame, a text key prefix and a
 * title. On removal it informs the tutorial manager, resumes a running level and then asks the
 * navigator for the next menu.
 */
#include "ui/HowToPlayMenu.h"

#include <array>

#include "game/gamemode/LevelSceneHooks.h"
#include "game/managers/FTUEManager.h"
#include "game/world/GameGlobal.h"
#include "kit/Navigator.h"
#include "manager/GlobalValue.h"
#include "pellix/display/VffClip.h"
#include "pellix/display/text/TextField.h"
#include "platform/display/TextField.h"

namespace pondaro {

namespace {
// One topic. Item n takes its text from itemPrefix followed by n, so "$txt_FTUE_bff_" gives
// "$txt_FTUE_bff_2" for the second item, while all three icons use the same frame.
struct Page {
    const char* viewType;
    int frame;
    const char* itemPrefix;
    const char* title;
};
constexpr std::array<Page, 5> PAGES = {{{"How to play", 1, "$txt_FTUE_$howtoplay_", "$howtoplay"},
                                        {"Humming Birds", 2, "$txt_FTUE_humming_birds_", "$hummingbirds"},
                                        {"On Fire Mode", 3, "$txt_FTUE_on_fire_", "$onFire"},
                                        {"Bubble from friends", 4, "$txt_FTUE_bff_", "$bff"},
                                        {"Out Of Content", 5, "$txt_FTUE_OOC_", "$OOC"}}};

// The title may be either kind of text field, and each has its own setter; any other object, or
// null, is left alone.
void setSize(platform::DisplayObject* text, float size) {
    if (auto* tf = dynamic_cast<pellix::TextField*>(text))
        tf->setFontSize(size);
    else if (auto* ptf = dynamic_cast<platform::TextField*>(text))
        ptf->setFontSize(size);
}
} // namespace

void HowToPlayMenu::init() {
    _comps = {"button_continue", "title_howToPlay", "FTUE_item1", "FTUE_item2", "FTUE_item3"};
    DialogUI::init();
    // Remembers the designed position, from which setData places the title on every opening.
    if (auto title = component("title_howToPlay")) _titleY = title->y();
}

void HowToPlayMenu::setData(const std::any& data) {
    auto title = component("title_howToPlay");
    // Undoes the smaller, lowered title that the "Bubble from friends" page may have left behind.
    if (title) {
        setSize(title.get(), 72);
        title->setY(static_cast<float>(_titleY));
    }
    for (const Page& page : PAGES) {
        if (viewType != page.viewType) continue;
        for (int n = 1; n <= FTUE_HELP_ITEM_NUMBER; ++n) {
            auto item = componentAs<pellix::VffClip>("FTUE_item" + std::to_string(n));
            if (!item) continue;
            showPartFrame(item->getProperty("FTUE_ico" + std::to_string(n)).get(), page.frame);
            setPartText(item->getProperty("txt_FTUE_guide").get(),
                        GlobalValue::locString(page.itemPrefix + std::to_string(n)));
        }
        setPartText(title.get(), GlobalValue::locString(page.title));
        if (viewType == "Bubble from friends" && title) {
            setSize(title.get(), 55);
            // The smaller font sits 5 units lower. The offset is taken from _titleY, not the
            // current y, so it does not add up over repeated openings.
            title->setY(static_cast<float>(_titleY + 5));
        }
        if (viewType == "Out Of Content")
            if (auto button = componentAs<pellix::VffClip>("button_continue"))
                if (auto holder = std::dynamic_pointer_cast<pellix::VffClip>(button->getProperty("btn_continue_ani")))
                    setPartText(holder->getProperty("title").get(), GlobalValue::locString("$cool"));
    }
    DialogUI::setData(data);
}

void HowToPlayMenu::onTouchEnded(platform::Event& event) {
    if (auto button = component("button_continue"); button && event.currentTarget() == button.get()) hidePanel();
}

void HowToPlayMenu::removePanel() {
    // Left to the scene's next menu change: no detaching here.
    if (GameGlobal::gameScene) {
        // The trigger is raised while the level is still paused, before play resumes and before
        // the menu changes.
        if (GameGlobal::ftue) GameGlobal::ftue->showFTUEByTrigger(FTUEManager::TRIGGER_TYPE_CLOSE_MENU);
        LevelSceneHooks::get().setGamePause(false);
    }
    Navigator* main = Navigator::current();
    if (!main) return;
    if (main->currentSceneName() == Navigator::GAME_SCENE)
        main->changeMenu("");
    else
        main->changeMenu("regionNavigation/regionMenu");
}

} // namespace pondaro
