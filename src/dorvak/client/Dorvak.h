#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "dorvak/client/IAdmin.h"
#include "dorvak/client/IDorvak.h"

namespace platform {
class HttpClient;
}

namespace dorvak {

class Auth;
class Graph;
class Logging;
class Meta;
class Query;
class Storage;
class Time;

// The root of the game-server client: owns the services and the start-up parameters.
// Keep it in a shared_ptr (create()): requests under way keep their root alive until they are
// answered, even after the game has replaced it.
class Dorvak : public IDorvak, public IAdmin, public std::enable_shared_from_this<Dorvak> {
public:
    // Fallback of "GameRevision" for the revision header, named after the runtime.
    static constexpr const char* RUNTIME_REVISION_KEY = "RuntimeRevision";
    static constexpr int64_t DEFAULT_REQUEST_TIMEOUT_MS = 30000;

    Dorvak();
    ~Dorvak() override;
    Dorvak(const Dorvak&) = delete;
    Dorvak& operator=(const Dorvak&) = delete;
    static std::shared_ptr<Dorvak> create() { return std::make_shared<Dorvak>(); }

    // IDorvak
    const nlohmann::ordered_json& startParams() const override { return startParams_; }
    IAsset* assets() override { return nullptr; }
    IDataService* dataServices() override { return nullptr; }
    IEvent* events() override { return nullptr; }
    IExperiment* experiments() override { return nullptr; }
    IPayment* payments() override { return nullptr; }
    IMeta* meta() override;
    IQuery* query() override;
    IGraph* graph() override;
    IStorage* storage() override;
    ILogging* logging() override;
    ITime* time() override;
    IAdmin* admin() override { return nullptr; }
    bool init(const std::string& version, const nlohmann::ordered_json& params) override;
    std::shared_ptr<ILocalStorage> localstore() const override { return localstore_; }
    void setLocalstore(std::shared_ptr<ILocalStorage> store) override { localstore_ = std::move(store); }
    bool offline() const override { return offline_; }
    void setOffline(bool offline) override { offline_ = offline; }

    // IAdmin
    IAuth* auth() override;
    std::shared_ptr<IXOperation> operation(const std::string&, IAuth*, const std::string& = "", bool = true) override {
        return nullptr;
    }

    // A start-up parameter as text when present and non-empty.
    std::optional<std::string> startParam(const std::string& key) const;

    // The concrete services, for the library itself and for tests.
    Time& timekeeper() { return *time_; }
    Auth& authService() { return *auth_; }
    Storage& storageService() { return *storage_; }
    Logging& loggingService() { return *logging_; }
    Meta& metaService() { return *meta_; }
    Graph& graphService() { return *graph_; }
    Query& queryService() { return *query_; }

    // Set by the game (or a test) before use; defaults: the platform's client, 30 s.
    void setHttpClient(std::shared_ptr<platform::HttpClient> client) { http_ = std::move(client); }
    platform::HttpClient& httpClient();
    void setRequestTimeoutMs(int64_t ms) { requestTimeoutMs_ = ms > 0 ? ms : DEFAULT_REQUEST_TIMEOUT_MS; }
    int64_t requestTimeoutMs() const { return requestTimeoutMs_; }

private:
    nlohmann::ordered_json startParams_;
    std::unique_ptr<Time> time_;
    std::unique_ptr<Logging> logging_;
    std::unique_ptr<Auth> auth_;
    std::unique_ptr<Meta> meta_;
    std::unique_ptr<Graph> graph_;
    std::unique_ptr<Query> query_;
    std::unique_ptr<Storage> storage_;
    bool offline_ = false;
    std::shared_ptr<ILocalStorage> localstore_;
    std::shared_ptr<platform::HttpClient> http_;
    int64_t requestTimeoutMs_ = DEFAULT_REQUEST_TIMEOUT_MS;
};

} // namespace dorvak
