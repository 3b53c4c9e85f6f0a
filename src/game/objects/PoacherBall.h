/*
 * Declares a trap ball with two separate ways of shutting: being struck, which leads to the loss
 * of the level, and being disabled for a number of shots. Timer handles, listener tokens and the
 * striking shot are kept as members so that a later step can use or release them.
 */
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "game/objects/Ball.h"

namespace pondaro {

struct GameTween;

// A trap that loses the level when a shot hits it while open.
class PoacherBall : public Ball {
public:
    PoacherBall();
    ~PoacherBall() override;

    void cleanUp() override;
    void initialize() override;
    void remove() override;
    void disableBall() override;
    void onCollide(Ball* ballHittingMe) override;
    void enableBall();
    void resetTrap();

    static constexpr double TRAP_SHUT_DELAY = 2.0 / 15;
    static constexpr double SKULL_SCALE_START = 0.5;
    static constexpr double SKULL_SCALE_END = 3.2;
    static constexpr double SKULL_SCALE_DURATION = 1.6;
    static constexpr double SKULL_ALPHA_START = 1;
    static constexpr double SKULL_ALPHA_END = 0;
    // Longer than the scaling, so the skull stays at its end size for the last 0.8 while it fades
    // out.
    static constexpr double SKULL_ALPHA_DURATION = 2.4;
    static constexpr double SKULL_SHAKE_DURATION = 2;
    static constexpr double SKULL_SHAKE_INTENSITY = 30;
    static constexpr double SKULL_SHAKE_FREQUENCY = 1.0 / 30;
    static constexpr double ENABLE_DISABLE_SHAKE_DURATION = 0.5;
    static constexpr double ENABLE_DISABLE_SHAKE_INTENSITY = 60;
    static constexpr double ENABLE_DISABLE_SHAKE_FREQUENCY = 1.0 / 30;

    bool isEnabled() const { return _isEnabled; }
    int ballsLeftToEnable() const { return _ballsLeftToEnable; }
    static bool shakePending() { return _fireEnabledEvents; }

protected:
    // Stays true when a shot springs the trap; only disableBall() clears it.
    bool _isEnabled = true;
    int _ballsLeftToEnable = 0;
    BallRef _collideBall;
    std::shared_ptr<platform::DisplayObject> _skull;
    // Shared by all traps, which lets them agree on a single shake; initialize() on one trap
    // clears it for all.
    static inline bool _fireEnabledEvents = false;

    void onTrapShut();
    void onSkullComplete();
    void listenForHits(bool on);
    void listenForReopen(bool on);
    void showShut();
    void showOpen();
    std::shared_ptr<GameTween> shutTween_;
    std::shared_ptr<GameTween> skullScaleTween_;
    std::shared_ptr<GameTween> skullFadeTween_;
    std::vector<platform::ListenerToken> hitTokens_;
    platform::ListenerToken reopenToken_;
    // The bus the tokens came from, shared by both sets of listeners. If the scene's bus is a
    // different one, the tokens are dropped without being removed from it.
    platform::EventDispatcher* listenTarget_ = nullptr;
};

} // namespace pondaro
