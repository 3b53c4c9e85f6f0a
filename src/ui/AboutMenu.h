#pragma once
#include <memory>
#include <string>

#include "ui/base/DialogUI.h"

namespace pondaro {

// The about dialog "about/about": the player's id, version and rights, the two policy pages and
// a customer-service contact for a logged-in player.
class AboutMenu : public DialogUI {
public:
    // A customer-service request is under way (cleared two seconds after it ends).
    static inline bool isContacting = false;
    static void resetForTests() { isContacting = false; }

    AboutMenu(std::shared_ptr<pellix::VffResource> pack, std::string uiName);

    void init() override;
    void setData(const std::any& data) override;
    void toTop() override;

    const std::string& privacyPolicyLink() const { return privacyLink_; }
    const std::string& termsOfServiceLink() const { return termsLink_; }
    const std::string& backMenuId() const { return backMenuId_; }

protected:
    void onTouchEnded(platform::Event& event) override;
    void removePanel() override;

private:
    std::string privacyLink_;
    std::string termsLink_;
    std::string backMenuId_;
};

} // namespace pondaro
