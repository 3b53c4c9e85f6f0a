#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/IAnimatable.h"
#include "platform/display/Transitions.h"

namespace platform {

class DisplayObject;

// Moves numeric properties of one object from their values at the start (after the delay) to
// the given end values. The target is identified by a key (its address) so the tween facility
// can find and replace tweens of the same object; a tween made for a shared object stops
// silently once that object is gone.
class Tween : public IAnimatable {
public:
    using Callback = std::function<void()>;

    // A tween of a display object; its properties can be named (see animate).
    Tween(const std::shared_ptr<DisplayObject>& target, double duration,
          Transitions::Easing easing = Transitions::easeOutQuad);
    // A tween of anything else: properties only through getter/setter pairs.
    Tween(const void* targetKey, double duration, Transitions::Easing easing = Transitions::easeOutQuad);

    // Display object properties by name: "x", "y", "pivotX", "pivotY", "scaleX", "scaleY",
    // "scale" (both), "rotation", "alpha", "width", "height". Unknown names, or names on a tween
    // without a display object, throw std::invalid_argument. Animating a property twice keeps the last end value.
    Tween& animate(const std::string& property, double endValue);
    Tween& animate(const std::string& property, std::function<double()> get, std::function<void(double)> set,
                   double endValue);
    Tween& moveTo(double x, double y) { return animate("x", x).animate("y", y); }
    Tween& scaleTo(double s) { return animate("scale", s); }
    Tween& fadeTo(double a) { return animate("alpha", a); }

    Tween& setDelay(double seconds);
    Tween& setEasing(Transitions::Easing easing);
    Tween& onStart(Callback cb);
    Tween& onUpdate(Callback cb);
    Tween& onComplete(Callback cb);

    void advanceTime(double seconds) override;
    // Stopped or completed.
    bool isFinished() const override { return finished_; }
    bool isComplete() const { return completed_; }
    // Ends the tween where it stands; its completion does not run.
    void stop();

    const void* targetKey() const { return key_; }
    bool hasProperty(const std::string& name) const;
    std::vector<std::string> propertyNames() const;
    double duration() const { return duration_; }
    double delay() const { return delay_; }
    double currentTime() const { return elapsed_; }
    // 0..1 of the duration (after the delay), before easing.
    double progress() const;

private:
    struct Property {
        std::string name;
        std::function<double()> get;
        std::function<void(double)> set;
        double start = 0;
        double end = 0;
    };
    bool targetGone() const;

    // True when a newer tween that takes over from this one has started, or starts within
    // `seconds` (a killed one that never started does not count).
    bool takenOver(double seconds) const;

    friend class Tweener;
    std::vector<std::weak_ptr<Tween>> successors_;

    const void* key_;
    std::weak_ptr<void> guard_;
    bool guarded_ = false;
    DisplayObject* object_ = nullptr;
    double duration_;
    double delay_ = 0;
    double elapsed_ = 0;
    Transitions::Easing easing_;
    std::vector<Property> props_;
    Callback onStart_, onUpdate_, onComplete_;
    bool started_ = false, finished_ = false, completed_ = false;
};

} // namespace platform
