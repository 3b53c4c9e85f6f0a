/*
 * Moves the play field up and down in random swings that weaken until the shake's time is up. A
 * start event stores the request, and update() then turns each frame into one vertical offset,
 * which apply() hands to the scene. An end event or the timer falling below zero leads to
 * screenShakeComplete(), which puts the field back. A timer of 0 is the idle state that the other
 * steps test.
 */
#include "game/gamemode/GMScreenShake.h"

#include "game/components/GameUtil.h"
#include "game/events/ScreenShakeEvent.h"
#include "game/gamemode/LevelSceneHooks.h"
#include "game/objects/BallRack.h"
#include "game/ports/LevelStage.h"
#include "game/world/GameGlobal.h"

namespace pondaro {

GMScreenShake::GMScreenShake() = default;
GMScreenShake::~GMScreenShake() = default;

void GMScreenShake::begin() {
    if (!sceneListeners_.attach()) return;
    sceneListeners_.listen(ScreenShakeEvent::START_SCREEN_SHAKE, this, &GMScreenShake::onScreenShakeStarted);
    sceneListeners_.listen(ScreenShakeEvent::END_SCREEN_SHAKE, this, &GMScreenShake::onScreenShakeEnd);
}

void GMScreenShake::cleanup() { stopListening(); }

void GMScreenShake::onScreenShakeStarted(platform::Event& event) {
    // A request that comes during a shake is dropped: it neither restarts nor lengthens the
    // running one.
    if (_screenShakeTimer != 0) return;
    auto* shake = dynamic_cast<ScreenShakeEvent*>(&event);
    if (!shake) return;
    _screenShakeTimer = _screenShakeInitialTimer = shake->_duration;
    _screenShakeIntensity = shake->_intensity;
    _screenShakeFrequency = shake->_frequency;
    _screenShakeMovementX = 0;
    _screenShakeMovementY = (GameUtil::getRandom() - 0.5) * _screenShakeIntensity;
    _screenShakeStepX = _screenShakeStepY = 0;
    _screenShakeFrequencyTime = 0;
    // The rest position is taken once, at the start, because apply() adds each offset to it;
    // without a rack it is 0.
    _rackY = GameGlobal::ballRack ? GameGlobal::ballRack->slidePosition() : 0;
}

void GMScreenShake::onScreenShakeEnd(platform::Event&) {
    // With no shake running, an end event must not move the field to a rest position kept from an
    // earlier shake.
    if (_screenShakeTimer != 0) screenShakeComplete();
}

void GMScreenShake::update() { screenShakeUpdate(); }

void GMScreenShake::screenShakeUpdate() {
    if (_screenShakeTimer == 0) return;
    double dt = GameGlobal::deltaTime;
    _screenShakeTimer -= dt;
    if (_screenShakeTimer < 0) {
        screenShakeComplete();
        return;
    }
    // The swing is sampled in the middle of the frame's step: sampled at its end, a swing of
    // one frame would always read the triangle's 0 and never show.
    double freq = _screenShakeFrequency > 0 ? _screenShakeFrequency : dt;
    // With a swing of 100 and frames of 25, mid is 12.5, 37.5, 62.5 and 87.5, so f becomes 0.25,
    // 0.75, 0.75 and 0.25: up to the peak and back.
    double mid = _screenShakeFrequencyTime + dt / 2;
    if (mid > freq) mid = freq;
    _screenShakeFrequencyTime += dt;
    if (_screenShakeFrequencyTime > freq) _screenShakeFrequencyTime = freq;
    double f = freq > 0 ? 2 * mid / freq : 0;
    if (f > 1) f = 2 - f;
    _screenShakeStepY = _screenShakeMovementY * f;
    apply(_screenShakeStepY);
    // The swing is over, so the next one gets a new random peak, scaled by the time left: 50
    // remaining of 200 gives a quarter of the intensity.
    if (_screenShakeFrequencyTime >= freq) {
        _screenShakeFrequencyTime = 0;
        double share = _screenShakeInitialTimer > 0 ? _screenShakeTimer / _screenShakeInitialTimer : 0;
        _screenShakeMovementY = (GameUtil::getRandom() - 0.5) * _screenShakeIntensity * share;
    }
}

void GMScreenShake::screenShakeComplete() {
    _screenShakeTimer = 0;
    _screenShakeStepY = 0;
    apply(0);
}

// The rack gets an absolute position, the scene the bare offset.
void GMScreenShake::apply(double y) { LevelSceneHooks::get().setPosition(_rackY + y, y); }

} // namespace pondaro
