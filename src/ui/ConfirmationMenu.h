#pragma once
#include <memory>
#include <string>

#include "ui/base/DialogUI.h"

namespace pondaro {

// "Quit this level?", reached from the pause dialog's main-menu button. Yes leaves for the level
// navigation (the scroll peek of the level is settled first); no and the back key go back to
// play, bringing back the menu that an interruption of play covered.
class ConfirmationMenu : public DialogUI {
public:
    ConfirmationMenu(std::shared_ptr<pellix::VffResource> pack, std::string uiName);

    void init() override;
    bool quitFlag() const { return quit_; }

protected:
    void onTouchEnded(platform::Event& event) override;
    void dialogUIOnBackKeyHander() override;
    void removePanel() override;

private:
    bool quit_ = false;
};

} // namespace pondaro
