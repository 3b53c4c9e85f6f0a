#pragma once
#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "dorvak/client/IXOperation.h"
#include "dorvak/client/ResultCallback.h"
#include "dorvak/client/base/DorvakService.h"

namespace dorvak {

// Common part of the graph, meta and query services: requests to the meta-query server, whose
// address is "mqs_url" followed by the operation name; bodies are plain signed JSON.
class MetaQueryService : public DorvakService {
public:
    static constexpr const char* PROTOCOL_VERSION = "1";

    explicit MetaQueryService(Dorvak* parent) : DorvakService(parent) {}
    // Takes the server address from the start-up table; always true.
    bool initServer();
    const std::string& serverUrl() const { return mqsUrl_; }

protected:
    using EnvelopeHandler = std::function<void(const nlohmann::ordered_json& envelope)>;
    // A body record holding "version".
    static nlohmann::ordered_json body();
    // Sends; an error while making or running the request writes sendLine and passes on.
    void send(const std::string& operation, const nlohmann::ordered_json& body, EnvelopeHandler onAnswer,
              EnvelopeHandler onFailure, const IXOperation::Headers& headers, const std::string& sendLine);
    // The plain form: status and result to the callback, or the failure envelope and null.
    void request(const std::string& operation, const nlohmann::ordered_json& body, ResultCallback cb,
                 const std::string& sendLine, const std::string& readLine);
    // The failure envelope, or the client's stand-in when there is none.
    static nlohmann::ordered_json failureStatus(const nlohmann::ordered_json& envelope);

private:
    std::string mqsUrl_;
};

} // namespace dorvak
