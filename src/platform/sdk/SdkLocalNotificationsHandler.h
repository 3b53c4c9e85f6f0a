#pragma once
#include <string>

#include <nlohmann/json.hpp>

#include "platform/sdk/SdkModuleHandler.h"

namespace platform {

// "localnotifications_": keeps the scheduled notifications in sdk/localnotifications.json, as a
// device keeps them while the game is away, and the id of the callback the game registered.
class SdkLocalNotificationsHandler : public SdkModuleHandler {
public:
    static inline const std::string STATE_FILE = "sdk/localnotifications.json";

    std::string prefix() const override { return "localnotifications_"; }
    NativeValue call(const std::string& op, const std::vector<NativeValue>& args) override;

    // The scheduled records, in the order they were queued.
    nlohmann::ordered_json scheduled() const;
    const std::string& callbackId() const { return callbackId_; }

private:
    nlohmann::ordered_json readState() const;
    void writeState(const nlohmann::ordered_json& state);

    std::string callbackId_;
};

} // namespace platform
