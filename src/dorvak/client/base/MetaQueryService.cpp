/*
 * Posts JSON bodies to the query service and splits each answer into status and result for the
 * caller. request() builds on send(), which creates a user operation for every call; both take the
 * debug lines to write if something throws.
 */
#include "dorvak/client/base/MetaQueryService.h"

#include <memory>

#include <nlohmann/json.hpp>

#include "dorvak/client/Auth.h"
#include "dorvak/client/Dorvak.h"
#include "dorvak/client/base/DebugLog.h"
#include "dorvak/client/base/Envelope.h"
#include "dorvak/client/base/UserOperation.h"
#include "platform/JsonWriter.h"
#include "platform/MainLoop.h"

namespace dorvak {

bool MetaQueryService::initServer() {
    // Without this parameter the address keeps its earlier value. Operation names are appended
    // directly, so the address must bring its own trailing separator.
    if (auto url = parent()->startParam("mqs_url")) mqsUrl_ = *url;
    DebugLog::write("Debug: mqs_url=" + mqsUrl_);
    return true;
}

nlohmann::ordered_json MetaQueryService::body() { return {{"version", PROTOCOL_VERSION}}; }

nlohmann::ordered_json MetaQueryService::failureStatus(const nlohmann::ordered_json& envelope) {
    // An object envelope passes through whole as the status; anything else becomes a generic error
    // 1.
    if (envelope.is_object()) return envelope;
    return {{"error", 1}, {"message", "Unknown Error"}};
}

void MetaQueryService::send(const std::string& operation, const nlohmann::ordered_json& body, EnvelopeHandler onAnswer,
                            EnvelopeHandler onFailure, const IXOperation::Headers& headers,
                            const std::string& sendLine) {
    // Covers building the body and starting the operation; the exception is logged and still
    // reaches the caller.
    try {
        auto op = std::make_shared<UserOperation>(operation, parent()->authService(), mqsUrl_ + operation, false);
        op->run(std::move(onAnswer), std::move(onFailure), headers, platform::writeJson(body));
    } catch (...) {
        DebugLog::write(sendLine);
        throw;
    }
}

void MetaQueryService::request(const std::string& operation, const nlohmann::ordered_json& body, ResultCallback cb,
                               const std::string& sendLine, const std::string& readLine) {
    send(
        operation, body,
        [cb, readLine](const nlohmann::ordered_json& env) {
            if (!cb) return;
            try {
                // Either argument is null when the envelope lacks that member.
                cb(Envelope::member(env, "status"), Envelope::member(env, "result"));
            } catch (...) {
                DebugLog::write(readLine);
                throw;
            }
        },
        [cb](const nlohmann::ordered_json& env) {
            // On failure the result is null and the status carries the error.
            if (cb) cb(failureStatus(env), nullptr);
        },
        {}, sendLine);
}

} // namespace dorvak
