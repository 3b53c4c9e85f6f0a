/*
 * Keeps an actor's logical position and display node in step, and wraps the level's tween manager
 * for simple progress callbacks. Code that starts a progress tween keeps the returned pointer and
 * hands it to cancelProgressTween() to stop it early.
 */
#include "game/objects/GameObject.h"

#include "game/world/GameGlobal.h"
#include "kit/GameTweenManager.h"
#include "pellix/display/Animation.h"

namespace pondaro {

GameObject::GameObject(const std::string& name) { setName(name); }
GameObject::~GameObject() = default;

void GameObject::setPosition2D(double px, double py) {
    setX(static_cast<float>(px));
    setY(static_cast<float>(py));
    nx = px;
    ny = py;
}

void GameObject::setPosition(double px, double py, double pz) {
    nx = px;
    ny = py;
    // Depth is logical only: nothing is passed on to the display node for it.
    nz = pz;
    setX(static_cast<float>(px));
    setY(static_cast<float>(py));
}

void GameObject::cleanUp() { platform::Sprite::dispose(); }

void GameObject::setBitmap(std::shared_ptr<pellix::Animation> bitmap) {
    _bitmap = std::move(bitmap);
    if (_bitmap) _bitmap->setTouchable(false);
}

std::shared_ptr<GameTween> GameObject::runProgressTween(double duration, std::function<void(double)> step,
                                                        std::function<void()> done) {
    GameTweenManager* tm = GameGlobal::tweenManager;
    if (!tm) {
        if (step) step(1);
        if (done) done();
        return nullptr;
    }
    // The tween reads its own progress; the slot is filled once the manager has made it.
    auto slot = std::make_shared<std::weak_ptr<GameTween>>();
    TweenVars vars;
    vars.removeOnComplete = true;
    // The callback holds the tween weakly, since a shared pointer here could make the tween own
    // itself through its own callback. An update that came before the slot is filled would do
    // nothing.
    vars.onUpdate = [slot, step] {
        auto tw = slot->lock();
        if (tw && step) step(tw->t);
    };
    vars.onComplete = [done] {
        if (done) done();
    };
    auto tween = tm->to(std::shared_ptr<ITweenTarget>(), duration, std::move(vars));
    *slot = tween;
    return tween;
}

void GameObject::cancelProgressTween(std::shared_ptr<GameTween>& tween) {
    if (!tween) return;
    // The caller's pointer is emptied before the manager is told, and the local copy keeps the
    // tween alive during the removal.
    auto t = std::move(tween);
    tween.reset();
    if (GameGlobal::tweenManager) GameGlobal::tweenManager->removeTween(t);
}

} // namespace pondaro
