#pragma once
#include <memory>

#include "game/objects/GameObject.h"

namespace platform {
class Tween;
}

namespace pondaro {

// The launcher base; its launch count is the level's turn clock.
class Launcher : public GameObject {
public:
    Launcher();
    ~Launcher() override;

    void setAimingLineAngle(double aimingLineAngle);
    void rendering();
    void update(double delta) {}
    void recoil();
    int launchCount() const { return _launchCount; }
    int frame() const { return 0; }
    void dispose() override;

protected:
    int _aimingLineAngle = 90;
    int _launchCount = 0;
    double _reoilDuration = 0.08;
    std::shared_ptr<platform::Tween> _tweenObjS;
    std::shared_ptr<platform::Tween> _tweenObjE;
};

} // namespace pondaro
