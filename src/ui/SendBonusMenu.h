#pragma once
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "ui/base/DialogUI.h"

namespace pellix {
class ImageLoader;
}

namespace pondaro {

// Before the result of a level in which friends' bubbles were used: per friend the points that
// bubble earned on top of the points already collected with that friend, on a bar toward the
// full mark, and the offer to send them back as bonus bubbles. Either way the result follows.
class SendBonusMenu : public DialogUI {
public:
    static constexpr const char* MENU_ID = "sendBonuMenu/sendBonuMenu";
    static constexpr int FULL_POINTS_NUMBER = 5000;
    static constexpr size_t SLOT_NUM = 4;
    static constexpr double BAR_MIN = 33;
    static constexpr double BAR_MAX = 260;
    static constexpr int FULL_BALL_FRAME = 8;
    // Longer names show their first 12 characters and "...".
    static constexpr size_t NAME_LIMIT = 14;
    static constexpr size_t NAME_KEEP = 12;
    static constexpr double PICTURE_INSET = 5;

    // One friend whose bubble the player used: what goes out when the player sends.
    struct Entry {
        std::string qid;
        std::string bubble; // a colour, or "coconut", "fire_ball", "steel_ball"
        int points = 0;     // whole and never below 0
    };

    // Frame of the ball picture for a bubble colour or kind (1 for anything unknown).
    static int ballFrame(const std::string& bubble);
    // The bar fill for a running total.
    static double barWidth(long long total);

    using DialogUI::DialogUI;
    void init() override;
    // The level scene's list of used friends' bubbles.
    void setData(const std::any& data) override;
    void dispose() override;

    const std::vector<Entry>& entries() const { return entries_; }

protected:
    void onTouchEnded(platform::Event& event) override;
    void removePanel() override;

private:
    void fillSlot(size_t index);
    void send();

    std::vector<Entry> entries_;
    std::array<std::shared_ptr<pellix::ImageLoader>, SLOT_NUM> loaders_;
};

} // namespace pondaro
