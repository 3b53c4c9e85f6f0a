#pragma once
#include <array>
#include <memory>

#include "ui/base/Component.h"

namespace pondaro {

class PowerUpHUD;
class PowerUpItem;

// The in-level panel of the four power-ups, slid in by its host HUD: the first three show
// whether they are active in this level, the scroll peek can be used from here.
class PowerUpPanel : public Component {
public:
    static constexpr int ITEM_NUM = 4;

    explicit PowerUpPanel(std::shared_ptr<pellix::VffClip> clip, PowerUpHUD* host = nullptr);

    void init() override;
    void dispose() override;
    PowerUpItem* item(int k) const {
        return k >= 1 && k <= ITEM_NUM ? items_[static_cast<size_t>(k - 1)].get() : nullptr;
    }

protected:
    void onTouchEnded(platform::Event& event) override;
    void nullComponents() override;

private:
    PowerUpHUD* host_;
    std::array<std::shared_ptr<PowerUpItem>, ITEM_NUM> items_;
};

} // namespace pondaro
