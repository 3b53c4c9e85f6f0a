/*
 * Turns JSON values into shared nodes and reads typed fields from them. objectOf() makes sure a
 * record stands on a JSON object, which the getters rely on; they all go through member(), so an
 * absent key and a JSON null look the same to them.
 */
#include "objects/economy/EconomyRecord.h"

#include <limits>

#include "platform/JsonWriter.h"
#include "platform/ScriptValue.h"
#include "platform/W3cDateTime.h"

namespace pondaro {

std::string EconomyRecord::toJSONString() const { return platform::writeJson(*source_); }

// Copies the value, so later changes by the caller do not reach the record.
EconomyRecord::Node EconomyRecord::own(const Json& value) { return std::make_shared<const Json>(value); }

EconomyRecord::Node EconomyRecord::parseText(const std::string& text, const char* type) {
    std::string error;
    auto parsed = platform::parseJsonStrict(text, &error);
    if (!parsed) throw EconomyRecordError(std::string("the JSON text of a ") + type + " does not parse: " + error);
    return std::make_shared<const Json>(std::move(*parsed));
}

EconomyRecord::Node EconomyRecord::objectOf(Node node, const char* type) {
    if (!node) throw EconomyRecordError(std::string("no value for a ") + type);
    // Only one layer of text is decoded: a text that holds another text fails the object check
    // below.
    if (node->is_string()) node = parseText(node->get_ref<const std::string&>(), type);
    if (!node->is_object()) throw EconomyRecordError(std::string("a ") + type + " is not a JSON object");
    return node;
}

EconomyRecord::Node EconomyRecord::member(const char* key) const {
    auto it = source_->find(key);
    if (it == source_->end() || it->is_null()) return nullptr;
    // Points at the member but shares ownership of the whole document, so the node stays valid
    // after the record is gone.
    return Node(source_, &*it);
}

std::optional<std::string> EconomyRecord::text(const char* key) const {
    Node v = member(key);
    if (!v) return std::nullopt;
    if (v->is_string()) return v->get<std::string>();
    if (v->is_boolean()) return v->get<bool>() ? "true" : "false";
    // Numbers pass through double, so integers beyond 2^53 may lose digits; ids of that size need
    // to come as texts.
    if (v->is_number()) return platform::script::numberToString(v->get<double>());
    return std::nullopt;
}

// Missing or unfit values give 0 here, while real() gives NaN, which keeps them apart from a true
// 0.
int32_t EconomyRecord::int32(const char* key) const {
    Node v = member(key);
    if (!v) return 0;
    if (v->is_boolean()) return v->get<bool>() ? 1 : 0;
    if (v->is_number()) return platform::script::toInt32(v->get<double>());
    if (v->is_string()) return platform::script::toInt32(platform::script::toNumber(v->get<std::string>()));
    return 0;
}

double EconomyRecord::real(const char* key) const {
    Node v = member(key);
    if (!v) return std::numeric_limits<double>::quiet_NaN();
    if (v->is_boolean()) return v->get<bool>() ? 1 : 0;
    if (v->is_number()) return v->get<double>();
    if (v->is_string()) return platform::script::toNumber(v->get<std::string>());
    return std::numeric_limits<double>::quiet_NaN();
}

bool EconomyRecord::boolean(const char* key) const {
    Node v = member(key);
    return v && platform::script::truthy(*v);
}

// Absence is allowed, but a value that is present and malformed throws, and a record reading it in
// its constructor is then not made.
std::optional<int64_t> EconomyRecord::time(const char* key) const {
    Node v = member(key);
    if (!v) return std::nullopt;
    if (!v->is_string()) throw EconomyRecordError(std::string("\"") + key + "\" is not a W3C date-time text");
    std::string error;
    auto t = platform::W3cDateTime::parse(v->get<std::string>(), &error);
    if (!t) throw EconomyRecordError(std::string("\"") + key + "\": " + error);
    return t;
}

std::optional<std::vector<std::string>> EconomyRecord::texts(const char* key) const {
    Node v = member(key);
    // A value that is no list counts as absent here, whereas listOf() throws for it.
    if (!v || !v->is_array()) return std::nullopt;
    std::vector<std::string> out;
    // Other elements are kept as their JSON text, so the number 5 becomes "5".
    for (const auto& e : *v) out.push_back(e.is_string() ? e.get<std::string>() : platform::writeJson(e));
    return out;
}

} // namespace pondaro
