#pragma once
#include <memory>
#include <string>

#include "ui/base/BaseUI.h"

namespace platform {
class Tween;
}

namespace pondaro {

// The bar over the region map and the level navigation "stateMenu/stateUI": energy, cash and
// coins with the store, back, settings and the slot-machine button (shown only to players the
// slot machine is offered to; it shakes every five seconds once its level is reached).
class StateMenu : public BaseUI {
public:
    static constexpr int SLOT_MACHINE_LOCKED_FRAME = 1;
    static constexpr int SLOT_MACHINE_FREE_SPIN_FRAME = 2;
    static constexpr int SLOT_MACHINE_NORMAL_SPIN_FRAME = 3;
    static constexpr int SHAKE_PERIOD_MS = 5000;
    static constexpr float SHAKE_DISTANCE = 10;
    static constexpr double SHAKE_LEG = 0.15;
    static constexpr double SHAKE_RETURN = 0.1;

    StateMenu(std::shared_ptr<pellix::VffResource> pack, std::string uiName);
    ~StateMenu() override;

    void init() override;
    void setData(const std::any& data) override;
    void dispose() override;

    void refresh();
    bool shaking() const { return shakeTimer_ != -1; }
    int shakes() const { return shakes_; }
    // The slot-machine button, null once taken off the bar for good.
    std::shared_ptr<platform::DisplayObject> slotButton() const;
    float slotRestX() const { return restX_; }

protected:
    void onTouchEnded(platform::Event& event) override;

private:
    void applySlotRule();
    void startShake();
    void stopShake();
    void shakeOnce();
    void shakeLeg(int leg);
    void onDisplayTouch(platform::Event& event, bool cash);
    void openStore(bool cash);

    float restX_ = 0;
    int shakeTimer_ = -1;
    int shakes_ = 0;
    bool slotRemoved_ = false;
    platform::ListenerToken removedToken_;
    platform::ListenerToken updateToken_;
};

} // namespace pondaro
