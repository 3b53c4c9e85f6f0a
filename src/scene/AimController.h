#pragma once
#include "game/components/vector/Vector2.h"

namespace platform {
class Touch;
class TouchEvent;
} // namespace platform

namespace pondaro {

class GameEvent;
class GameScene;

// Touch aiming: a drag turns the aiming line around the shooter's pivot (harder the lower the
// finger), a short tap shoots, a tap in the swap zone swaps the launcher and hopper balls, and the
// game's own aim (the bees' twitches) moves the same line. The line is the scene's.
class AimController {
public:
    explicit AimController(GameScene& scene);
    AimController(const AimController&) = delete;
    AimController& operator=(const AimController&) = delete;

    void onTouch(platform::TouchEvent& touchEvent);
    void onMouseMove(const platform::Touch& touch);
    void realMove(double dx, double dy);
    Vector2 computeNormalizedAimVector(double dx, double dy) const;
    void onMouseDown();
    void onMouseFollowerStateChange(GameEvent& gameEvent);
    void onMouseFollowerSetPosition(GameEvent& gameEvent);
    void redrawGuide();

private:
    GameScene& s_;
};

} // namespace pondaro
