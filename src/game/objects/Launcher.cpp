/*
 * Turns the launcher base with the aim and kicks it back on a shot, and supplies the rotation and
 * recoil helpers that LauncherOverlay also uses. The aim angle is only stored when set;
 * rendering() turns it into a rotation. A recoil is two chained tweens whose handles live in the
 * calling object, so dispose() kills them before the base class cleans up.
 */
#include "game/objects/Launcher.h"

#include <cmath>
#include <numbers>

#include "game/objects/ShooterArt.h"
#include "game/world/GameGlobal.h"
#include "kit/GameTweenManager.h"
#include "pellix/display/Animation.h"

namespace pondaro {

// One turn step is pi / 80, or 2.25 degrees, and step 30 means no rotation: 30 / 80 - 0.375 = 0,
// while step 40 gives pi / 8.
double shooterRotation(int aimAngle) { return std::numbers::pi * (shooterTurnStep(aimAngle) / 80.0 - 0.375); }

void recoilPiece(const std::shared_ptr<platform::DisplayObject>& piece, double duration,
                 GameTweenManager::TweenPtr& out, GameTweenManager::TweenPtr& back,
                 std::weak_ptr<platform::DisplayObject> owner) {
    GameTweenManager* tweens = GameGlobal::tweenManager;
    if (!tweens || !piece) return;
    // A kick still running snaps to rest first: the outward tween's end starts the return, killed next.
    if (out) tweens->killTween(out);
    if (back) tweens->killTween(back);
    out.reset();
    back.reset();
    TweenVars vars;
    vars.set("y", 15);
    // back is a reference into the owner, so the owner is checked before it is written; piece is
    // captured by value, which keeps it alive for the return.
    vars.onComplete = [piece, duration, &back, owner] {
        if (!GameGlobal::tweenManager || owner.expired()) return;
        TweenVars home;
        home.set("y", 0);
        back = GameGlobal::tweenManager->to(piece, duration, home);
    };
    out = tweens->to(piece, duration, vars);
}

void killRecoil(GameTweenManager::TweenPtr& out, GameTweenManager::TweenPtr& back) {
    if (GameTweenManager* tweens = GameGlobal::tweenManager) {
        if (out) tweens->killTween(out);
        if (back) tweens->killTween(back);
    }
    out.reset();
    back.reset();
}

Launcher::Launcher() : GameObject("Launcher") {
    _base = centredPiece("launcher bottom", "launcher_bottom");
    addChild(_base);
    setPosition(LAUNCHER_X, LAUNCHER_Y, 0);
}

Launcher::~Launcher() = default;

void Launcher::setAimingLineAngle(double aimingLineAngle) { _aimingLineAngle = static_cast<int>(aimingLineAngle); }

void Launcher::rendering() { setRotation(static_cast<float>(shooterRotation(_aimingLineAngle))); }

void Launcher::recoil() {
    // Counted before the kick, so a shot counts even when there is no tween manager.
    ++_launchCount;
    recoilPiece(_base, _reoilDuration, _tweenObjS, _tweenObjE, weak_from_this());
}

void Launcher::dispose() {
    killRecoil(_tweenObjS, _tweenObjE);
    GameObject::dispose();
}

} // namespace pondaro
