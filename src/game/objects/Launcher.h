#pragma once
#include <memory>

#include "game/objects/GameObject.h"
#include "kit/GameTweenManager.h"

namespace platform {
class Sprite;
}

namespace pondaro {

// The launcher base; its launch count is the level's turn clock.
class Launcher : public GameObject {
public:
    // Set once at start-up: x 320, y the world's MONKEY_Y.
    static inline double LAUNCHER_X = 320;
    static inline double LAUNCHER_Y = 717;

    Launcher();
    ~Launcher() override;

    void setAimingLineAngle(double aimingLineAngle);
    int aimingLineAngle() const { return _aimingLineAngle; }
    void rendering();
    void update(double delta) {}
    void recoil();
    int launchCount() const { return _launchCount; }
    int frame() const { return 0; }
    void dispose() override;
    // The piece that kicks back.
    platform::Sprite* basePiece() const { return _base.get(); }

protected:
    int _aimingLineAngle = 90;
    int _launchCount = 0;
    double _reoilDuration = 0.08;
    std::shared_ptr<platform::Sprite> _base;
    GameTweenManager::TweenPtr _tweenObjS;
    GameTweenManager::TweenPtr _tweenObjE;
};

} // namespace pondaro
