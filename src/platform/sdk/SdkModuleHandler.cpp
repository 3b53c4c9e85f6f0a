/*
 * Shared helpers for the module handlers: call arguments become masked JSON for the journal, and
 * single arguments are read by index, with a default in place of an exception when the list is
 * short or the type differs.
 */
#include "platform/sdk/SdkModuleHandler.h"

#include <nlohmann/json.hpp>

#include "platform/ScriptValue.h"
#include "platform/sdk/SecretRedactor.h"

namespace platform {

nlohmann::json SdkModuleHandler::journalArgs(const std::string&, const std::vector<NativeValue>& args) const {
    // Starts as an array so that a call without arguments gives [].
    nlohmann::json list = nlohmann::json::array();
    for (const auto& a : args) list.push_back(a);
    SecretRedactor::redactJson(list);
    return list;
}

std::string SdkModuleHandler::textArg(const std::vector<NativeValue>& args, size_t i) {
    if (i >= args.size() || !args[i].is_string()) return {};
    return args[i].get<std::string>();
}

int32_t SdkModuleHandler::intArg(const std::vector<NativeValue>& args, size_t i, int32_t fallback) {
    if (i >= args.size() || !args[i].is_number()) return fallback;
    return script::toInt32(args[i].get<double>());
}

} // namespace platform
