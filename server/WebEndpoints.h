#pragma once
#include <atomic>
#include <string>

#include "EndpointTable.h"
#include "ServiceReply.h"

namespace gameserver {

class FormFields;
class ReceiptVerdicts;
class RecordStore;
class RuntimeData;
class ServerClock;
class SessionVerifier;
class TokenAuthority;
struct ServerOptions;

// The game's own web endpoints beside the game-server service: login, token and runtime
// renewal, remote error records, customer service and the two purchase posts.
class WebEndpoints {
public:
    WebEndpoints(const ServerOptions& options, ServerClock& clock, TokenAuthority& tokens, SessionVerifier& sessions,
                 RecordStore& records, ReceiptVerdicts& receipts, const RuntimeData& runtime, std::string csUrl);

    ServiceReply handle(const EndpointTable::Endpoint& endpoint, const std::string& body);

    // The purchase risk check allows purchases unless told otherwise.
    void setPurchasesAllowed(bool allowed) { purchasesAllowed_ = allowed; }

private:
    ServiceReply login(const FormFields& form);
    ServiceReply errorRecords(const FormFields& form);
    ServiceReply customerService(const FormFields& form);
    ServiceReply purchaseCheck(const FormFields& form);
    ServiceReply purchaseReceipt(const FormFields& form);

    const ServerOptions& options_;
    ServerClock& clock_;
    TokenAuthority& tokens_;
    SessionVerifier& sessions_;
    RecordStore& records_;
    ReceiptVerdicts& receipts_;
    const RuntimeData& runtime_;
    std::string csUrl_;
    std::atomic<bool> purchasesAllowed_{true};
};

} // namespace gameserver
