#pragma once
#include <string>

#include "platform/sdk/SdkJournal.h"
#include "platform/sdk/SdkModuleHandler.h"

namespace platform {

// "QuarnTrack_": every analytics operation becomes a line "<operation> <arguments as JSON>" in
// sdk/analytics.log; the two send-key operations answer a new key.
class SdkTrackHandler : public SdkModuleHandler {
public:
    static inline const std::string JOURNAL_FILE = "sdk/analytics.log";

    std::string prefix() const override { return "QuarnTrack_"; }
    NativeValue call(const std::string& op, const std::vector<NativeValue>& args) override;
    const SdkJournal& journal() const { return journal_; }

private:
    SdkJournal journal_{JOURNAL_FILE};
    int serial_ = 0;
};

} // namespace platform
