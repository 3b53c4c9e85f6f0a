#pragma once
#include <string>

namespace platform {

// Easing functions: ratio 0..1 in, eased ratio out; every one maps 0 to 0 and 1 to 1
// (back and elastic overshoot in between).
class Transitions {
public:
    using Easing = double (*)(double);

    static double linear(double t);
    static double easeInQuad(double t);
    static double easeOutQuad(double t); // the default of every tween
    static double easeInOutQuad(double t);
    static double easeInCubic(double t);
    static double easeOutCubic(double t);
    static double easeInOutCubic(double t);
    static double easeInBack(double t);
    static double easeOutBack(double t);
    static double easeInOutBack(double t);
    static double easeInElastic(double t);
    static double easeOutElastic(double t);
    static double easeInOutElastic(double t);
    static double easeInBounce(double t);
    static double easeOutBounce(double t);
    static double easeInOutBounce(double t);

    // By name: "linear", "easeIn", "easeOut", "easeInOut" (quadratic), "easeInQuad"...,
    // "easeInCubic"..., "easeInBack"..., "easeInElastic"..., "easeInBounce"...;
    // nullptr for an unknown name.
    static Easing byName(const std::string& name);
};

} // namespace platform
