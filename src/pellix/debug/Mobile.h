#pragma once
#include "pellix/debug/IDebugDevice.h"

namespace pellix {

// Phone output: the prefix, the values and a line break of its own, so every line is
// followed by an empty one. Prints only in debug mode.
class Mobile : public IDebugDevice {
public:
    void error(const std::vector<std::string>& values) override;
    void warn(const std::vector<std::string>& values) override;
    void log(const std::vector<std::string>& values) override;
};

} // namespace pellix
