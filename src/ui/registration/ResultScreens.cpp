#include "ui/ScreenRegistration.h"

#include "ui/LeaderBoardBragMenu.h"
#include "ui/OutroMenu.h"
#include "ui/SendBonusMenu.h"
#include "ui/base/MenuClassTable.h"

namespace pondaro::screens {

namespace {
template <class T>
void add(const std::string& menuId) {
    MenuClassTable::registerMenu(menuId, [](std::shared_ptr<pellix::VffResource> pack, const std::string& id) {
        return std::static_pointer_cast<BaseUI>(BaseDisplayObject::create<T>(std::move(pack), id));
    });
}
} // namespace

// The screens after a level: the result, the send-bonus dialog and the rank-and-brag dialog.
// The friend-bubble panel is built by its tab in the level's HUD.
void registerResultScreens() {
    add<OutroMenu>(OutroMenu::MENU_ID);
    add<SendBonusMenu>(SendBonusMenu::MENU_ID);
    add<LeaderBoardBragMenu>(LeaderBoardBragMenu::MENU_ID);
}

} // namespace pondaro::screens
