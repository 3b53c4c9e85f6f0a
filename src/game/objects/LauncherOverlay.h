/*
 * Declares a game object that stores the aim, applies it as a rotation in rendering() and owns the
 * two tweens of its recoil.
 */
#pragma once
#include <memory>

#include "game/objects/GameObject.h"
#include "kit/GameTweenManager.h"

namespace platform {
class Sprite;
}

namespace pondaro {

// The launcher's overlay and barrel.
class LauncherOverlay : public GameObject {
public:
    // Separate from Launcher's own position and read in the constructor, so a change has to be
    // made to both before the objects are built.
    static inline double LAUNCHER_X = 320;
    static inline double LAUNCHER_Y = 717;

    LauncherOverlay();
    ~LauncherOverlay() override;

    void setAimingLineAngle(double aimingLineAngle);
    void rendering();
    void update(double delta) {}
    void recoil();
    int frame() const { return 0; }
    void dispose() override;
    platform::Sprite* overlayPiece() const { return _overlay.get(); }

protected:
    int _aimingLineAngle = 90;
    double _reoilDuration = 0.08;
    std::shared_ptr<platform::Sprite> _overlay;
    // The outward kick and the return; the second is filled in only when the first completes.
    GameTweenManager::TweenPtr _tweenObjS;
    GameTweenManager::TweenPtr _tweenObjE;
};

} // namespace pondaro
