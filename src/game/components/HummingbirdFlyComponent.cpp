/*
 * Makes a bird hover by adding a sine offset to its position, and now and then starts a head turn.
 * crosslink() must run once the parent bird is set, as update() does nothing without its animation
 * component. The clip state picks the behaviour: flying out resets the hover, idle may turn the
 * head, and the hovering states move the bird.
 */
#include "game/components/HummingbirdFlyComponent.h"

#include <numbers>

#include "game/components/AnimationComponent.h"
#include "game/components/GameUtil.h"
#include "game/objects/Ball.h"
#include "game/objects/Hummingbird.h"
#include "platform/Random.h"

namespace pondaro {

HummingbirdFlyComponent::HummingbirdFlyComponent() : GameObject("HummingbirdFlyComponent") {}
HummingbirdFlyComponent::~HummingbirdFlyComponent() = default;

void HummingbirdFlyComponent::crosslink() {
    auto* bird = dynamic_cast<Hummingbird*>(parent());
    _animComp = bird ? bird->animComp() : nullptr;
}

// A period too near zero, or NaN, is not inverted: x keeps its frequency and y takes that of x. So
// (0.5, NaN) sets both to 2.
void HummingbirdFlyComponent::setNoisePeriod(double px, double py) {
    if (std::abs(px) > 0.0001) _noiseXFrequency = 1 / px;
    if (!std::isnan(py) && std::abs(py) > 0.0001)
        _noiseYFrequency = 1 / py;
    else
        _noiseYFrequency = _noiseXFrequency;
}

void HummingbirdFlyComponent::setNoiseFrequency(double fx, double fy) {
    if (!std::isnan(fx)) _noiseXFrequency = fx;
    _noiseYFrequency = std::isnan(fy) ? _noiseXFrequency : fy;
}

void HummingbirdFlyComponent::update(double delta) {
    if (!_animComp) return;
    auto* bird = dynamic_cast<Hummingbird*>(parent());
    // The clock runs in units of 1000 s: the step is divided by 1000.
    double d = delta / 1000;
    const std::string& state = _animComp->state();
    std::string name = bird ? bird->name() : std::string();
    // Cuts the bird's name and the underscore: "hummingbird_2x_fly_left" gives "fly_left". A state
    // no longer than the name gives "", which matches no case below.
    std::string s = state.size() > name.size() ? state.substr(name.size() + 1) : std::string();
    if (s == "fly_out_left" || s == "fly_out_right") {
        // The offset is forgotten without moving the bird, so its present place becomes the new
        // base, and the sine restarts from 0 without a jump.
        _noiseX = _noiseY = 0;
        _noiseTime = 0;
        _headturnTime = HEADTURN_DELAY;
        return;
    }
    if (s == "idle" && _noiseTime >= _headturnTime && bird) {
        // A fair coin of the runtime's own generator picks the side.
        if (platform::Random::nextDouble(platform::Random::EFFECTS) < 0.5)
            bird->playAnimationList({"into_right", "idle_right", "outof_right"});
        else
            bird->playAnimationList({"into_left", "idle_left", "outof_left"});
        // _noiseTime advances only while hovering, so the wait until the next turn leaves out
        // other states.
        _headturnTime = _noiseTime + HEADTURN_DELAY +
                        GameUtil::getSeededRandom(platform::Random::BIRDS) * HEADTURN_RANDOM_ADDED_DELAY;
    }
    static const char* hover[] = {"idle",      "into_left",  "outof_left", "into_right", "outof_right",
                                  "idle_left", "idle_right", "fly_left",   "fly_right"};
    bool hovering = false;
    for (const char* h : hover)
        if (s == h) hovering = true;
    if (!hovering || !bird) return;
    bool close = bird->tooCloseToLauncher();
    _noiseTime += d;
    double phi = 2 * std::numbers::pi * _noiseTime;
    // Taking off the last offset recovers the base and keeps moves made elsewhere: at x 103 with
    // offset 3 the base is 100, and a new offset of -2 gives 98.
    double baseX = bird->x() - _noiseX, baseY = bird->y() - _noiseY;
    double ox = std::sin(phi * _noiseXFrequency) * _noiseXAmplitude;
    double oy = std::sin(phi * _noiseYFrequency) * _noiseYAmplitude;
    if (close) {
        ox = -ox;
        oy = -oy;
    }
    // Stored after the flip, because the next step must subtract exactly what was added.
    _noiseX = ox;
    _noiseY = oy;
    bird->setPosition2D(baseX + ox, baseY + oy);
}

} // namespace pondaro
