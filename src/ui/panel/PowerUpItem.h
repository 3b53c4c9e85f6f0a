#pragma once
#include <array>
#include <memory>
#include <string>

#include "ui/base/Component.h"

namespace pondaro {

// One power-up of the in-level panel: its name, whether it is active in this level (said in
// words beside the lock), and for the scroll peek a use button with the uses left.
class PowerUpItem : public Component {
public:
    static const std::array<std::string, 4> ITEM_NAMES;

    PowerUpItem(std::shared_ptr<pellix::VffClip> clip, int index);

    void init() override;
    void dispose() override;
    // The rows all fit on the screen: no peek to take for the rest of the level.
    void lockUse();

    int index() const { return index_; }
    const std::string& itemName() const { return ITEM_NAMES[static_cast<size_t>(index_ - 1)]; }
    bool active() const { return active_; }
    // The words beside the item's state ("" while the scroll peek's use button stands there).
    std::string stateText() const;

protected:
    void onTouchEnded(platform::Event& event) override;

private:
    void useScrollPeak();
    void showStock(int stock);
    void showState();

    int index_;
    bool active_ = false;
    bool allInView_ = false;
};

} // namespace pondaro
