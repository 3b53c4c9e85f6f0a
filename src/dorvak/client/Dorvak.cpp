/*
 * Builds the client's services, starts them once the caller's version matches, and answers
 * start-up parameters as text. Each service gets a pointer to this root and can reach the others
 * through it.
 */
#include "dorvak/client/Dorvak.h"

#include <nlohmann/json.hpp>

#include "dorvak/client/Auth.h"
#include "dorvak/client/Constants.h"
#include "dorvak/client/Graph.h"
#include "dorvak/client/LogLevels.h"
#include "dorvak/client/Logging.h"
#include "dorvak/client/Meta.h"
#include "dorvak/client/Query.h"
#include "dorvak/client/Storage.h"
#include "dorvak/client/Time.h"
#include "platform/Http.h"
#include "platform/ScriptValue.h"

namespace dorvak {

// Members are built in the header's order, time first, so a service's constructor must not use one
// declared after it.
Dorvak::Dorvak()
    : time_(std::make_unique<Time>(this)), logging_(std::make_unique<Logging>(this, LogLevels::WARN)),
      auth_(std::make_unique<Auth>(this)), meta_(std::make_unique<Meta>(this)), graph_(std::make_unique<Graph>(this)),
      query_(std::make_unique<Query>(this)), storage_(std::make_unique<Storage>(this)) {}

// Defined here because the header only forward-declares the services, and unique_ptr needs the
// complete types to delete them.
Dorvak::~Dorvak() = default;

IMeta* Dorvak::meta() { return meta_.get(); }
IQuery* Dorvak::query() { return query_.get(); }
IGraph* Dorvak::graph() { return graph_.get(); }
IStorage* Dorvak::storage() { return storage_.get(); }
ILogging* Dorvak::logging() { return logging_.get(); }
ITime* Dorvak::time() { return time_.get(); }
IAuth* Dorvak::auth() { return auth_.get(); }

bool Dorvak::init(const std::string& version, const nlohmann::ordered_json& params) {
    // A mismatch returns before anything is stored or started.
    if (version != Constants::ABI_VERSION) return false;
    startParams_ = params.is_object() ? params : nlohmann::ordered_json::object();
    // The parameters are already stored, so a service can read them in its init. Results are not
    // checked: Auth's is false even in normal use.
    time_->init();
    auth_->init();
    logging_->init();
    storage_->init();
    meta_->init();
    graph_->init();
    query_->init();
    return true;
}

std::optional<std::string> Dorvak::startParam(const std::string& key) const {
    if (!startParams_.is_object()) return std::nullopt;
    auto it = startParams_.find(key);
    if (it == startParams_.end() || it->is_null()) return std::nullopt;
    std::string text = it->is_string() ? it->get<std::string>() : platform::script::toString(nlohmann::json(*it));
    if (text.empty()) return std::nullopt;
    return text;
}

platform::HttpClient& Dorvak::httpClient() { return http_ ? *http_ : platform::HttpClient::instance(); }

} // namespace dorvak
