#pragma once
#include <string>

#include "platform/sdk/SdkJournal.h"
#include "platform/sdk/SdkModuleHandler.h"

namespace platform {

// "installtracker_": every request becomes a line "<operation> <arguments as JSON>".
class SdkInstallTrackerHandler : public SdkModuleHandler {
public:
    static inline const std::string JOURNAL_FILE = "sdk/installtracker.log";

    std::string prefix() const override { return "installtracker_"; }
    NativeValue call(const std::string& op, const std::vector<NativeValue>& args) override;
    const SdkJournal& journal() const { return journal_; }

private:
    SdkJournal journal_{JOURNAL_FILE};
};

} // namespace platform
