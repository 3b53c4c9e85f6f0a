#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "manager/login/AnonymousMerge.h"
#include "manager/login/LoginBaseState.h"
#include "platform/MainLoop.h"

namespace pondaro {

class PlayerInfo;
struct OtherAccount;

// Carries the guest's progress into the social account that logs in: in full from the guest
// record kept in this run, else from the guest's own saved copy, which the settings file's guest
// summary only points to. The guest's currency moves once (AnonymousMerge); the state completes
// when the guest's copy was settled, or could not be reached (then nothing of it moves now and the
// next social login tries again).
class StateMergeAccount : public LoginBaseState {
public:
    // How long the device's guest account may take to answer the connect.
    static constexpr int64_t GUEST_CONNECT_TIMEOUT_MS = 30000;

    StateMergeAccount(LoginStateManager& manager, double timeoutSeconds);
    void activate(LoginContext& context) override;

private:
    struct Run {
        uint64_t serial = 0;
        bool kept = false; // the guest record of this run is in the context
        std::shared_ptr<PlayerInfo> savedInfo;
        std::shared_ptr<OtherAccount> guest;
        platform::TimerId connectTimer = 0;
    };
    void findGuest(const std::shared_ptr<Run>& run);
    void settleGuest(const std::shared_ptr<Run>& run);
    // Merges what the guest's settled copy backs (nothing without an outcome), copies the profile
    // into the account's blob and completes.
    void finish(const std::shared_ptr<Run>& run, const AnonymousMerge::Outcome* outcome);
    bool current(const std::shared_ptr<Run>& run) const { return run && run->serial == serial_; }

    uint64_t serial_ = 0;
};

} // namespace pondaro
