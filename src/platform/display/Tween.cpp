/*
 * Moves named or caller-supplied numeric properties from a start value to an end value as time is
 * fed in. The animate calls fill a list of getter/setter pairs, and advanceTime then waits out the
 * delay, reads the start values once, writes eased values at each step and runs the callbacks. A
 * finished flag ends the work, whether it is set by completion, by stop, by a lost target or by a
 * successor tween that has taken over.
 */
#include "platform/display/Tween.h"

#include <stdexcept>

#include "platform/display/DisplayObject.h"

namespace platform {

// The raw pointer is kept for the property accessors, while the weak guard tells whether it may
// still be used. A zero, negative or NaN duration becomes 0, and a null easing becomes
// easeOutQuad.
Tween::Tween(const std::shared_ptr<DisplayObject>& target, double duration, Transitions::Easing easing)
    : key_(static_cast<const void*>(target.get())), guard_(target), guarded_(true), object_(target.get()),
      duration_(duration > 0 ? duration : 0), easing_(easing ? easing : Transitions::easeOutQuad) {
    if (!target) throw std::invalid_argument("Tween: null target");
}

// Without a guard targetGone stays false, so the getters and setters must remain callable for as
// long as the tween is stepped.
Tween::Tween(const void* targetKey, double duration, Transitions::Easing easing)
    : key_(targetKey), duration_(duration > 0 ? duration : 0), easing_(easing ? easing : Transitions::easeOutQuad) {}

namespace {
// The display object properties a tween can name.
struct NamedProperty {
    const char* name;
    float (DisplayObject::*get)() const;
    void (DisplayObject::*set)(float);
};
const NamedProperty kNamed[] = {
    {"x", &DisplayObject::x, &DisplayObject::setX},
    {"y", &DisplayObject::y, &DisplayObject::setY},
    {"pivotX", &DisplayObject::pivotX, &DisplayObject::setPivotX},
    {"pivotY", &DisplayObject::pivotY, &DisplayObject::setPivotY},
    {"scaleX", &DisplayObject::scaleX, &DisplayObject::setScaleX},
    {"scaleY", &DisplayObject::scaleY, &DisplayObject::setScaleY},
    {"rotation", &DisplayObject::rotation, &DisplayObject::setRotation},
    {"alpha", &DisplayObject::alpha, &DisplayObject::setAlpha},
    {"width", &DisplayObject::width, &DisplayObject::setWidth},
    {"height", &DisplayObject::height, &DisplayObject::setHeight},
};
} // namespace

Tween& Tween::animate(const std::string& property, double endValue) {
    DisplayObject* o = object_;
    if (!o) throw std::invalid_argument("Tween: property '" + property + "' needs a getter and setter");
    // Both axes start from the current scaleX: with scaleX 1 and scaleY 3, a tween to 2 writes 1
    // to both at ratio 0.
    if (property == "scale")
        return animate(
            property, [o] { return double(o->scaleX()); },
            [o](double v) {
                o->setScaleX(float(v));
                o->setScaleY(float(v));
            },
            endValue);
    for (const auto& n : kNamed) {
        if (property != n.name) continue;
        auto get = n.get;
        auto set = n.set;
        return animate(
            property, [o, get] { return double((o->*get)()); }, [o, set](double v) { (o->*set)(float(v)); }, endValue);
    }
    throw std::invalid_argument("Tween: unknown property '" + property + "'");
}

Tween& Tween::animate(const std::string& property, std::function<double()> get, std::function<void(double)> set,
                      double endValue) {
    if (!get || !set) throw std::invalid_argument("Tween: property '" + property + "' needs a getter and setter");
    Property p{property, std::move(get), std::move(set), 0, endValue};
    // advanceTime reads start values once, so a property added to a running tween has to fetch its
    // own here.
    if (started_ && !targetGone()) p.start = p.get();
    for (auto& q : props_)
        if (q.name == property) {
            q = std::move(p);
            return *this;
        }
    props_.push_back(std::move(p));
    return *this;
}

Tween& Tween::setDelay(double seconds) {
    delay_ = seconds > 0 ? seconds : 0;
    return *this;
}
Tween& Tween::setEasing(Transitions::Easing easing) {
    easing_ = easing ? easing : Transitions::easeOutQuad;
    return *this;
}
Tween& Tween::onStart(Callback cb) {
    onStart_ = std::move(cb);
    return *this;
}
Tween& Tween::onUpdate(Callback cb) {
    onUpdate_ = std::move(cb);
    return *this;
}
Tween& Tween::onComplete(Callback cb) {
    onComplete_ = std::move(cb);
    return *this;
}

bool Tween::targetGone() const { return guarded_ && guard_.expired(); }

// With delay 1, duration 2 and elapsed 2 this gives 0.5. A zero duration counts as complete once
// the delay is over, which also avoids a division by zero.
double Tween::progress() const {
    if (elapsed_ < delay_) return 0;
    if (duration_ <= 0) return 1;
    double p = (elapsed_ - delay_) / duration_;
    return p > 1 ? 1 : p;
}

void Tween::stop() { finished_ = true; }

void Tween::advanceTime(double seconds) {
    if (finished_) return;
    // Checked before anything is written: the accessors hold a raw object pointer, and a started
    // successor must not have its values overwritten.
    if (targetGone() || takenOver(0)) {
        finished_ = true;
        return;
    }
    if (seconds > 0) elapsed_ += seconds;
    // Time beyond the delay is not lost: a delay of 0.5 and a first step of 0.7 leave 0.2 of the
    // duration already played.
    if (elapsed_ < delay_) return;
    if (!started_) {
        started_ = true;
        // Read after the delay, so changes made to the object while waiting become the starting
        // point.
        for (auto& p : props_) p.start = p.get();
        if (onStart_) {
            // The copy lets the callback replace onStart_ without destroying the function that is
            // running.
            auto cb = onStart_;
            cb();
            // The callback may have stopped the tween or released its target, and the setters
            // below would then act on it.
            if (finished_ || targetGone()) return;
        }
    }
    const double t = progress();
    const bool done = t >= 1;
    const double ratio = done ? 1.0 : easing_(t);
    // The last step writes the exact end value, bypassing easing and rounding.
    for (auto& p : props_) p.set(done ? p.end : p.start + (p.end - p.start) * ratio);
    if (onUpdate_) {
        auto cb = onUpdate_;
        cb();
        if (finished_) return; // stopped by its own update: no completion
    }
    if (!done) {
        // A delayed successor begins within this step: it goes on from where we stand.
        if (takenOver(seconds > 0 ? seconds : 0)) finished_ = true;
        return;
    }
    // Set before the callback, so code run from it already sees this tween as finished and
    // complete.
    finished_ = completed_ = true;
    if (onComplete_) {
        auto cb = onComplete_;
        cb();
    }
}

bool Tween::takenOver(double seconds) const {
    for (auto& weak : successors_) {
        auto s = weak.lock();
        // A successor stopped during its delay never touched the object, so the older tween
        // carries on.
        if (!s || (s->finished_ && !s->started_)) continue;
        // With `seconds` 0.1, a successor at 0.45 of a 0.5 delay counts as starting, since 0.55
        // reaches the delay.
        if (s->started_ || s->elapsed_ + seconds >= s->delay_) return true;
    }
    return false;
}

bool Tween::hasProperty(const std::string& name) const {
    for (auto& p : props_)
        if (p.name == name) return true;
    return false;
}

std::vector<std::string> Tween::propertyNames() const {
    std::vector<std::string> names;
    for (auto& p : props_) names.push_back(p.name);
    return names;
}

} // namespace platform
