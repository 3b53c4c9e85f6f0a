#pragma once
#include <any>
#include <memory>
#include <string>

#include "manager/NativeApplicationMannager.h"
#include "ui/base/DialogUI.h"

namespace pondaro {

// The pause dialog of a level: Resume, Restart, Main menu (after a confirmation) and Settings.
// Opened by the HUD's pause button (it slides in) or by the application manager when the app is
// left or the back key is pressed in play (it stands there at once, and closing it brings back
// the menu that was on show).
class PauseMenu : public DialogUI {
public:
    // A pause is in force that closing must undo (set by the HUD's pause button and by the
    // application manager; cleared when the dialog closes back to the level or goes to the
    // intro, and by the confirmation and settings dialogs when they close). The application
    // manager holds it, as it sets it without this dialog.
    static inline bool& deactiveShow = NativeApplicationMannager::s_deactiveShow;
    // The level scene's menu that was on the stage when the application manager paused the
    // level ("" when none); it comes back when the pause is undone.
    static inline std::string& activeBackMenuName = NativeApplicationMannager::s_activeBackMenuName;

    PauseMenu(std::shared_ptr<pellix::VffResource> pack, std::string uiName = "");

    void init() override;
    void afterInit() override;
    void setData(const std::any& data) override;
    void toTop() override;
    void dispose() override;

    static void resetForTests();

protected:
    void onTouchEnded(platform::Event& event) override;
    void removePanel() override;

private:
    bool quit_ = false;
    bool setting_ = false;
    bool restart_ = false;
};

} // namespace pondaro
