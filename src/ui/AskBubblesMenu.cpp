#include "ui/AskBubblesMenu.h"

#include "app/GameMain.h"

namespace pondaro {

AskBubblesMenu::AskBubblesMenu(std::shared_ptr<pellix::VffResource> pack, std::string uiName)
    : DialogUI(std::move(pack), std::move(uiName)) {}

void AskBubblesMenu::init() {
    _comps = {"button_close", "button_bfs", "button_afs", "button_send", "select01",
              "select02",     "select03",   "select04",   "select05",    "select06"};
    DialogUI::init();
    for (int i = 1; i <= 6; ++i) showPartFrame(component("select0" + std::to_string(i)).get(), 1);
}

void AskBubblesMenu::setData(const std::any& data) {
    DialogUI::setData(data);
    if (auto* s = std::any_cast<std::string>(&data)) backMenu_ = *s;
    else backMenu_.clear();
}

void AskBubblesMenu::onTouchEnded(platform::Event& event) {
    if (event.currentTarget() && event.currentTarget() == component("button_close").get()) hidePanel();
}

void AskBubblesMenu::removePanel() {
    DialogUI::removePanel();
    if (backMenu_.empty()) return;
    if (GameMain* main = GameMain::instanceOrNull()) main->changeMenu(backMenu_);
}

} // namespace pondaro
