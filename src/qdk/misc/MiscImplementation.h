/*
 * Declares the module for native dialogs and logging, which holds nothing but the shared callback
 * table; of its operations only showDialog takes a callback.
 */
#pragma once
#include "qdk/misc/IMisc.h"

namespace qdk {

class MiscImplementation : public IMisc {
public:
    static inline const std::string PREFIX = "misc_";

    MiscImplementation();
    void initialize() override;
    void showDialog(const std::string& title, const std::string& message, CallBackTable::Callback callback) override;
    void enableLogging(const std::string& component) override;
    void nativeLog(int32_t level, const std::string& tag, const std::string& message) override;

private:
    CallBackTable& callbacks_;
};

} // namespace qdk
