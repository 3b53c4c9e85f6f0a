#pragma once
#include <array>
#include <memory>
#include <string>

#include "ui/base/Component.h"

namespace pondaro {

// One power-up of the in-level panel: whether it is active in this level, and for the scroll
// peek a use button with the uses left.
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

protected:
    void onTouchEnded(platform::Event& event) override;

private:
    void useScrollPeak();
    void showStock(int stock);

    int index_;
    bool active_ = false;
};

} // namespace pondaro
