/*
 * Enters the intro, pause and out-of-bubbles screens in MenuClassTable, each with a function that
 * creates it from a resource pack and an id.
 */
#include "ui/ScreenRegistration.h"

#include "ui/DesperateBuyMenu.h"
#include "ui/IntroMenu.h"
#include "ui/PauseMenu.h"
#include "ui/base/MenuClassTable.h"

namespace pondaro::screens {

// Registering creates no screen: each lambda runs only when the table calls it, and moves its pack
// into the new screen.
void registerIntroAndPauseScreens() {
    MenuClassTable::registerMenu("introMenu/Intro",
                                 [](std::shared_ptr<pellix::VffResource> pack, const std::string& id) {
                                     return BaseUI::create<IntroMenu>(std::move(pack), id);
                                 });
    MenuClassTable::registerMenu("pauseMenu/pauseMenu",
                                 [](std::shared_ptr<pellix::VffResource> pack, const std::string& id) {
                                     return BaseUI::create<PauseMenu>(std::move(pack), id);
                                 });
    // The id does not follow the class name here: "ranOutBubbles" opens DesperateBuyMenu.
    MenuClassTable::registerMenu("ranOutBubblesMenu/ranOutBubbles",
                                 [](std::shared_ptr<pellix::VffResource> pack, const std::string& id) {
                                     return BaseUI::create<DesperateBuyMenu>(std::move(pack), id);
                                 });
}

} // namespace pondaro::screens
