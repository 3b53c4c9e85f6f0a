#pragma once
#include <optional>
#include <string>

#include "platform/sdk/SdkModuleHandler.h"

namespace platform {

// "experiment_": answers each experiment's variant from the setting "experiments"
// ({name: variant}); without one, the first of the variants the caller listed.
class SdkExperimentHandler : public SdkModuleHandler {
public:
    std::string prefix() const override { return "experiment_"; }
    NativeValue call(const std::string& op, const std::vector<NativeValue>& args) override;

private:
    std::optional<std::string> configured(const std::string& experiment) const;
};

} // namespace platform
