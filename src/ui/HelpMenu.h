#pragma once
#include <any>
#include <memory>
#include <string>

#include "ui/base/DialogUI.h"

namespace pondaro {

// The help dialog: the power-ups page (view 1) or the gameplay page with three tips (view 3).
// A running level stays paused while it is up. Closing returns to the intro it came from, or
// to play, which resumes only then.
class HelpMenu : public DialogUI {
public:
    static inline const std::string INTRO_POWERUPS_HELP = "introPowerupsHelp";
    static inline const std::string GAME_PLAY_HELP = "gameplayHelp";
    static constexpr unsigned VIEW_POWERUPS = 1;
    static constexpr unsigned VIEW_GAMEPLAY = 3;
    // Set by every opener before it opens the dialog.
    static inline unsigned viewType = VIEW_POWERUPS;
    static inline std::string helpType;

    // The buyable power-ups in the page's order, by their help numbers (frame and texts).
    static constexpr int BUYABLE_HELP_NUMBERS[4] = {4, 1, 3, 7};
    // The help number of a power-up name; 0 for a name it does not know.
    static int helpNumber(const std::string& powerUpName);

    HelpMenu(std::shared_ptr<pellix::VffResource> pack, std::string uiName);

    void init() override;
    // The menu to return to, when data came; then the page of viewType.
    void setData(const std::any& data) override;
    void toTop() override;
    void showCurrentPanel();

    const std::string& backMenu() const { return backMenu_; }
    bool continueFlag() const { return continue_; }

    static void resetForTests();

protected:
    void onTouchEnded(platform::Event& event) override;
    void dialogUIOnBackKeyHander() override;
    void removePanel() override;

private:
    void close();

    std::string backMenu_;
    bool continue_ = false;
};

} // namespace pondaro
