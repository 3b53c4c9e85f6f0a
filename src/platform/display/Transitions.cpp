/*
 * Easing curves that map progress from 0 to 1 onto a value that starts at 0 and finishes at 1.
 * Each formula runs inside ends, which also holds progress outside that range at the nearer
 * endpoint. The in-out curves join an in curve and an out curve through inOut, and byName finds a
 * curve by its text name.
 */
#include "platform/display/Transitions.h"

#include <cmath>
#include <map>
#include <numbers>

namespace platform {

namespace {
// Endpoints exact whatever rounding the formula does in between.
template <class F>
double ends(double t, F f) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    return f(t);
}
template <class In, class Out>
double inOut(double t, In in, Out out) {
    // Each half runs its curve at double speed and half height. At t = 0.5 the second half starts
    // from out(0) = 0, so the halves meet at 0.5.
    return t < 0.5 ? 0.5 * in(t * 2) : 0.5 * out(t * 2 - 1) + 0.5;
}
constexpr double kBack = 1.70158;
} // namespace

double Transitions::linear(double t) {
    return ends(t, [](double v) { return v; });
}
double Transitions::easeInQuad(double t) {
    return ends(t, [](double v) { return v * v; });
}
double Transitions::easeOutQuad(double t) {
    return ends(t, [](double v) { return 1 - (1 - v) * (1 - v); });
}
double Transitions::easeInOutQuad(double t) {
    return ends(t, [](double v) { return inOut(v, easeInQuad, easeOutQuad); });
}
double Transitions::easeInCubic(double t) {
    return ends(t, [](double v) { return v * v * v; });
}
double Transitions::easeOutCubic(double t) {
    return ends(t, [](double v) {
        double u = 1 - v;
        return 1 - u * u * u;
    });
}
double Transitions::easeInOutCubic(double t) {
    return ends(t, [](double v) { return inOut(v, easeInCubic, easeOutCubic); });
}
double Transitions::easeInBack(double t) {
    // Dips below 0 until v reaches kBack / (kBack + 1), about 0.63; at v = 0.5 the value is about
    // -0.088. Callers must accept values outside 0 to 1.
    return ends(t, [](double v) { return v * v * ((kBack + 1) * v - kBack); });
}
double Transitions::easeOutBack(double t) {
    return ends(t, [](double v) { return 1 - easeInBack(1 - v); });
}
double Transitions::easeInOutBack(double t) {
    return ends(t, [](double v) { return inOut(v, easeInBack, easeOutBack); });
}
double Transitions::easeOutElastic(double t) {
    return ends(t, [](double v) {
        // The quarter-period shift makes the sine -1 at v = 0, so the curve starts at 0. At v = 1
        // the formula leaves about 1.0005, which ends replaces with 1.
        const double p = 0.3, s = p / 4;
        return std::pow(2.0, -10 * v) * std::sin((v - s) * (2 * std::numbers::pi) / p) + 1;
    });
}
double Transitions::easeInElastic(double t) {
    return ends(t, [](double v) { return 1 - easeOutElastic(1 - v); });
}
double Transitions::easeInOutElastic(double t) {
    return ends(t, [](double v) { return inOut(v, easeInElastic, easeOutElastic); });
}
double Transitions::easeOutBounce(double t) {
    return ends(t, [](double v) {
        // s is p squared, so the first arc reaches 1 at v = 1 / p. The later arcs are the same
        // parabola moved sideways and raised, and they meet at 1 as well: the second has its low
        // point of 0.75 at 1.5 / p and rises by 0.25 on both sides. Changing one constant alone
        // would break the joins.
        const double s = 7.5625, p = 2.75;
        if (v < 1 / p) return s * v * v;
        if (v < 2 / p) {
            v -= 1.5 / p;
            return s * v * v + 0.75;
        }
        if (v < 2.5 / p) {
            v -= 2.25 / p;
            return s * v * v + 0.9375;
        }
        v -= 2.625 / p;
        return s * v * v + 0.984375;
    });
}
double Transitions::easeInBounce(double t) {
    return ends(t, [](double v) { return 1 - easeOutBounce(1 - v); });
}
double Transitions::easeInOutBounce(double t) {
    return ends(t, [](double v) { return inOut(v, easeInBounce, easeOutBounce); });
}

// Names must match exactly. The short forms easeIn, easeOut and easeInOut stand for the quadratic
// curves, and an unknown name gives a null Easing, which has to be checked before it is called.
Transitions::Easing Transitions::byName(const std::string& name) {
    static const std::map<std::string, Easing> table = {
        {"linear", linear},
        {"easeIn", easeInQuad},
        {"easeOut", easeOutQuad},
        {"easeInOut", easeInOutQuad},
        {"easeInQuad", easeInQuad},
        {"easeOutQuad", easeOutQuad},
        {"easeInOutQuad", easeInOutQuad},
        {"easeInCubic", easeInCubic},
        {"easeOutCubic", easeOutCubic},
        {"easeInOutCubic", easeInOutCubic},
        {"easeInBack", easeInBack},
        {"easeOutBack", easeOutBack},
        {"easeInOutBack", easeInOutBack},
        {"easeInElastic", easeInElastic},
        {"easeOutElastic", easeOutElastic},
        {"easeInOutElastic", easeInOutElastic},
        {"easeInBounce", easeInBounce},
        {"easeOutBounce", easeOutBounce},
        {"easeInOutBounce", easeInOutBounce},
    };
    auto it = table.find(name);
    return it == table.end() ? nullptr : it->second;
}

} // namespace platform
