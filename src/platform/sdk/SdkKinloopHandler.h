#pragma once
#include <map>
#include <optional>
#include <string>

#include "platform/sdk/SdkAnonymousAccount.h"
#include "platform/sdk/SdkModuleHandler.h"
#include "platform/sdk/SdkSocialNetwork.h"

namespace platform {

// "kinloop_": connects to the fake network of sdk/social.json ("1") or as the anonymous player
// ("24"), hands out sessions signed with the key the local game server shares, and answers friend
// lists in pages. Failure modes come from the setting "kinloopFailure".
class SdkKinloopHandler : public SdkModuleHandler {
public:
    static inline const std::string SOCIAL = "1";
    static inline const std::string ANONYMOUS = "24";

    std::string prefix() const override { return "kinloop_"; }
    NativeValue call(const std::string& op, const std::vector<NativeValue>& args) override;

    // The player connected on that network, if any.
    std::optional<std::string> connectedQid(const std::string& networkId) const;

private:
    void connect(const std::string& id, const std::string& networkId);
    void friendList(const std::string& op, const std::string& id, const std::string& networkId,
                    std::optional<std::pair<int32_t, int32_t>> page);
    NativeValue session(const std::string& networkId);
    std::string failureMode();
    SdkAnonymousAccount& anonymous();
    void answer(const std::string& id, const nlohmann::ordered_json& payload);

    SdkSocialNetwork network_;
    SdkAnonymousAccount ownAnonymous_;
    std::map<std::string, std::string> connected_; // network id -> qid
    bool failureReported_ = false;
};

} // namespace platform
