/*
 * Turns touches into aiming, shooting and ball swaps. A press records where and when it began;
 * later moves go through onMouseMove to realMove, which turns the aiming line, while a short,
 * still tap ends in onMouseDown and a launch. The state lives in the GameScene, held here by
 * reference, so the line, ball direction and touch flags are shared with it. Game events can also
 * switch touch on or off, or set the aim directly.
 */
#include "scene/AimController.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "game/events/GameEvent.h"
#include "game/gamemode/DefaultGuideMode.h"
#include "game/gamemode/GuideMode.h"
#include "game/objects/Ball.h"
#include "game/objects/Launcher.h"
#include "game/objects/LauncherOverlay.h"
#include "game/objects/Monkey.h"
#include "game/world/GameGlobal.h"
#include "game/world/GameWorldLevel.h"
#include "logging/Logger.h"
#include "platform/MainLoop.h"
#include "platform/display/Touch.h"
#include "platform/display/TouchEvent.h"
#include "scene/GameScene.h"
#include "scene/LevelFlowHooks.h"

namespace pondaro {

namespace {

const std::shared_ptr<qdk::LogLogger>& log() {
    static const auto l = qdk::Logger::getLogger<GameScene>();
    return l;
}

} // namespace

AimController::AimController(GameScene& scene) : s_(scene) {}

void AimController::onTouch(platform::TouchEvent& touchEvent) {
    if (touchEvent.touches().empty()) return;
    const platform::Touch& touch = touchEvent.touches().front();
    const double x = touch.globalX, y = touch.globalY;
    const int64_t now = platform::MainLoop::instance().nowMs();
    auto inSwapZone = [](double px, double py) { return px > 250 && px < 400 && py > 870; };
    // Includes its edges while the swap zone excludes them: a tap at x 250, y 900 neither shoots
    // nor swaps.
    auto inClosedSwapArea = [](double px, double py) { return px >= 250 && px <= 400 && py >= 870; };
    if (y < s_._deviceDisplayHeight) {
        if (touch.phase == platform::TouchPhase::Began) {
            // Recorded even with touch disabled, since the swap test below needs the start point.
            s_._touchStartX = x;
            s_._touchStartY = y;
            if (s_._touchEnable) {
                s_._isFingerMoved = false;
                s_._launchTime = now;
                s_._vbuttonX = x;
                s_._vbuttonY = y;
            }
        } else if (touch.phase == platform::TouchPhase::Moved && s_._touchEnable) {
            // Small, quick movement still counts as a tap; a drag starts after the interval or
            // past 30 units on either axis.
            if (now - s_._launchTime > s_._launchInterval || std::abs(x - s_._touchStartX) > 30 ||
                std::abs(y - s_._touchStartY) > 30) {
                onMouseMove(touch);
                // From here on the release no longer counts as a tap, so ending a drag does not
                // launch.
                s_._isFingerMoved = true;
            }
        } else if (touch.phase == platform::TouchPhase::Ended) {
            if (!inClosedSwapArea(s_._touchStartX, s_._touchStartY) && !inClosedSwapArea(x, y) && !s_._isFingerMoved &&
                now - s_._launchTime <= s_._launchInterval)
                onMouseDown();
        }
    }
    // Stands outside the height check above, so a swap also works below the display height; press
    // and release must both fall in the zone.
    if (touch.phase == platform::TouchPhase::Ended && inSwapZone(s_._touchStartX, s_._touchStartY) && inSwapZone(x, y))
        s_.swapBalls();
}

void AimController::onMouseMove(const platform::Touch& touch) {
    const double tx = touch.globalX, ty = touch.globalY;
    double dx = tx - s_._vbuttonX;
    double dy = ty - s_._vbuttonY;
    // dismissTutorial stands last because it acts when called; the flag is set just when it
    // answers true, which stops further attempts.
    if (s_._world && s_._world->levelName() == "1" && s_._tutorialStarted && !s_._aimingInteractived &&
        std::sqrt(dx * dx + dy * dy) > 10 && LevelFlowHooks::dismissTutorial &&
        LevelFlowHooks::dismissTutorial("InteractiveAiming")) {
        if (LevelFlowHooks::showTutorialTrigger) LevelFlowHooks::showTutorialTrigger("InterAcitveStart");
        s_._aimingInteractived = true;
    }
    // A finger low on the screen steers harder than one high up.
    const double k = ty / s_._deviceDisplayHeight * 3.5 - 0.05;
    // With a finger halfway down the display k is 0.5 * 3.5 - 0.05 = 1.7; a tenth of the way down
    // it is 0.3.
    dx *= k;
    dy *= k;
    // The movement is added to the present line, so the aim turns from where it was and does not
    // jump to the finger.
    dx = (s_._aimingLine.x2 - s_._aimingLine.x1) + dx;
    dy = (s_._aimingLine.y2 - s_._aimingLine.y1) + dy;
    s_._vbuttonX = tx;
    s_._vbuttonY = ty;
    if (dy > 0) dy = -dy;
    realMove(dx, dy);
}

void AimController::realMove(double dx, double dy) {
    // The minus sign makes up positive: dx 100, dy -100 gives 45 and is accepted, while dx 100, dy
    // -20 gives about 11 and leaves the line as it was.
    const double angle = -std::atan2(dy, dx) * 180 / std::numbers::pi;
    if (angle > 25 && angle < 155) {
        s_._aimingLine.x1 = GameWorldLevel::MONKEY_X;
        s_._aimingLine.y1 = GameWorldLevel::MONKEY_Y();
        for (auto it = s_._balls.begin(); it != s_._balls.end();) {
            Ball* b = it->get();
            if (b && !b->anim && !b->bitmap() && b->parent()) {
                // Detached before erase, since erasing may release the last reference to b; erase
                // also returns the iterator to go on with.
                b->detachFromRack();
                it = s_._balls.erase(it);
            } else {
                ++it;
            }
        }
        GuideMode::Line line{s_._aimingLine.x1, s_._aimingLine.y1, s_._aimingLine.x2, s_._aimingLine.y2};
        if (s_._guideMode) {
            s_._guideMode->calculateAimingLine(line, dx, dy);
        } else {
            // Without a guide the line keeps the guide's length along the direction.
            double len = std::max(0.1, std::sqrt(dx * dx + dy * dy));
            line.x2 = line.x1 + dx / len * DefaultGuideMode::DEFAULT_AIM_GUIDE_LENGTH;
            line.y2 = line.y1 + dy / len * DefaultGuideMode::DEFAULT_AIM_GUIDE_LENGTH;
        }
        s_._aimingLine.x2 = line.x2;
        s_._aimingLine.y2 = line.y2;
        // Taken from the finished line and not from dx and dy, so angle and ball direction agree
        // with the end point the guide chose.
        const double fx = s_._aimingLine.x2 - s_._aimingLine.x1, fy = s_._aimingLine.y2 - s_._aimingLine.y1;
        s_._aimingLine.angle = -std::atan2(fy, fx) * 180 / std::numbers::pi;
        s_._ballDir = computeNormalizedAimVector(fx, fy);
    }
    // Runs for a rejected angle too, with the line's present angle. The angles are set before the
    // updates, and the updates come before rendering.
    if (s_._launcher) s_._launcher->setAimingLineAngle(s_._aimingLine.angle);
    if (s_._launcherOverlay) s_._launcherOverlay->setAimingLineAngle(s_._aimingLine.angle);
    if (s_._monkey) s_._monkey->setAimingLineAngle(s_._aimingLine.angle);
    if (s_._monkey) s_._monkey->update(GameGlobal::deltaTime);
    if (s_._launcher) s_._launcher->update(GameGlobal::deltaTime);
    if (s_._launcherOverlay) s_._launcherOverlay->update(GameGlobal::deltaTime);
    if (s_._monkey) s_._monkey->rendering();
    if (s_._launcher) s_._launcher->rendering();
    if (s_._launcherOverlay) s_._launcherOverlay->rendering();
    if (Ball* b = s_._launcherBall.get(); b && s_._guideMode)
        s_._guideMode->setColor(b->name() == Ball::TYPE_FIRE ? "orange" : b->color);
    redrawGuide();
}

Vector2 AimController::computeNormalizedAimVector(double dx, double dy) const {
    // The floor of 0.1 avoids dividing by zero: (30, -40) gives (0.6, -0.8), and (0, 0) stays (0,
    // 0).
    double length = std::max(0.1, std::sqrt(dx * dx + dy * dy));
    return {dx / length, dy / length};
}

void AimController::onMouseDown() {
    // A tap during migration is dropped, not queued.
    if (s_._hopperToLauncher_migrate == 0)
        s_.launchBall();
    else
        log()->debug("can't launch, waiting for migration to complete");
    if (s_._world && s_._world->levelName() == "1" && s_._tutorialStarted && !s_._shootingInteractived &&
        LevelFlowHooks::dismissTutorial && LevelFlowHooks::dismissTutorial("InteractiveShooting"))
        s_._shootingInteractived = true;
}

void AimController::onMouseFollowerStateChange(GameEvent& gameEvent) {
    const auto& v = gameEvent.value();
    // Anything that is neither true nor a non-zero number turns touch off.
    s_._touchEnable = v.is_boolean() ? v.get<bool>() : (v.is_number() && v.get<double>() != 0);
}

// Takes a direction, not a screen point: {"x":0,"y":-1} or [0,-1] asks for straight up. Other
// shapes are ignored.
void AimController::onMouseFollowerSetPosition(GameEvent& gameEvent) {
    const auto& v = gameEvent.value();
    if (v.is_object() && v.contains("x") && v.contains("y") && v["x"].is_number() && v["y"].is_number())
        realMove(v["x"].get<double>(), v["y"].get<double>());
    else if (v.is_array() && v.size() == 2 && v[0].is_number() && v[1].is_number())
        realMove(v[0].get<double>(), v[1].get<double>());
}

void AimController::redrawGuide() { s_._redrawGuide = true; }

} // namespace pondaro
