#include "ScriptedLoginSdk.h"

#include <nlohmann/json.hpp>

namespace profiletool {

using Json = nlohmann::ordered_json;

platform::NativeValue ScriptedLoginSdk::call(const std::string& name, const std::vector<platform::NativeValue>& args) {
    platform::NativeValue result = ScriptedNativeExtension::call(name, args);
    // (callback id, network, app id, configuration)
    if (name == "kinloop_connectToSN" && args.size() >= 2 && args[1].is_string()) {
        connected_ = args[1].get<std::string>();
        answer(args[0], {{"errorCode", 0}, {"data", {{"qid", qid_}}}});
    } else if (name == "kinloop_getUserSession" && result.is_null()) {
        // The session the login posts: JSON text, as the SDK hands it out.
        const std::string network = !args.empty() && args[0].is_string() ? args[0].get<std::string>() : connected_;
        result = Json{{"snid", network}, {"qid", qid_}}.dump();
    } else if (name == "kinloop_getUserInfo" && !args.empty()) {
        answer(args[0], {{"errorCode", 0},
                         {"data", {{qid_, {{"firstName", "Player"}, {"lastName", qid_}, {"picSquare", ""}}}}}});
    }
    return result;
}

void ScriptedLoginSdk::answer(const platform::NativeValue& id, const Json& data) {
    // The context hands the answer over on a later turn of the main loop, as the SDK would.
    if (id.is_string()) deliver(id.get<std::string>(), data.dump());
}

} // namespace profiletool
