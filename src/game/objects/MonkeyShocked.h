#pragma once
#include <memory>

#include "game/objects/GameObject.h"

namespace pellix {
class Animation;
class EventManager;
} // namespace pellix

namespace pondaro {

// The shooter struck by a cloud: plays its animation three times, then disables itself.
class MonkeyShocked : public GameObject {
public:
    static constexpr int PLAY_TIMES = 3;
    static inline double MONKEY_X = 320;
    static inline double MONKEY_Y = 717;

    MonkeyShocked();
    ~MonkeyShocked() override;

    void enabled(bool isEnabled) { _enabled = isEnabled; }
    bool isEnabled() const { return _enabled; }
    void playAnim();
    void stopAnim();
    // One pass of the animation ended (its "complete").
    void onAnimComplete();
    int curTimes() const { return _curTimes; }
    void dispose() override;

protected:
    int _curTimes = 0;
    bool _enabled = false;
    std::unique_ptr<pellix::EventManager> _em;
    std::shared_ptr<pellix::Animation> _anim;
};

} // namespace pondaro
