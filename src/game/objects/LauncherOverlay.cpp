/*
 * Draws the parts of the launcher that go with its base, turning and kicking through the same
 * helpers as Launcher but without counting shots.
 */
#include "game/objects/LauncherOverlay.h"

#include "game/objects/ShooterArt.h"
#include "pellix/display/Animation.h"

namespace pondaro {

LauncherOverlay::LauncherOverlay() : GameObject("LauncherOverlay") {
    _overlay = centredPiece("launcher overlay", "launcher_overlay");
    addChild(_overlay);
    // The barrel is not kept in a field: it turns with the whole object but takes no part in the
    // recoil, which moves _overlay alone.
    addChild(centredPiece("launcher barrel", "launcher_top"));
    setPosition(LAUNCHER_X, LAUNCHER_Y, 0);
}

LauncherOverlay::~LauncherOverlay() = default;

void LauncherOverlay::setAimingLineAngle(double aimingLineAngle) {
    _aimingLineAngle = static_cast<int>(aimingLineAngle);
}

void LauncherOverlay::rendering() { setRotation(static_cast<float>(shooterRotation(_aimingLineAngle))); }

void LauncherOverlay::recoil() { recoilPiece(_overlay, _reoilDuration, _tweenObjS, _tweenObjE, weak_from_this()); }

void LauncherOverlay::dispose() {
    killRecoil(_tweenObjS, _tweenObjE);
    GameObject::dispose();
}

} // namespace pondaro
