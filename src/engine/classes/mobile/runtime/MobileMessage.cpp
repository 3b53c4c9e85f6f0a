/*
 * Reads the fields of one JSON record on demand, keeping no parsed copy. The getters check that
 * the record is an object holding the key before they index it, because a const nlohmann::json
 * must not be indexed with a missing key. Plain texts and button lists go through two shared
 * helpers, while the flag, the time bounds and the repeat limit have their own fallbacks.
 */
#include "engine/classes/mobile/runtime/MobileMessage.h"

#include <cmath>
#include <limits>

#include "platform/ScriptValue.h"
#include "platform/Text.h"

namespace pondaro {

std::string MobileMessage::text(const char* key) const {
    if (!record_.is_object() || !record_.contains(key)) return "";
    const auto& v = record_[key];
    return v.is_null() ? "" : platform::script::toString(v);
}

std::vector<std::string> MobileMessage::texts(const char* key) const {
    std::vector<std::string> out;
    if (!record_.is_object() || !record_.contains(key) || !record_[key].is_array()) return out;
    // A null entry becomes an empty string instead of being dropped, so later entries keep their
    // positions.
    for (auto& v : record_[key]) out.push_back(v.is_null() ? "" : platform::script::toString(v));
    return out;
}

std::string MobileMessage::id() const { return text("id"); }

bool MobileMessage::enabled() const {
    // Only a JSON string can switch the message on; the JSON boolean true gives false.
    if (!record_.is_object() || !record_.contains("enabled") || !record_["enabled"].is_string()) return false;
    return platform::text::equalsNoCase(record_["enabled"].get<std::string>(), "true");
}

std::string MobileMessage::clientMin() const { return text("clientmin"); }
std::string MobileMessage::clientMax() const { return text("clientmax"); }

double MobileMessage::start() const {
    // Null is caught here so that it gives NaN just as a missing key does.
    if (!record_.is_object() || !record_.contains("start") || record_["start"].is_null())
        return std::numeric_limits<double>::quiet_NaN();
    return platform::script::toNumber(record_["start"]);
}

double MobileMessage::end() const {
    if (!record_.is_object() || !record_.contains("end") || record_["end"].is_null())
        return std::numeric_limits<double>::quiet_NaN();
    return platform::script::toNumber(record_["end"]);
}

std::string MobileMessage::type() const { return text("type"); }
std::string MobileMessage::title() const { return text("title"); }
std::string MobileMessage::body() const { return text("body"); }
std::vector<std::string> MobileMessage::buttonLabels() const { return texts("button"); }
std::vector<std::string> MobileMessage::buttonActions() const { return texts("action"); }

int MobileMessage::repeat() const {
    if (!record_.is_object() || !record_.contains("repeat") || record_["repeat"].is_null()) return -1;
    const auto& v = record_["repeat"];
    if (v.is_string() && v.get<std::string>().empty()) return -1;
    double n = v.is_string() ? platform::script::parseLeadingInt(v.get<std::string>()) : platform::script::toNumber(v);
    // 0 makes MobileMessagingManager::canView false, since no view count is below it.
    return std::isnan(n) ? 0 : platform::script::toInt32(n);
}

} // namespace pondaro
