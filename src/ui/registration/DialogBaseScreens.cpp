/*
 * Enters four dialog screens in MenuClassTable, each as a menu id with a function that creates the
 * screen from a resource pack.
 */
#include "ui/ScreenRegistration.h"

#include "ui/AskBubblesMenu.h"
#include "ui/ConfirmationMenu.h"
#include "ui/GreatJobMenu.h"
#include "ui/HelpMenu.h"
#include "ui/base/MenuClassTable.h"

namespace pondaro::screens {

namespace {
// The class is fixed by T, so the lambda captures nothing; the pack is moved on to the new screen.
template <class T>
void add(const char* menuId) {
    MenuClassTable::registerMenu(menuId, [](std::shared_ptr<pellix::VffResource> pack, const std::string& id) {
        return BaseUI::create<T>(std::move(pack), id);
    });
}
} // namespace

void registerDialogBaseScreens() {
    add<HelpMenu>("helpMenu/what");
    add<ConfirmationMenu>("confirmationMenu/Do_you_want");
    add<AskBubblesMenu>("bubbleFromFriends/bubblesFromFriends");
    add<GreatJobMenu>("greatJob/greatJob_monkey");
}

} // namespace pondaro::screens
