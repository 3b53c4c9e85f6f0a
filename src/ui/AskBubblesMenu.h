#pragma once
#include <any>
#include <memory>
#include <string>

#include "ui/base/DialogUI.h"

namespace pondaro {

// The friend-selection dialog for asking bubbles. Only its close button (and the back key) does
// anything: it slides out and the menu it was opened from opens again.
class AskBubblesMenu : public DialogUI {
public:
    AskBubblesMenu(std::shared_ptr<pellix::VffResource> pack, std::string uiName);

    void init() override;
    // The menu it was opened from (none: it only closes).
    void setData(const std::any& data) override;
    const std::string& backMenu() const { return backMenu_; }

protected:
    void onTouchEnded(platform::Event& event) override;
    void removePanel() override;

private:
    std::string backMenu_;
};

} // namespace pondaro
