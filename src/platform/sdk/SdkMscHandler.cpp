/*
 * Answers the social hub's calls from a map of properties held in memory. Names ending in _get or
 * _set are handled first and work for any property; the named setters write into the same map, so
 * a value written one way can be read the other. The page operations translate between names and
 * numbers without touching the map, and the remaining operations give fixed answers.
 */
#include "platform/sdk/SdkMscHandler.h"

#include <utility>

namespace platform {

namespace {
const std::pair<const char*, int32_t> kPages[] = {{"games", 1}, {"friends", 2}, {"feeds", 4}, {"inbox", 8}};

bool endsWith(const std::string& s, const std::string& tail) {
    // The size test comes first because the subtraction would wrap for a text shorter than the
    // tail.
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The default a property reads before anything was written.
NativeValue defaultOf(const std::string& property) {
    static const char* const ints[] = {"counter", "inboxCounter", "gamesCounter", "authContext"};
    static const char* const bools[] = {"forceRefreshByDefault", "manualPreloadCompletion", "preloaded"};
    for (const char* n : ints)
        if (property == n) return 0;
    for (const char* n : bools)
        if (property == n) return false;
    return "";
}
} // namespace

NativeValue SdkMscHandler::call(const std::string& op, const std::vector<NativeValue>& args) {
    if (endsWith(op, "_get")) {
        const std::string property = op.substr(0, op.size() - 4);
        auto it = properties_.find(property);
        return it != properties_.end() ? it->second : defaultOf(property);
    }
    if (endsWith(op, "_set")) {
        // A _set without arguments still counts as written: a later _get returns the empty value
        // stored here, not the default.
        properties_[op.substr(0, op.size() - 4)] = args.empty() ? NativeValue() : args[0];
        return nullptr;
    }
    if (op == "setCounter" || op == "setInboxCounter" || op == "setGamesCounter") {
        std::string property = op.substr(3);
        // Lower-cases the first letter to reach the property's key: setInboxCounter gives
        // InboxCounter, then inboxCounter, which inboxCounter_get reads. The arithmetic needs an
        // upper-case ASCII letter, as all three names have after "set".
        property[0] = static_cast<char>(property[0] - 'A' + 'a');
        properties_[property] = intArg(args, 0, 0);
        return nullptr;
    }
    if (op == "setRefreshInterval") {
        properties_["refreshInterval"] = args.empty() ? NativeValue(0) : args[0];
        return nullptr;
    }
    if (op == "refreshInterval") {
        auto it = properties_.find("refreshInterval");
        return it != properties_.end() ? it->second : NativeValue(0);
    }
    if (op == "pageForString") {
        const std::string name = textArg(args, 0);
        for (const auto& [n, bit] : kPages)
            if (name == n) return bit;
        return -1;
    }
    if (op == "pageName") {
        const int32_t page = intArg(args, 0, 0);
        for (const auto& [n, bit] : kPages)
            if (page == bit) return n;
        return "";
    }
    if (op == "formatAuthContextToString") return std::to_string(intArg(args, 0, 0));
    if (op == "usingMSCChannel" || op == "softRefreshSGS") return false;
    if (op == "completeSGSPreload") return true;
    if (op == "wasRedirectedBySGS") return "";
    // Launches, set-ups, refreshes and the URL dictionary: only journalled; the hub never opens.
    return nullptr;
}

} // namespace platform
