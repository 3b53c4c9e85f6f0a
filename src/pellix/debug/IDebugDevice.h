#pragma once
#include <string>
#include <vector>

namespace pellix {

// Where the framework's debug lines go.
class IDebugDevice {
public:
    virtual ~IDebugDevice() = default;
    virtual void error(const std::vector<std::string>& values) = 0;
    virtual void warn(const std::vector<std::string>& values) = 0;
    virtual void log(const std::vector<std::string>& values) = 0;
};

} // namespace pellix
