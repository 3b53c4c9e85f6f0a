/*
 * Gives the special bubbles short calls into the level: ball and shake events go out on the
 * scene's bus, while settings, sounds and art come from LevelServices. Helpers that need the
 * scene, the launcher or the tween manager check for it first and otherwise do nothing or return
 * null or 0. Delayed work has two clocks: timer runs on the game tweens and can be cancelled,
 * nextTick runs once on the level timer or, without one, on the main loop.
 */
#include "game/objects/SpecialSupport.h"

#include <cmath>

#include "game/components/GameUtil.h"
#include "game/events/BallEvent.h"
#include "game/events/GameEvent.h"
#include "game/events/ScreenShakeEvent.h"
#include "game/objects/Ball.h"
#include "game/objects/Launcher.h"
#include "game/ports/LevelStage.h"
#include "game/world/GameGlobal.h"
#include "game/world/LevelServices.h"
#include "kit/TimerManager.h"
#include "pellix/display/Animation.h"
#include "pellix/resource/AnimationResource.h"
#include "platform/MainLoop.h"

namespace pondaro::special {

void sendGame(const std::string& type, nlohmann::json value) { sendGameEvent(type, std::move(value)); }

void sendBall(const std::string& type, Ball* ball) {
    if (!GameGlobal::gameScene) return;
    BallEvent e(type, ball);
    GameGlobal::gameScene->bus().dispatchEvent(e);
}

void sendShake(double duration, double intensity, double frequency) {
    if (!GameGlobal::gameScene) return;
    ScreenShakeEvent e(ScreenShakeEvent::START_SCREEN_SHAKE, duration, intensity, frequency);
    GameGlobal::gameScene->bus().dispatchEvent(e);
}

int settingInt(const std::string& key, int def) { return LevelServices::get().getInt("gameSetting", key, def); }

double settingNumber(const std::string& key, double def) {
    return LevelServices::get().getNumber("gameSetting", key, def);
}

void playSound(const std::string& id) { LevelServices::get().playSound(id); }

std::shared_ptr<pellix::Animation> animation(const std::string& pack, const std::string& clip) {
    auto resource = LevelServices::get().animationResource(pack);
    if (!resource || !resource->hasAnimation(clip)) return nullptr;
    return resource->getInstance(clip);
}

int launchCount() {
    LevelStage* scene = GameGlobal::gameScene;
    return scene && scene->launcher() ? scene->launcher()->launchCount() : 0;
}

GameTweenManager::TweenPtr timer(double seconds, std::function<void()> onUpdate, std::function<void()> onComplete) {
    GameTweenManager* tweens = GameGlobal::tweenManager;
    if (!tweens) return nullptr;
    TweenVars vars;
    vars.onUpdate = std::move(onUpdate);
    vars.onComplete = std::move(onComplete);
    return tweens->to(std::shared_ptr<ITweenTarget>(), seconds, std::move(vars));
}

void cancel(GameTweenManager::TweenPtr& tween) {
    if (tween && GameGlobal::tweenManager) GameGlobal::tweenManager->removeTween(tween);
    // The handle is cleared even when the manager is gone, so a second cancel does nothing.
    tween.reset();
}

void nextTick(std::function<void()> fn) {
    TimerManager* timer = GameGlobal::gameTimer.get();
    if (!timer) {
        platform::MainLoop::instance().post(std::move(fn));
        return;
    }
    // A frame callback that removes itself on its first call.
    auto id = std::make_shared<int>(0);
    *id = timer->addCallBack(
        [fn = std::move(fn), id, timer]() {
            // The id is shared because addCallBack returns it only after this closure has been
            // built.
            timer->removeCallBack(*id);
            fn();
        },
        1, false, false);
}

BallRef refOf(Ball* ball) {
    if (!ball) return {};
    // For a ball without a shared owner weak_from_this locks to null instead of throwing.
    auto owner = ball->weak_from_this().lock();
    return owner ? BallRef(std::static_pointer_cast<Ball>(owner)) : BallRef();
}

double random() { return GameUtil::getSeededRandom(); }

void flickerBolt(int& flicker, int& nextFrameToggle, pellix::Animation* bolt, platform::DisplayObject* flash) {
    // With nextFrameToggle 5, steps 1 to 4 only count; the fifth resets flicker, swaps frames 0
    // and 1 and draws a new length.
    if (++flicker >= nextFrameToggle) {
        flicker = 0;
        nextFrameToggle = 4 + static_cast<int>(std::floor(random() * 4));
        if (bolt) bolt->gotoAndStop(bolt->currentFrame() == 1 ? 0 : 1);
    }
    // The reset above also hides the flash, so with a toggle of 5 it shows at counts 3 and 4 and
    // goes dark as the bolt changes frame.
    if (flash) flash->setVisible(flicker >= 3);
}

void addBoltFlash(const std::shared_ptr<platform::DisplayObject>& flash, platform::DisplayObjectContainer& scene) {
    flash->setWidth(640);
    flash->setHeight(960);
    flash->setAlpha(0.25f);
    flash->setVisible(false);
    scene.addChild(flash);
}

} // namespace pondaro::special
