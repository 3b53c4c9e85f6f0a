/*
 * Turns argument values into JSON text by way of platform::writeJson, except that an absent value
 * is answered with a fixed text.
 */
#include "qdk/util/ArgumentJson.h"

#include "platform/JsonWriter.h"

namespace qdk {

std::string ArgumentJson::write(const nlohmann::ordered_json& value) { return platform::writeJson(value); }

std::string ArgumentJson::write(const nlohmann::json& value) { return platform::writeJson(value); }

std::string ArgumentJson::write(const std::optional<nlohmann::ordered_json>& value) {
    return value ? platform::writeJson(*value) : std::string("null");
}

std::string ArgumentJson::write(const std::vector<std::string>& texts) {
    // An empty list gives [], which differs from the null of an absent record.
    return platform::writeJson(nlohmann::ordered_json(texts));
}

std::string ArgumentJson::write(const TypedRecord& record) { return platform::writeJson(toJson(record)); }

std::string ArgumentJson::write(const TypedRecord* record) { return record ? write(*record) : std::string("null"); }

nlohmann::ordered_json ArgumentJson::toJson(const TypedRecord& record) {
    TypedRecord::Fields fields;
    // The record fills Fields itself, so the key order is the order of its writeFields calls.
    record.writeFields(fields);
    return fields.json();
}

} // namespace qdk
