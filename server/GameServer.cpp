/*
 * Runs the HTTP server from start to stop and turns each POST into a reply. start() builds the
 * stores, binds the port and then runs the accept loop on its own thread. A request goes through
 * handlePost(), which reads the body, finds the endpoint and applies the test faults, then through
 * dispatch() to the service or web handler, and write() sends the reply as JSON or raw text.
 * Workers run these methods in parallel, so the request counts have their own mutex. Methods that
 * reach into the stores need a running server.
 */
#include "GameServer.h"

#include <algorithm>
#include <csignal>
#include <iostream>

#include <httplib.h>
#include <sys/socket.h>

#include "BlobStore.h"
#include "DeltaStore.h"
#include "HttpFront.h"
#include "MetaStore.h"
#include "ReceiptVerdicts.h"
#include "RecordStore.h"
#include "RuntimeData.h"
#include "ServerDatabase.h"
#include "ServerSecrets.h"
#include "ServiceError.h"
#include "ServiceHandler.h"
#include "ServiceRequest.h"
#include "SessionVerifier.h"
#include "SocialGraph.h"
#include "TokenAuthority.h"
#include "WebEndpoints.h"
#include "platform/JsonWriter.h"

namespace gameserver {

namespace {
using Json = nlohmann::ordered_json;

const char* const kTestControlPath = "/__test/faults";

std::optional<std::string> header(const httplib::Request& req, const char* name) {
    if (!req.has_header(name)) return std::nullopt;
    return req.get_header_value(name);
}

// Treats a header sent empty like one not sent, so an empty If-Match reaches the service as no
// value.
std::optional<std::string> nonEmptyHeader(const httplib::Request& req, const char* name) {
    auto v = header(req, name);
    if (v && v->empty()) return std::nullopt;
    return v;
}

const char* kCustomerServicePage =
    "<!DOCTYPE html>\n<html><head><title>Pondaro support</title></head>\n"
    "<body><h1>Pondaro support</h1><p>This is the local test server; there is no support desk here.</p></body>"
    "</html>\n";
} // namespace

GameServer::GameServer(ServerOptions options) : options_(std::move(options)) {}

GameServer::~GameServer() { stop(); }

// Needs port_, so the result is meaningful only after the bind. A wildcard address is one to
// listen on, not one to connect to, so it becomes loopback: "::" turns into "::1" and is written
// as "[::1]".
std::string GameServer::baseUrl() const {
    std::string host = options_.bind;
    if (host.empty() || host == "0.0.0.0") host = "127.0.0.1";
    if (host == "::") host = "::1";
    // An IPv6 address goes in brackets, or its colons read as the port.
    if (host.find(':') != std::string::npos) host = "[" + host + "]";
    return "http://" + host + ":" + std::to_string(port_) + "/";
}

void GameServer::start(int port) {
    if (server_) throw std::runtime_error("server already running on port " + std::to_string(port_));
    // A client that hangs up must not take the process down with it.
    std::signal(SIGPIPE, SIG_IGN);
    try {
        // The session key is kept in a member because sessionText() signs with it later, while the
        // token secret goes only to TokenAuthority. An empty option falls back to ServerSecrets,
        // and the source is noted for the getters.
        if (options_.sessionKey.empty()) {
            auto s = ServerSecrets::sessionKey(options_.sessionKeyFile, options_.dbPath);
            sessionKey_ = s.value;
            sessionKeySource_ = s.source;
        } else {
            sessionKey_ = options_.sessionKey;
            sessionKeySource_ = "options";
        }
        std::string tokenSecret = options_.tokenSecret;
        tokenSecretSource_ = "options";
        if (tokenSecret.empty()) {
            auto s = ServerSecrets::tokenSecret(options_.dbPath);
            tokenSecret = s.value;
            tokenSecretSource_ = s.source;
        }
        runtime_ = std::make_unique<RuntimeData>(RuntimeData::load(options_.runtimeDataPath));
        db_ = std::make_unique<ServerDatabase>(options_.dbPath);
        tokens_ = std::make_unique<TokenAuthority>(tokenSecret);
        sessions_ = std::make_unique<SessionVerifier>(sessionKey_);
        blobs_ = std::make_unique<BlobStore>(*db_, options_.maxInflatedBody);
        deltas_ = std::make_unique<DeltaStore>(*db_);
        graph_ = std::make_unique<SocialGraph>(*db_);
        meta_ = std::make_unique<MetaStore>(*db_);
        records_ = std::make_unique<RecordStore>(*db_);
        receiptVerdicts_ = std::make_unique<ReceiptVerdicts>(*db_, sessionKey_);
        service_ =
            std::make_unique<ServiceHandler>(options_, clock_, *tokens_, *blobs_, *deltas_, *graph_, *meta_, *records_);

        HttpFront::Limits limits;
        limits.workers = httpThreads(options_.threads);
        limits.maxBody = options_.maxCompressedBody;
        limits.requestTimeoutMs = options_.requestTimeoutMs;
        limits.idleTimeoutMs = options_.keepAliveSeconds * 1000;
        // With keep-alive off, a maximum of 1 makes the front close each connection after its
        // first answer.
        limits.keepAliveMax = options_.keepAlive ? 1000 : 1;
        limits.maxPerPeer = options_.maxConnectionsPerPeer;
        limits.maxConnections = options_.maxConnections;
        server_ = std::make_unique<HttpFront>(limits);
        // httplib's default shares the port (SO_REUSEPORT), which would let a second server on
        // the same port take half of the requests; a busy port must fail instead.
        listenSocket_ = -1;
        server_->set_socket_options([this](socket_t sock) {
            int yes = 1;
            setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
            listenSocket_ = sock; // the last one offered is the one that got bound
        });
        server_->set_payload_max_length(options_.maxCompressedBody);
        // Answers go out as header and body writes; without this a delayed ACK holds each one.
        server_->set_tcp_nodelay(true);
        server_->set_keep_alive_max_count(options_.keepAlive ? 1000 : 1);
        server_->set_keep_alive_timeout(options_.keepAliveSeconds);
        server_->Post(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res,
                                       const httplib::ContentReader& reader) { handlePost(req, res, reader); });
        server_->Get("/customer_service.html", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(kCustomerServicePage, "text/html");
        });
        server_->Get("/", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("pondaro-server\n", "text/plain");
        });

        int bound = -1;
        if (port == 0)
            bound = server_->bind_to_any_port(options_.bind);
        else if (server_->bind_to_port(options_.bind, port))
            bound = port;
        if (bound <= 0) throw std::runtime_error("cannot listen on " + options_.bind + ":" + std::to_string(port));
        // httplib listens with a backlog of 5, so a burst of clients connecting at once loses
        // connections; listening again only raises the queue.
        if (listenSocket_ >= 0) ::listen(listenSocket_, SOMAXCONN);
        // baseUrl() below reads port_, so it must be set before WebEndpoints gets the address of
        // the support page.
        port_ = bound;
        web_ = std::make_unique<WebEndpoints>(options_, clock_, *tokens_, *sessions_, *records_, *receiptVerdicts_,
                                              *runtime_, baseUrl() + "customer_service.html");
    } catch (...) {
        // A throw anywhere in the setup passes through here, which empties server_, so running()
        // is false and start() can be tried again.
        teardown();
        throw;
    }
    {
        std::lock_guard<std::mutex> lock(countsMutex_);
        counts_.clear();
    }
    // Undoes the shutdown of an earlier stop(); without it every delay and hold would end at once.
    // Switches set before this call stay in force.
    faults_.start();
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // stop() only works once the loop runs.
    while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void GameServer::stop() {
    if (!server_) return;
    // Wakes requests sleeping in a delay or a hold first; otherwise the front, which waits for its
    // workers to finish, would be stuck for as long as they sleep.
    faults_.shutdown();
    server_->stop();
    if (thread_.joinable()) thread_.join();
    teardown();
}

void GameServer::teardown() {
    // The front goes first: its destructor waits for the workers, whose handlers still use the
    // objects below.
    server_.reset();
    web_.reset();
    service_.reset();
    records_.reset();
    meta_.reset();
    graph_.reset();
    deltas_.reset();
    blobs_.reset();
    sessions_.reset();
    tokens_.reset();
    db_.reset();
    runtime_.reset();
    port_ = 0;
}

// A configured value of 1 is raised to 2. Without one it is 8 per core within 64 to 1024: 4 cores
// give 32 and so 64, 16 cores give 128. hardware_concurrency() may answer 0 when it cannot tell,
// which counts as one core.
int GameServer::httpThreads(int configured) {
    if (configured > 0) return std::max(2, configured);
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    return static_cast<int>(std::clamp(cores * 8u, 64u, 1024u));
}

std::string GameServer::issueToken(const std::string& qid, int64_t ttlSeconds, const std::string& snid) const {
    records_->playerLogin(qid, snid, "", clock_.nowSeconds());
    return tokens_->issue(snid, qid, clock_.nowSeconds() + ttlSeconds);
}

std::string GameServer::sessionText(const std::string& snid, const std::string& qid) const {
    return SessionVerifier::sessionText(sessionKey_, snid, qid);
}

GameServer::ConnectionStats GameServer::connectionStats() const {
    ConnectionStats out;
    if (!server_) return out;
    auto s = server_->stats();
    out.open = s.open;
    out.refused = s.refused;
    out.timedOut = s.timedOut;
    out.malformed = s.malformed;
    return out;
}

// An operation that was not asked for counts as 0. The counts are cleared by start(), not by
// stop(), so they can still be read after the server has stopped.
int64_t GameServer::requestCount(const std::string& operation) const {
    std::lock_guard<std::mutex> lock(countsMutex_);
    auto it = counts_.find(operation);
    return it == counts_.end() ? 0 : it->second;
}

// Meta answers carry the error twice: at the top level as for the other kinds, and inside
// "status", where that server's envelope has it.
ServiceReply GameServer::errorReply(EndpointTable::Kind kind, const ServiceError& error) {
    Json j;
    j["error"] = error.code();
    j["errorMessage"] = error.what();
    if (kind == EndpointTable::Kind::Meta) j["status"] = Json{{"error", error.code()}, {"message", error.what()}};
    return ServiceReply::json(j, error.httpStatus());
}

void GameServer::write(httplib::Response& res, ServiceReply reply, bool addTime) {
    res.status = reply.httpStatus;
    if (reply.raw) {
        res.set_content(reply.rawBody, reply.contentType.c_str());
        return;
    }
    if (addTime && reply.body.is_object() && !reply.body.contains("time")) reply.body["time"] = clock_.nowSeconds();
    std::string text;
    // If the body cannot be written as JSON, the status set above is replaced as well, so the
    // failure does not go out as a success.
    try {
        text = platform::writeJson(reply.body);
    } catch (const std::exception&) {
        res.status = 500;
        text = "{\"error\":500,\"errorMessage\":\"answer could not be written\"}";
    }
    res.set_content(text, "application/json");
}

ServiceReply GameServer::dispatch(const EndpointTable::Endpoint& endpoint, const httplib::Request& req,
                                  const std::string& resource, std::string body) {
    try {
        if (endpoint.kind == EndpointTable::Kind::Web) return web_->handle(endpoint, body);
        ServiceRequest r;
        r.resource = resource;
        r.authorization = header(req, "Q-Authorization").value_or("");
        r.operation = header(req, "X-Operation");
        r.signature = header(req, "X-Signature");
        r.compression = header(req, "Q-Compression");
        r.ifMatch = nonEmptyHeader(req, "If-Match");
        r.checksum = nonEmptyHeader(req, "X-Blob-Checksum");
        r.rawBody = std::move(body);
        return service_->handle(endpoint, r);
    } catch (const ServiceError& e) {
        return errorReply(endpoint.kind, e);
    } catch (const std::exception& e) {
        // The text of an unexpected exception goes to the log only; the client gets a general 500
        // with no internal details. A ServiceError above is different: its code, text and status
        // are meant for the client.
        std::cerr << "pondaro-server: " << endpoint.operation << " failed: " << e.what() << "\n";
        return errorReply(endpoint.kind, ServiceError(codes::SERVER_ERROR, 500, "internal server error"));
    }
}

void GameServer::handlePost(const httplib::Request& req, httplib::Response& res, const httplib::ContentReader& reader) {
    std::string body;
    bool tooBig = false;
    // The limit is checked before each piece is added, so body never grows past maxCompressedBody;
    // returning false makes the reader stop and report the body as incomplete.
    bool complete = reader([&](const char* data, size_t n) {
        if (body.size() + n > options_.maxCompressedBody) {
            tooBig = true;
            return false;
        }
        body.append(data, n);
        return true;
    });
    // httplib refuses a declared length above the limit before reading it.
    if (!complete) tooBig = true;

    // The control path is answered before the counting and the fault lookup, so a fault set for
    // every request cannot block the call that clears it. With testFaults off the path is looked
    // up like any other.
    if (req.path == kTestControlPath && options_.testFaults) {
        write(res,
              tooBig ? errorReply(EndpointTable::Kind::Web, ServiceError(codes::OUT_OF_RANGE, 413, "too large"))
                     : testControl(body),
              false);
        return;
    }
    std::string resource;
    const auto* endpoint = EndpointTable::find(req.path, &resource);
    if (!endpoint) {
        write(res, errorReply(EndpointTable::Kind::Service, ServiceError(codes::SERVER_ERROR, 404, "no endpoint here")),
              true);
        return;
    }
    const bool addTime = endpoint->kind != EndpointTable::Kind::Web;
    if (tooBig) {
        write(res,
              errorReply(endpoint->kind,
                         ServiceError(codes::OUT_OF_RANGE, 413,
                                      "request body exceeds " + std::to_string(options_.maxCompressedBody) + " bytes")),
              addTime);
        return;
    }

    {
        // Counted under the operation that belongs to the address, not the X-Operation header the
        // client sent, and before any fault, so faulted requests count while oversized ones do
        // not.
        std::lock_guard<std::mutex> lock(countsMutex_);
        ++counts_[endpoint->operation];
    }
    auto plan = faults_.take(endpoint->operation);
    if (plan.delayMs > 0) faults_.wait(plan.delayMs);
    ServiceReply reply;
    // One request can match several faults, and the first in this order wins: forbidden, conflict,
    // nonJson. None of the three reaches dispatch(), so nothing is stored. The conflict goes out
    // with HTTP status 200 and its code in the body.
    if (plan.forbidden)
        reply = errorReply(endpoint->kind, ServiceError(codes::FORBIDDEN, 403, "token not accepted"));
    else if (plan.conflict)
        reply = errorReply(endpoint->kind, ServiceError(codes::VERSION_MISMATCH, 200, "version mismatch"));
    else if (plan.nonJson)
        reply = ServiceReply::text("<html><body>502 Bad Gateway</body></html>", "text/html");
    else
        reply = dispatch(*endpoint, req, resource, std::move(body));

    if (plan.drop) {
        // The request has been handled; its answer never comes. Once let go, the connection
        // closes after a bare header line, which the client sees as a broken transfer.
        faults_.hold(options_.maxHoldMs);
        res.status = 200;
        res.set_chunked_content_provider("application/json", [](size_t, httplib::DataSink&) { return false; });
        return;
    }
    write(res, std::move(reply), addTime);
}

// A body of {"action":"set","kind":"409","operation":"user.blob.set","count":2} makes the next two
// such requests answer a conflict, after which the switch is gone.
ServiceReply GameServer::testControl(const std::string& body) {
    auto parsed = platform::parseJsonStrict(body);
    auto fail = [](const std::string& why) {
        return errorReply(EndpointTable::Kind::Web, ServiceError(codes::BAD_FORMAT, 400, why));
    };
    if (!parsed || !parsed->is_object()) return fail("control body must be a JSON object");
    const Json& j = *parsed;
    // value() falls back to the default only when the key is missing; a value of the wrong type
    // throws, and the catch below answers 400 for it.
    try {
        std::string action = j.value("action", "");
        if (action == "set") {
            auto kind = FaultSwitches::kindFromName(j.value("kind", ""));
            if (!kind) return fail("unknown fault kind");
            faults_.set(*kind, j.value("operation", ""), j.value("count", -1), j.value("delayMs", 0));
        } else if (action == "clear") {
            faults_.clear();
        } else if (action == "release") {
            faults_.releaseHeld();
        } else if (action == "clock") {
            clock_.setOffsetSeconds(j.value("offsetSeconds", int64_t(0)));
        } else if (action == "purchases") {
            web_->setPurchasesAllowed(j.value("allowed", true));
        } else {
            return fail("unknown action");
        }
    } catch (const nlohmann::json::exception&) {
        return fail("control values of the wrong type");
    }
    Json out;
    out["error"] = 0;
    out["held"] = faults_.heldCount();
    out["clockOffset"] = clock_.offsetSeconds();
    return ServiceReply::json(out);
}

} // namespace gameserver
