#pragma once
#include <memory>

#include "game/objects/GameObject.h"

namespace platform {
class Tween;
}

namespace pondaro {

// The launcher's overlay and barrel.
class LauncherOverlay : public GameObject {
public:
    LauncherOverlay();
    ~LauncherOverlay() override;

    void setAimingLineAngle(double aimingLineAngle);
    void rendering();
    void update(double delta) {}
    void recoil();
    int frame() const { return 0; }
    void dispose() override;

protected:
    int _aimingLineAngle = 90;
    double _reoilDuration = 0.08;
    std::shared_ptr<platform::Tween> _tweenObjS;
    std::shared_ptr<platform::Tween> _tweenObjE;
};

} // namespace pondaro
