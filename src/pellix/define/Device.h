#pragma once

namespace pellix {

// Device kinds the framework root classifies the OS description into.
struct Device {
    static constexpr unsigned OTHER = 0;
    static constexpr unsigned PC = 1;
    static constexpr unsigned MAC = 2;
    static constexpr unsigned IOS = 3;
    static constexpr unsigned ANDROID = 4;
};

} // namespace pellix
