#pragma once
#include <cmath>
#include <limits>

#include "game/objects/GameObject.h"

namespace pondaro {

class AnimationComponent;

// The hover noise and head turns of a bird, stepped once a frame.
class HummingbirdFlyComponent : public GameObject {
public:
    static constexpr double HEADTURN_DELAY = 0.004;
    static constexpr double HEADTURN_RANDOM_ADDED_DELAY = 0.004;

    HummingbirdFlyComponent();
    ~HummingbirdFlyComponent() override;

    // Takes the parent bird's animation component; the bird calls it once both are its children.
    void crosslink();
    void update(double delta);
    void setNoisePeriod(double px, double py = std::numeric_limits<double>::quiet_NaN());
    void setNoiseFrequency(double fx = std::numeric_limits<double>::quiet_NaN(),
                           double fy = std::numeric_limits<double>::quiet_NaN());
    double noiseX() const { return _noiseX; }
    double noiseY() const { return _noiseY; }

protected:
    AnimationComponent* _animComp = nullptr;
    double _noiseTime = 0;
    double _noiseXFrequency = 0.25;
    double _noiseXAmplitude = 9;
    double _noiseYFrequency = 0.06;
    double _noiseYAmplitude = 3;
    double _noiseX = 0;
    double _noiseY = 0;
    double _headturnTime = 0.004;
};

} // namespace pondaro
