/*
 * Interface for logging text at a numeric level, with separate calls to flush and shut down.
 */
#pragma once
#include <cstdint>
#include <string>

namespace dorvak {

class ILogging {
public:
    virtual ~ILogging() = default;
    virtual void init() = 0;
    virtual void log(int32_t level, const std::string& text) = 0;
    virtual void flush() = 0;
    virtual void destroy() = 0;
};

} // namespace dorvak
