/*
 * Collects named fields into an ordered JSON object, each setter returning the builder so calls
 * can be chained.
 */
#include "qdk/util/TypedRecord.h"

#include <cmath>

namespace qdk {

TypedRecord::Fields& TypedRecord::Fields::text(const std::string& name, const std::optional<std::string>& value) {
    // Both branches are spelled as JSON values because the conditional needs one common type;
    // writing a name again replaces its value in place.
    json_[name] = value ? nlohmann::ordered_json(*value) : nlohmann::ordered_json(nullptr);
    return *this;
}

TypedRecord::Fields& TypedRecord::Fields::integer(const std::string& name, int32_t value) {
    json_[name] = value;
    return *this;
}

TypedRecord::Fields& TypedRecord::Fields::real(const std::string& name, const std::optional<double>& value) {
    // JSON has no form for NaN or infinity, so these become null just like an unset value.
    if (value && std::isfinite(*value))
        json_[name] = *value;
    else
        json_[name] = nullptr;
    return *this;
}

TypedRecord::Fields& TypedRecord::Fields::boolean(const std::string& name, bool value) {
    json_[name] = value;
    return *this;
}

TypedRecord::Fields& TypedRecord::Fields::record(const std::string& name,
                                                 const std::optional<nlohmann::ordered_json>& value) {
    json_[name] = value ? *value : nlohmann::ordered_json(nullptr);
    return *this;
}

} // namespace qdk
