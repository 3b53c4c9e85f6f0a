/*
 * Runs linear tweens from two class-wide lists. to() records the start values and queues the tween
 * in s_new; the next updateAll() moves it to s_active, where updateObject() advances it, writes
 * the properties and then runs the callbacks. Finished tweens leave the list, and removeTween() or
 * killTween() takes one out sooner. Callbacks may start or remove tweens during a step, so new
 * ones wait in their own list and the loop looks up its place again.
 */
#include "kit/GameTweenManager.h"

#include <algorithm>
#include <stdexcept>

#include "kit/LevelStep.h"
#include "platform/ResetList.h"
#include "platform/display/DisplayObject.h"

namespace pondaro {

// Keep the names equal to those in setTweenProperty(): to() reads the start value here and each
// step writes through the other. The object must not be null, as it is dereferenced unchecked.
double DisplayObjectTweenTarget::getTweenProperty(const std::string& name) const {
    auto& o = *object_;
    if (name == "x") return o.x();
    if (name == "y") return o.y();
    if (name == "alpha") return o.alpha();
    if (name == "scaleX") return o.scaleX();
    if (name == "scaleY") return o.scaleY();
    if (name == "width") return o.width();
    if (name == "height") return o.height();
    if (name == "rotation") return o.rotation();
    throw std::invalid_argument("A display object has no tween property " + name);
}

void DisplayObjectTweenTarget::setTweenProperty(const std::string& name, double value) {
    auto& o = *object_;
    float v = static_cast<float>(value);
    if (name == "x")
        o.setX(v);
    else if (name == "y")
        o.setY(v);
    else if (name == "alpha")
        o.setAlpha(v);
    else if (name == "scaleX")
        o.setScaleX(v);
    else if (name == "scaleY")
        o.setScaleY(v);
    else if (name == "width")
        o.setWidth(v);
    else if (name == "height")
        o.setHeight(v);
    else if (name == "rotation")
        o.setRotation(v);
    else
        throw std::invalid_argument("A display object has no tween property " + name);
}

GameTweenManager::TweenPtr GameTweenManager::to(std::shared_ptr<ITweenTarget> target, double duration, TweenVars vars) {
    auto tween = std::make_shared<GameTween>();
    tween->target = std::move(target);
    tween->duration = duration;
    // Callbacks and flags are copied out before vars is moved into the tween below.
    tween->onComplete = vars.onComplete;
    tween->onUpdate = vars.onUpdate;
    tween->removeOnComplete = vars.removeOnComplete;
    tween->paused = vars.paused;
    // Stores one start value per property in the same order, because updateObject() pairs the
    // lists by index. For a display object an unknown name throws here, before the tween is
    // queued.
    if (tween->target)
        for (auto& [name, end] : vars.properties)
            tween->cachedVars.emplace_back(name, tween->target->getTweenProperty(name));
    tween->vars = std::move(vars);
    s_new.push_back(tween);
    return tween;
}

GameTweenManager::TweenPtr GameTweenManager::to(std::shared_ptr<platform::DisplayObject> target, double duration,
                                                TweenVars vars) {
    std::shared_ptr<ITweenTarget> adapted;
    // A null object gets no adapter, so the tween becomes a plain timer.
    if (target) adapted = std::make_shared<DisplayObjectTweenTarget>(std::move(target));
    return to(std::move(adapted), duration, std::move(vars));
}

bool GameTweenManager::updateObject(const TweenPtr& tween, double deltaTime) {
    // A paused tween returns before its timer moves, so play() resumes at the same point.
    if (!tween || tween->paused) return false;
    tween->timer += deltaTime;
    // With a duration of 2 and a timer of 0.5, progress is 0.25, and a property going from 10 to
    // 30 is set to 15.
    double progress = tween->duration > 0 ? tween->timer / tween->duration : 1.0;
    bool finished = !(progress < 1.0);
    if (finished) progress = 1.0;
    tween->t = progress;
    if (tween->target)
        for (size_t i = 0; i < tween->vars.properties.size() && i < tween->cachedVars.size(); ++i) {
            double start = tween->cachedVars[i].second;
            double end = tween->vars.properties[i].second;
            // Exactly the end value on the last step.
            tween->target->setTweenProperty(tween->vars.properties[i].first,
                                            finished ? end : start + (end - start) * progress);
        }
    // Callbacks may clear the tween (removeTween): hold them for the call.
    if (auto update = tween->onUpdate) update();
    if (finished) {
        // Read after onUpdate has run: if that callback removed the tween, onComplete is already
        // empty and is not called.
        if (auto complete = tween->onComplete) complete();
        if (tween->removeOnComplete) removeTween(tween);
    }
    return finished;
}

void GameTweenManager::updateAll() { updateAll(LevelStep::deltaTime); }

void GameTweenManager::updateAll(double deltaTime) {
    // Tweens started since the last call join now; those started by a callback below wait for the
    // next call.
    for (auto& t : s_new) s_active.push_back(t);
    s_new.clear();
    size_t i = 0;
    while (i < s_active.size()) {
        TweenPtr tween = s_active[i];
        bool finished = updateObject(tween, deltaTime);
        // A callback may have changed the list: find the tween again.
        auto it = std::find(s_active.begin(), s_active.end(), tween);
        if (it == s_active.end()) {
            // Already gone (removeOnComplete or a callback); the entry that followed is now at i.
            continue;
        }
        // Goes on from where the tween stands now. In the list A, B, C, if B's callback removes A,
        // B moves from 1 to 0 and C comes next at 1.
        size_t at = size_t(it - s_active.begin());
        if (finished) {
            // The following tween slides into this slot, so the index stays.
            s_active.erase(it);
            i = at;
        } else {
            i = at + 1;
        }
    }
}

bool GameTweenManager::take(std::vector<TweenPtr>& list, const TweenPtr& tween) {
    auto it = std::find(list.begin(), list.end(), tween);
    if (it == list.end()) return false;
    list.erase(it);
    return true;
}

// Keeps a handle still held by the caller from holding the target or whatever the callbacks
// captured. vars is reset too, since it has its own copies of the callbacks.
void GameTweenManager::clearReferences(GameTween& tween) {
    tween.vars = TweenVars{};
    tween.target.reset();
    tween.cachedVars.clear();
    tween.onComplete = nullptr;
    tween.onUpdate = nullptr;
}

bool GameTweenManager::removeTween(const TweenPtr& tween) {
    if (!tween) return false;
    bool found = take(s_new, tween);
    found = take(s_active, tween) || found;
    if (!found) return false;
    clearReferences(*tween);
    return true;
}

bool GameTweenManager::killTween(const TweenPtr& tween, bool doUpdate) {
    if (!tween) return false;
    if (!take(s_new, tween) && !take(s_active, tween)) return false;
    // With the timer at the duration, a step of 0 gives progress 1, so an unpaused tween gets its
    // end values and both callbacks. Without doUpdate the target stays where it is.
    tween->timer = tween->duration;
    if (doUpdate) updateObject(tween, 0);
    return true;
}

void GameTweenManager::removeAll() {
    // Works on copies, because removeTween() erases from the lists being walked. No onComplete
    // runs.
    auto fresh = s_new;
    for (auto& t : fresh) removeTween(t);
    auto active = s_active;
    for (auto& t : active) removeTween(t);
}

void GameTweenManager::resetForTests() {
    // Drops only the list entries; a handle held elsewhere keeps its target and callbacks.
    s_active.clear();
    s_new.clear();
}

namespace {
[[maybe_unused]] const bool s_resetRegistered =
    platform::ResetList::add(platform::Layer::pondaro, "GameTweenManager", [] { GameTweenManager::resetForTests(); });
} // namespace

} // namespace pondaro
