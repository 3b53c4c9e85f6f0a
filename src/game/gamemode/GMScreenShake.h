#pragma once
#include "game/gamemode/GameMode.h"

namespace pondaro {

// Shakes the play field while a screen-shake request runs.
class GMScreenShake : public GameMode {
public:
    GMScreenShake();
    ~GMScreenShake() override;

    void begin() override;
    void update() override;
    void cleanup() override;

protected:
    double _screenShakeTimer = 0;
    double _screenShakeInitialTimer = 0;
    double _screenShakeIntensity = 0;
    double _screenShakeFrequency = 0;
    double _screenShakeFrequencyTime = 0;
};

} // namespace pondaro
