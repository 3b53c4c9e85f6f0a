/*
 * Steps a list of shared animatables and lets them add or remove entries while a step runs. During
 * a step, removal only nulls an entry, which keeps the indices steady; the outermost advanceTime()
 * compacts the list at its end. depth_ counts nested steps and tells remove() and purge() whether
 * they may compact at once.
 */
#include "platform/display/Juggler.h"

#include <algorithm>

#include "platform/ResetList.h"

namespace platform {

namespace {
// A plain bool needs no destructor, so it can still be read after the shared clock is destroyed.
bool s_mainGone = false;
}

Juggler& Juggler::main() {
    static Juggler juggler;
    return juggler;
}

Juggler* Juggler::mainIfAlive() { return s_mainGone ? nullptr : &main(); }

Juggler::~Juggler() {
    if (!s_mainGone && this == &main()) s_mainGone = true;
}

void Juggler::resetForTests() {
    main().purge();
    main().elapsed_ = 0;
}

void Juggler::add(std::shared_ptr<IAnimatable> object) {
    // Nulled entries do not match, so an object removed during a step can be added again in that
    // step.
    if (!object || object.get() == this || contains(object.get())) return;
    objects_.push_back(std::move(object));
}

void Juggler::remove(const IAnimatable* object) {
    if (!object) return;
    for (auto& o : objects_)
        if (o.get() == object) o = nullptr; // compacted after the step in progress, or now
    if (depth_ == 0) objects_.erase(std::remove(objects_.begin(), objects_.end(), nullptr), objects_.end());
}

bool Juggler::contains(const IAnimatable* object) const {
    return object && std::any_of(objects_.begin(), objects_.end(), [&](auto& o) { return o.get() == object; });
}

void Juggler::purge() {
    for (auto& o : objects_) o = nullptr;
    if (depth_ == 0) objects_.clear();
}

size_t Juggler::size() const {
    return size_t(std::count_if(objects_.begin(), objects_.end(), [](auto& o) { return o != nullptr; }));
}

void Juggler::advanceTime(double seconds) {
    elapsed_ += seconds;
    ++depth_;
    // Objects added during the step sit past `n` and wait for the next one.
    const size_t n = objects_.size();
    for (size_t i = 0; i < n; ++i) {
        // This copy keeps the object alive if it removes itself while being advanced.
        std::shared_ptr<IAnimatable> o = objects_[i];
        if (!o) continue;
        o->advanceTime(seconds);
        // The slot may have been nulled by the call above, hence the second test.
        if (o->isFinished() && objects_[i] == o) objects_[i] = nullptr;
    }
    if (--depth_ == 0) objects_.erase(std::remove(objects_.begin(), objects_.end(), nullptr), objects_.end());
}

namespace {
[[maybe_unused]] const bool s_resetRegistered =
    platform::ResetList::add(platform::Layer::platform, "Juggler", [] { Juggler::resetForTests(); });
} // namespace

} // namespace platform
