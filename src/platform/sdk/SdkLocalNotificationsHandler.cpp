#include "platform/sdk/SdkLocalNotificationsHandler.h"

#include "platform/ErrorHook.h"
#include "platform/JsonWriter.h"
#include "platform/Storage.h"

namespace platform {

namespace {
using Json = nlohmann::ordered_json;
Json emptyState() { return Json{{"scheduled", Json::array()}, {"badgeNumber", 0}}; }
} // namespace

Json SdkLocalNotificationsHandler::readState() const {
    const std::string file = Storage::storagePath(STATE_FILE);
    if (!Storage::exists(file)) return emptyState();
    std::string why;
    auto text = Storage::readFile(file, &why);
    std::optional<Json> state;
    if (text) state = parseJsonStrict(*text, &why);
    if (!state || !state->is_object() || !state->contains("scheduled") || !(*state)["scheduled"].is_array()) {
        ErrorHook::report("desktop SDK", STATE_FILE + " is damaged (" + (why.empty() ? "no \"scheduled\" list" : why) +
                                             "); it is replaced at the next change");
        return emptyState();
    }
    return *state;
}

void SdkLocalNotificationsHandler::writeState(const Json& state) {
    std::string why;
    if (!Storage::writeFileAtomic(Storage::storagePath(STATE_FILE), writeJson(state) + "\n", &why))
        ErrorHook::report("desktop SDK", "could not write " + STATE_FILE + ": " + why);
}

Json SdkLocalNotificationsHandler::scheduled() const { return readState()["scheduled"]; }

NativeValue SdkLocalNotificationsHandler::call(const std::string& op, const std::vector<NativeValue>& args) {
    if (op == "queueLocalNotification") {
        std::string why;
        auto message = parseJsonStrict(textArg(args, 0), &why);
        if (!message || !message->is_object()) {
            ErrorHook::report("desktop SDK", "a local notification that is not a JSON record was not scheduled (" +
                                                 (why.empty() ? "not a record" : why) + ")");
            return nullptr;
        }
        Json state = readState();
        state["scheduled"].push_back(*message);
        writeState(state);
    } else if (op == "cancelScheduledNotifications") {
        Json state = readState();
        state["scheduled"] = Json::array();
        writeState(state);
    } else if (op == "setApplicationBadgeNumberToZero") {
        Json state = readState();
        state["badgeNumber"] = 0;
        writeState(state);
    } else if (op == "registerLocalNotificationCallback") {
        callbackId_ = textArg(args, 0);
    }
    // "initialize": nothing to set up.
    return nullptr;
}

} // namespace platform
