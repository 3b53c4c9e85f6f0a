#pragma once
#include <memory>

#include "game/objects/GameObject.h"

namespace pellix {
class EventManager;
}

namespace pondaro {

// The shooter struck by a cloud: plays its animation three times, then disables itself.
class MonkeyShocked : public GameObject {
public:
    static constexpr int PLAY_TIMES = 3;

    MonkeyShocked();
    ~MonkeyShocked() override;

    void enabled(bool isEnabled) { _enabled = isEnabled; }
    bool isEnabled() const { return _enabled; }
    void playAnim();
    void stopAnim();

protected:
    int _curTimes = 0;
    bool _enabled = false;
    std::unique_ptr<pellix::EventManager> _em;
};

} // namespace pondaro
