/*
 * Answers connect with the account's player id and session, or with the error, under the callback
 * id in the second argument. The return value is null; the result travels only through the host.
 */
#include "platform/sdk/SdkAnonymousHandler.h"

#include <nlohmann/json.hpp>

#include "platform/sdk/DesktopSdkExtension.h"

namespace platform {

NativeValue SdkAnonymousHandler::call(const std::string& op, const std::vector<NativeValue>& args) {
    if (op != "connect") return nullptr; // "initialize": nothing to set up
    std::string id = textArg(args, 1);
    nlohmann::ordered_json answer = nlohmann::ordered_json::object();
    std::string error;
    auto qid = account_.qid(&error);
    // Skipped without an id, so error keeps the first reason.
    auto session = qid ? account_.sessionText(&error) : std::nullopt;
    if (qid && session) {
        answer["errorCode"] = 0;
        answer["errorStr"] = "OK";
        answer["data"] = {{"qid", *qid}, {"session", *session}};
    } else {
        answer["errorCode"] = 500;
        answer["errorStr"] = error;
    }
    if (auto* h = host()) h->answer(id, answer);
    return nullptr;
}

} // namespace platform
