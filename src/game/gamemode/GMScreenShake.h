/*
 * Holds the state of one vertical shake at a time, between the event that starts it and the update
 * or event that ends it.
 */
#pragma once
#include <vector>

#include "game/gamemode/GameMode.h"
#include "platform/EventDispatcher.h"

namespace pondaro {

// Shakes the play field while a screen-shake request runs.
class GMScreenShake : public GameMode {
public:
    GMScreenShake();
    ~GMScreenShake() override;

    void begin() override;
    void update() override;
    void cleanup() override;

    void onScreenShakeStarted(platform::Event& event);
    void onScreenShakeEnd(platform::Event& event);
    void screenShakeComplete();
    void screenShakeUpdate();

protected:
    // Time left; 0 means that no shake is running.
    double _screenShakeTimer = 0;
    double _screenShakeInitialTimer = 0;
    double _screenShakeIntensity = 0;
    // Length of one swing, in the unit of the timer; at 0 or less a swing lasts one frame.
    double _screenShakeFrequency = 0;
    double _screenShakeFrequencyTime = 0;
    double _screenShakeMovementX = 0;
    double _screenShakeMovementY = 0;
    double _screenShakeStepX = 0;
    double _screenShakeStepY = 0;
    double _rackY = 0;

private:
    void apply(double y);
};

} // namespace pondaro
