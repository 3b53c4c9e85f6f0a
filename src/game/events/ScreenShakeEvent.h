/*
 * Carries the settings of a screen shake, with defaults for each one. The end event is built by
 * the same constructor, so it carries a duration, intensity and frequency as well.
 */
#pragma once
#include <string>

#include "platform/EventDispatcher.h"

namespace pondaro {

class ScreenShakeEvent : public platform::Event {
public:
    static inline const std::string START_SCREEN_SHAKE = "startScreenShake";
    static inline const std::string END_SCREEN_SHAKE = "endScreenShake";
    static constexpr double SCREEN_SHAKE_DEFAULT_DURATION = 4;
    static constexpr double SCREEN_SHAKE_DEFAULT_INTENSITY = 20;
    // About 0.067 s per swing, so the default 4 s hold 60 swings. The 1.0 matters: 1 / 15 in
    // integers would be 0.
    static constexpr double SCREEN_SHAKE_DEFAULT_FREQUENCY = 1.0 / 15;

    explicit ScreenShakeEvent(std::string type, double duration = SCREEN_SHAKE_DEFAULT_DURATION,
                              double intensity = SCREEN_SHAKE_DEFAULT_INTENSITY,
                              double frequency = SCREEN_SHAKE_DEFAULT_FREQUENCY)
        : platform::Event(std::move(type)), _duration(duration), _intensity(intensity), _frequency(frequency) {}

    double _duration;  // seconds
    double _intensity; // pixels
    double _frequency; // seconds per swing
};

} // namespace pondaro
