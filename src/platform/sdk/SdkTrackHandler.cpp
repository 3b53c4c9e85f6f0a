/*
 * Journals every analytics call with its arguments masked, and for the two send-key operations
 * also answers a key through the host.
 */
#include "platform/sdk/SdkTrackHandler.h"

#include "platform/JsonWriter.h"
#include "platform/sdk/DesktopSdkExtension.h"

namespace platform {

NativeValue SdkTrackHandler::call(const std::string& op, const std::vector<NativeValue>& args) {
    journal_.append(op + " " + writeJson(journalArgs(op, args)));
    // Each key ends in a running number, so the same argument gives a new key each time:
    // desktop-abc-1, then desktop-abc-2. A missing or empty argument puts "key" in the middle.
    if (op == "rebuildSendKey" || op == "buildSendKey") {
        // (old key or channel, id, args)
        std::string key = "desktop-" + (textArg(args, 0).empty() ? std::string("key") : textArg(args, 0)) + "-" +
                          std::to_string(++serial_);
        nlohmann::ordered_json j = nlohmann::ordered_json::object();
        j["errorCode"] = 0;
        j["errorStr"] = "OK";
        j["data"] = {{"sendKey", key}};
        if (auto* h = host()) h->answer(textArg(args, 1), j);
    }
    return nullptr;
}

} // namespace platform
