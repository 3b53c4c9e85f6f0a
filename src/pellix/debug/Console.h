#pragma once
#include "pellix/debug/IDebugDevice.h"

namespace pellix {

// Desktop output: "[Pellix] LOG:", a blank, the values; one line per call.
class Console : public IDebugDevice {
public:
    void error(const std::vector<std::string>& values) override;
    void warn(const std::vector<std::string>& values) override;
    void log(const std::vector<std::string>& values) override;
};

} // namespace pellix
