#pragma once
#include <cstdint>

namespace dorvak {

class ITime {
public:
    virtual ~ITime() = default;
    virtual bool init() = 0;
    virtual int64_t time() const = 0; // server-time estimate, epoch milliseconds
    virtual int32_t skew() const = 0; // device clock minus the estimate, whole seconds
};

} // namespace dorvak
