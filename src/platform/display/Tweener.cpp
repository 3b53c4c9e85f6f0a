/*
 * Registers tweens with a juggler and links those that compete for the same property of one
 * object. Adding a tween does not stop older ones: each overlapping tween gets a weak link to the
 * newcomer and gives way in its own advanceTime. The list of active tweens is also weak, and
 * finished or expired entries are swept out before it is queried.
 */
#include "platform/display/Tweener.h"

#include <algorithm>
#include <stdexcept>

#include "platform/ResetList.h"
#include "platform/display/DisplayObject.h"

namespace platform {

Tweener& Tweener::main() {
    static Tweener tweener(Juggler::main());
    return tweener;
}

void Tweener::resetForTests() { main().killAll(); }

namespace {
// One shared name is enough: a tween of x and alpha overlaps one of alpha alone.
bool overlaps(const Tween& a, const Tween& b) {
    for (auto& name : a.propertyNames())
        if (b.hasProperty(name)) return true;
    return false;
}
} // namespace

std::shared_ptr<Tween> Tweener::add(std::shared_ptr<Tween> tween) {
    if (!tween) throw std::invalid_argument("Tweener: null tween");
    prune();
    bool known = false;
    for (auto& weak : active_) {
        auto other = weak.lock();
        // Adding the same tween again must not give it a second entry, which activeCount would
        // count twice.
        if (other == tween) known = true;
        if (!other || other == tween || other->isFinished() || other->targetKey() != tween->targetKey()) continue;
        if (overlaps(*other, *tween)) other->successors_.push_back(tween);
    }
    juggler_.add(tween);
    if (!known) active_.push_back(tween);
    return tween;
}

std::shared_ptr<Tween> Tweener::to(const std::shared_ptr<DisplayObject>& target, double duration,
                                   std::initializer_list<std::pair<std::string, double>> properties,
                                   Transitions::Easing easing) {
    auto tween = std::make_shared<Tween>(target, duration, easing);
    // An unknown property name throws here, before the tween is added, so nothing starts half
    // built.
    for (auto& [name, value] : properties) tween->animate(name, value);
    return add(std::move(tween));
}

void Tweener::killTweensOf(const void* targetKey) {
    for (auto& weak : active_) {
        auto t = weak.lock();
        if (!t || t->targetKey() != targetKey) continue;
        // Stopping marks the tween finished, so prune drops it even if someone else still holds
        // it. The locked pointer keeps it alive through the removal.
        t->stop();
        juggler_.remove(t.get());
    }
    prune();
}

void Tweener::killAll() {
    for (auto& weak : active_)
        if (auto t = weak.lock()) {
            t->stop();
            juggler_.remove(t.get());
        }
    active_.clear();
}

bool Tweener::isTweening(const void* targetKey) const {
    // Once finished tweens are swept out, a match is an unfinished one, including one still
    // waiting in its delay.
    prune();
    return std::any_of(active_.begin(), active_.end(), [&](auto& w) {
        auto t = w.lock();
        return t && t->targetKey() == targetKey;
    });
}

size_t Tweener::activeCount() const {
    prune();
    return active_.size();
}

void Tweener::prune() const {
    active_.erase(std::remove_if(active_.begin(), active_.end(),
                                 [](auto& w) {
                                     auto t = w.lock();
                                     return !t || t->isFinished();
                                 }),
                  active_.end());
}

namespace {
[[maybe_unused]] const bool s_resetRegistered =
    platform::ResetList::add(platform::Layer::platform, "Tweener", [] { Tweener::resetForTests(); });
} // namespace

} // namespace platform
