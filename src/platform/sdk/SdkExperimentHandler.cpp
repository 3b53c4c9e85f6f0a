/*
 * Answers experiment queries from the "experiments" object in the settings. A variant set there
 * wins; otherwise the first one the game offers is used. Replies go to the callback id in the last
 * argument, and the return value is null.
 */
#include "platform/sdk/SdkExperimentHandler.h"

#include "platform/sdk/DesktopSdkExtension.h"

namespace platform {

namespace {
using Json = nlohmann::ordered_json;

// The first entry of a variants text such as "control,big_button".
std::string firstVariant(const std::string& variants) {
    // For ["control","big_button"] the start moves past the bracket and quote to 2 and the end
    // stops at the next quote, giving "control". Empty text gives an empty variant.
    size_t b = 0;
    while (b < variants.size() && (variants[b] == ' ' || variants[b] == '[' || variants[b] == '"')) ++b;
    size_t e = b;
    while (e < variants.size() && variants[e] != ',' && variants[e] != '"' && variants[e] != ']') ++e;
    while (e > b && variants[e - 1] == ' ') --e;
    return variants.substr(b, e - b);
}
} // namespace

std::optional<std::string> SdkExperimentHandler::configured(const std::string& experiment) const {
    auto* h = host();
    if (!h) return std::nullopt;
    auto it = h->settings().find("experiments");
    if (it == h->settings().end() || !it->is_object()) return std::nullopt;
    auto v = it->find(experiment);
    if (v == it->end() || !v->is_string()) return std::nullopt;
    return v->get<std::string>();
}

NativeValue SdkExperimentHandler::call(const std::string& op, const std::vector<NativeValue>& args) {
    auto* h = host();
    // Checked before the operation is looked at: without a text in last place there is nowhere to
    // send an answer.
    if (!h || args.empty() || !args.back().is_string()) return nullptr;
    // Every operation with a callback has its id last.
    const std::string id = args.back().get<std::string>();
    const std::string experiment = textArg(args, 0);
    Json j = Json{{"errorCode", 0}, {"errorStr", "OK"}};
    if (op == "get" || op == "logAndGet") {
        // A configured variant is not compared with those the game offers.
        std::string variant = configured(experiment).value_or(firstVariant(textArg(args, 1)));
        j["data"] = Json{{"experiment", experiment}, {"variant", variant}};
    } else if (op == "exists") {
        // True only for experiments named in the settings, though "get" answers for others too.
        j["data"] = configured(experiment).has_value();
    } else if (op == "getMetadata") {
        j["data"] = Json::object();
    } else if (op == "getDate") {
        j["data"] = nullptr;
    } else if (op == "logGoal") {
        j["data"] = Json::object();
    } else {
        return nullptr; // "initialize", "setSnID", "setClientID", "prefetch": only journalled
    }
    h->answer(id, j);
    return nullptr;
}

} // namespace platform
