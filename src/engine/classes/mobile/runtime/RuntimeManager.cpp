/*
 * Holds the server's runtime values as one JSON object and answers lookups by key: raw, as text,
 * as parsed JSON or split into a list. A single shared instance is made on first use.
 * initializeWithRuntimes replaces the whole set, passes the message list on and then dispatches
 * INITIALIZED.
 */
#include "engine/classes/mobile/runtime/RuntimeManager.h"

#include <nlohmann/json.hpp>

#include "engine/classes/mobile/runtime/RuntimeConstants.h"
#include "platform/ResetList.h"
#include "platform/ScriptValue.h"

namespace pondaro {

namespace {
std::shared_ptr<RuntimeManager>& slot() {
    // A function-local static is constructed on first call, so the slot is usable even during
    // static initialization of another source file.
    static std::shared_ptr<RuntimeManager> instance;
    return instance;
}
} // namespace

RuntimeManager& RuntimeManager::instance() { return *instancePtr(); }

std::shared_ptr<RuntimeManager> RuntimeManager::instancePtr() {
    auto& s = slot();
    if (!s) s = std::make_shared<RuntimeManager>();
    return s;
}

// Looks at the slot directly, so that asking does not create the instance.
bool RuntimeManager::isInitialized() { return slot() && slot()->initialized_; }

void RuntimeManager::initializeWithRuntimes(const nlohmann::json& values) {
    // A value that is not an object leaves an empty set, yet the manager still counts as
    // initialized.
    values_ = values.is_object() ? values : nlohmann::json::object();
    initialized_ = true;
    nlohmann::json list;
    try {
        list = getJsonValue(RuntimeConstants::FEATURE_MOBILE_MESSAGING_KEY);
    } catch (const nlohmann::json::exception&) {
        // A damaged message list shows no message; the rest of the set still serves.
        list = nullptr;
    }
    // The list is in place before the event goes out, so a listener can already ask for messages.
    messaging_.initialize(list);
    dispatchEventWith(INITIALIZED);
}

nlohmann::json RuntimeManager::getRawValue(const std::string& key) const {
    if (!values_.is_object()) return nullptr;
    auto it = values_.find(key);
    // A missing key and a stored null look alike here; getValue tells them apart.
    return it == values_.end() ? nlohmann::json() : *it;
}

std::optional<std::string> RuntimeManager::getRawValueAsString(const std::string& key) const {
    if (!values_.is_object() || !values_.contains(key)) return std::nullopt;
    return platform::script::toString(values_[key]);
}

nlohmann::json RuntimeManager::getJsonValue(const std::string& key) const {
    auto text = getRawValueAsString(key);
    if (!text) return nullptr;
    const auto& raw = values_[key];
    if (!raw.is_string()) return raw;
    // Text that is not valid JSON throws, so callers need a catch such as the one in
    // initializeWithRuntimes.
    return nlohmann::json::parse(*text);
}

std::vector<std::string> RuntimeManager::getAndSplitString(const std::string& key, const std::string& delimiter) const {
    std::vector<std::string> out;
    auto text = getRawValueAsString(key);
    if (!text) return out;
    // An empty delimiter would match at the same position forever, so the whole text is the only
    // piece.
    if (delimiter.empty()) {
        out.push_back(*text);
        return out;
    }
    size_t start = 0;
    while (true) {
        size_t at = text->find(delimiter, start);
        // Empty pieces are kept: "a,,b" split at "," gives "a", "" and "b".
        out.push_back(text->substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) break;
        start = at + delimiter.size();
    }
    return out;
}

std::optional<nlohmann::json> RuntimeManager::getValue(const std::string& key) const {
    if (!values_.is_object() || !values_.contains(key)) return std::nullopt;
    return values_[key];
}

void RuntimeManager::resetForTests() { slot().reset(); }

namespace {
[[maybe_unused]] const bool s_resetRegistered =
    platform::ResetList::add(platform::Layer::pondaro, "RuntimeManager", [] { RuntimeManager::resetForTests(); });
} // namespace

} // namespace pondaro
