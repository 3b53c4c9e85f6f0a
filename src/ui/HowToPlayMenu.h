#pragma once
#include <string>

#include "game/ports/HowToPlayPage.h"
#include "ui/base/DialogUI.h"

namespace pondaro {

// The tutorial dialog "FTUE/how_to_play": a title and three illustrated items for one topic.
class HowToPlayMenu : public DialogUI {
public:
    static constexpr int FTUE_HELP_ITEM_NUMBER = 3;
    // The page the next opening shows ("How to play", "Humming Birds", "On Fire Mode",
    // "Bubble from friends", "Out Of Content").
    static inline std::string& viewType = HowToPlayPage::viewType;

    using DialogUI::DialogUI;
    void init() override;
    void setData(const std::any& data) override;

protected:
    void onTouchEnded(platform::Event& event) override;
    // Raises "CloseMenu" and unpauses a running level, then closes the menu in the level scene
    // or opens the region map elsewhere.
    void removePanel() override;
    double _titleY = 0;
};

} // namespace pondaro
