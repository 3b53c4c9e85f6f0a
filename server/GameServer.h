#pragma once
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "EndpointTable.h"
#include "FaultSwitches.h"
#include "ServerClock.h"
#include "ServerOptions.h"
#include "ServiceReply.h"

namespace httplib {
class Server;
struct Request;
struct Response;
class ContentReader;
} // namespace httplib

namespace gameserver {

class BlobStore;
class DeltaStore;
class MetaStore;
class RecordStore;
class RuntimeData;
class ServerDatabase;
class ServiceError;
class ServiceHandler;
class SessionVerifier;
class SocialGraph;
class TokenAuthority;
class WebEndpoints;
class ReceiptVerdicts;
class HttpFront;

// The local stand-in for the publisher's game server, its meta-query server and the game's web
// endpoints, on HTTP. start() opens the database and listens; requests are served on the
// server's own threads until stop().
class GameServer {
public:
    explicit GameServer(ServerOptions options = {});
    ~GameServer();
    GameServer(const GameServer&) = delete;
    GameServer& operator=(const GameServer&) = delete;

    // Port 0 picks a free one. Throws std::runtime_error with the reason when it cannot start.
    void start(int port = 0);
    // Idempotent; lets held and delayed requests go first.
    void stop();
    bool running() const { return server_ != nullptr; }
    int port() const { return port_; }

    // Addresses for the client's configuration: the web endpoints' server path, the service
    // base ("dv_services_url") and the meta-query server ("mqs_url"). Any base path works.
    std::string baseUrl() const;
    std::string servicesUrl() const { return baseUrl() + "dv/"; }
    std::string mqsUrl() const { return baseUrl() + "mqs/"; }

    const ServerOptions& options() const { return options_; }
    FaultSwitches& faults() { return faults_; }
    ServerClock& clock() { return clock_; }

    // While running. The player is recorded as a login records them: tokens work only for
    // players the server knows.
    std::string issueToken(const std::string& qid, int64_t ttlSeconds, const std::string& snid = "1") const;
    // A session text signed with this server's session key, as the SDK stand-in makes them.
    std::string sessionText(const std::string& snid, const std::string& qid) const;
    ServerDatabase& database() { return *db_; }
    RecordStore& records() { return *records_; }
    ReceiptVerdicts& receiptVerdicts() { return *receiptVerdicts_; }
    SocialGraph& graph() { return *graph_; }
    WebEndpoints& web() { return *web_; }
    // Requests received per operation (X-Operation name or web endpoint) since start.
    int64_t requestCount(const std::string& operation) const;
    // Connections held now and those refused or timed out since start (while running).
    struct ConnectionStats {
        int64_t open = 0, refused = 0, timedOut = 0, malformed = 0;
    };
    ConnectionStats connectionStats() const;
    const std::string& sessionKeySource() const { return sessionKeySource_; }
    const std::string& tokenSecretSource() const { return tokenSecretSource_; }

    // The HTTP workers: `configured` if set, else several threads per core. A worker takes only a
    // request that has arrived whole (HttpFront), and a save's worker mostly waits for its commit.
    static int httpThreads(int configured);

private:
    void teardown();
    void handlePost(const httplib::Request& req, httplib::Response& res, const httplib::ContentReader& reader);
    ServiceReply dispatch(const EndpointTable::Endpoint& endpoint, const httplib::Request& req,
                          const std::string& resource, std::string body);
    ServiceReply testControl(const std::string& body);
    static ServiceReply errorReply(EndpointTable::Kind kind, const ServiceError& error);
    void write(httplib::Response& res, ServiceReply reply, bool addTime);

    ServerOptions options_;
    ServerClock clock_;
    FaultSwitches faults_;
    std::string sessionKey_;
    std::string sessionKeySource_;
    std::string tokenSecretSource_;

    std::unique_ptr<RuntimeData> runtime_;
    std::unique_ptr<ServerDatabase> db_;
    std::unique_ptr<TokenAuthority> tokens_;
    std::unique_ptr<SessionVerifier> sessions_;
    std::unique_ptr<BlobStore> blobs_;
    std::unique_ptr<DeltaStore> deltas_;
    std::unique_ptr<SocialGraph> graph_;
    std::unique_ptr<MetaStore> meta_;
    std::unique_ptr<RecordStore> records_;
    std::unique_ptr<ReceiptVerdicts> receiptVerdicts_;
    std::unique_ptr<ServiceHandler> service_;
    std::unique_ptr<WebEndpoints> web_;
    std::unique_ptr<HttpFront> server_;
    std::thread thread_;
    int port_ = 0;
    int listenSocket_ = -1;
    mutable std::mutex countsMutex_;
    std::map<std::string, int64_t> counts_;
};

} // namespace gameserver
