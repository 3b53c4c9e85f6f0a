/*
 * Enters six screens in MenuClassTable, taking each id from the class's own MENU_ID so that the
 * two cannot drift apart.
 */
#include "ui/ScreenRegistration.h"

#include "ui/CashCoinMenu.h"
#include "ui/EnergyMenu.h"
#include "ui/OutCashAndCoinsMenu.h"
#include "ui/PayoutTableMenu.h"
#include "ui/SettingMenu.h"
#include "ui/SlotMachineScreen.h"
#include "ui/base/MenuClassTable.h"

namespace pondaro::screens {

namespace {
// T must derive from BaseUI: the cast turns the created screen into the base pointer the lambda
// returns.
template <class T>
void add(const std::string& id) {
    MenuClassTable::registerMenu(id, [](std::shared_ptr<pellix::VffResource> pack, const std::string& menuId) {
        return std::static_pointer_cast<BaseUI>(BaseUI::create<T>(std::move(pack), menuId));
    });
}
} // namespace

void registerMetaScreens() {
    add<EnergyMenu>(EnergyMenu::MENU_ID);
    add<CashCoinMenu>(CashCoinMenu::MENU_ID);
    add<OutCashAndCoinsMenu>(OutCashAndCoinsMenu::MENU_ID);
    add<SlotMachineScreen>(SlotMachineScreen::MENU_ID);
    add<PayoutTableMenu>(PayoutTableMenu::MENU_ID);
    add<SettingMenu>(SettingMenu::MENU_ID);
}

} // namespace pondaro::screens
