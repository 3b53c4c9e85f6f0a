#pragma once
// The in-memory run's SDK: the scripted extension (it records every call, the analytics among
// them) that also answers what the login states ask of the social-network module, so that
// "login MODE QID" runs the game's own login workflow with QID as the player the SDK names.
#include <string>

#include "platform/ScriptedNativeExtension.h"

namespace profiletool {

class ScriptedLoginSdk : public platform::ScriptedNativeExtension {
public:
    platform::NativeValue call(const std::string& name, const std::vector<platform::NativeValue>& args) override;
    // The player id the next connects answer with, on either network.
    void setPlayer(std::string qid) { qid_ = std::move(qid); }

private:
    void answer(const platform::NativeValue& id, const nlohmann::ordered_json& data);

    std::string qid_ = "0";
    std::string connected_; // the network of the last connect ("" before one)
};

} // namespace profiletool
