/*
 * Declares the handler that checks a request and runs its operation against the stores. Callers
 * use handle, which runs authenticate, decode and then one private operation, in that order. The
 * handler keeps no state per request; what the steps pass on travels in the ServiceRequest.
 */
#pragma once
#include <string>

#include <nlohmann/json.hpp>

#include "EndpointTable.h"
#include "ServiceReply.h"
#include "ServiceRequest.h"

namespace gameserver {

// Names are enough here because the class holds only references; the full headers are included in
// the source file.
class BlobStore;
class DeltaStore;
class MetaStore;
class RecordStore;
class ServerClock;
class SocialGraph;
class TokenAuthority;
struct ServerOptions;

// The game-server and meta-query operations. Every one of them acts for the token's player
// only; refusals are thrown as ServiceError before anything is written.
class ServiceHandler {
public:
    ServiceHandler(const ServerOptions& options, ServerClock& clock, TokenAuthority& tokens, BlobStore& blobs,
                   DeltaStore& deltas, SocialGraph& graph, MetaStore& meta, RecordStore& records);

    // The request is not const because its player and body are filled in here.
    ServiceReply handle(const EndpointTable::Endpoint& endpoint, ServiceRequest& request);

    // Inflates the body and checks its MD5 signature (exposed for tests).
    void decode(const EndpointTable::Endpoint& endpoint, ServiceRequest& request) const;
    void authenticate(ServiceRequest& request) const;

private:
    using Json = nlohmann::ordered_json;

    // The operations below expect a request that has been both authenticated and decoded.
    ServiceReply refreshToken(const ServiceRequest& r);
    ServiceReply blobGet(const ServiceRequest& r);
    ServiceReply blobSet(const ServiceRequest& r);
    ServiceReply blobPatch(const ServiceRequest& r);
    ServiceReply blobMultiSet(const ServiceRequest& r);
    ServiceReply queryDeltas(const ServiceRequest& r);
    ServiceReply deleteDeltas(const ServiceRequest& r);
    ServiceReply friendBlobGet(const ServiceRequest& r);
    ServiceReply friendAddDelta(const ServiceRequest& r);
    ServiceReply friendQueryDeltas(const ServiceRequest& r);
    ServiceReply clientLog(const ServiceRequest& r);

    ServiceReply metaOperation(const std::string& operation, const ServiceRequest& r);
    Json graphOperation(const std::string& operation, const Json& body, const ServiceRequest& r);

    // Throws when the two are not friends, so call it before touching the friend's data.
    void requireFriend(const std::string& me, const std::string& friendId);

    // These are references, not owned: the objects must outlive the handler.
    const ServerOptions& options_;
    ServerClock& clock_;
    TokenAuthority& tokens_;
    BlobStore& blobs_;
    DeltaStore& deltas_;
    SocialGraph& graph_;
    MetaStore& meta_;
    RecordStore& records_;
};

} // namespace gameserver
