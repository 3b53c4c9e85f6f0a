#pragma once
#include <cstdint>
#include <string>

#include "qdk/CallBackTable.h"

namespace qdk {

// Native dialogs and the device's native log.
class IMisc {
public:
    virtual ~IMisc() = default;
    virtual void initialize() = 0;
    virtual void showDialog(const std::string& title, const std::string& message, CallBackTable::Callback callback) = 0;
    virtual void enableLogging(const std::string& component) = 0;
    // level: the device log priority (2 verbose ... 6 error).
    virtual void nativeLog(int32_t level, const std::string& tag, const std::string& message) = 0;
};

} // namespace qdk
